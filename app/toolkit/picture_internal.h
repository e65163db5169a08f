// What the picture store (picture.cpp) tells about the calls it gets. The
// program links definitions that do nothing (picture_quiet.cpp, in the
// toolkit's library); test programs link definitions that record instead
// (tests/support/toolkit/picture_watch.cpp), read by the code that looks into
// the pictures from tests.
#pragma once

// A show or a copy refused because a picture was open for drawing.
void NoteRefusedPictureCall();
// Every CreatePicture ("create", number), BeginDrawing ("begin", number),
// EndDrawing ("end", -1) and CopyPicture ("copy", source, target).
void NotePictureCall(const char* call, int first, int second);
// A whole picture's pixels copied from one buffer to another.
void NotePixelCopy();
// Fills and lines carried out on pixels (they wait until looked at).
void NoteCallsDrawn(int count);

// Looking into the program's pictures from a test: single pixels, the shows
// and copies the picture store refused, and a record of its calls. Built into
// test programs only (picture_access.cpp).
#pragma once

#include "app/toolkit/toolkit.h"

// Colour of one pixel; 0 outside the picture or for no picture.
Colour PixelAt(int picture, int x, int y);

// How often a picture was shown or copied while open for drawing. Such a
// call is refused; a correct program never makes one.
int PictureRuleBreaks();
void ClearPictureRuleBreaks();

// When set, told of every CreatePicture ("create", number), BeginDrawing
// ("begin", number), EndDrawing ("end", -1) and CopyPicture ("copy", source,
// target); nullptr stops it.
void ObservePictureCalls(void (*observer)(const char* call, int first, int second));

// How often the pixels of a whole picture were copied (a copy asked for and
// made, or pixels held for the picture view); exchanges of buffers are not
// counted.
int PictureCopies();
// How many fills and lines were carried out on pixels: they wait until the
// pixels are looked at, and a fill of the whole picture drops those before it.
int PictureCallsDrawn();

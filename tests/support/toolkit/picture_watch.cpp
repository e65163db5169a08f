// The test programs' definitions of what the picture store tells: they record
// it in pictureWatch. Linked as an object file of its own ahead of every
// library, so that the toolkit library's silent definitions
// (app/toolkit/picture_quiet.cpp) are never taken.
#include "tests/support/toolkit/picture_watch.h"

#include "app/toolkit/picture_internal.h"

PictureWatch pictureWatch;

void NoteRefusedPictureCall() {
    ++pictureWatch.refusedCalls;
}

void NotePictureCall(const char* call, int first, int second) {
    if (pictureWatch.callSeen != nullptr)
        pictureWatch.callSeen(call, first, second);
}

void NotePixelCopy() {
    ++pictureWatch.pixelCopies;
}

void NoteCallsDrawn(int count) {
    pictureWatch.drawnCalls += count;
}

// The program's side of what the picture store tells (picture_internal.h):
// nobody listens. Test programs link recording definitions in place of this
// file (tests/support/toolkit/picture_watch.cpp).
#include "app/toolkit/picture_internal.h"

void NoteRefusedPictureCall() {}

void NotePictureCall(const char*, int, int) {}

void NotePixelCopy() {}

void NoteCallsDrawn(int) {}

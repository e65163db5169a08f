// The program's side of what the in-memory back end tells
// (memory_internal.h): nobody listens, and the status bar never fails. Test
// programs link recording definitions in place of this file
// (tests/support/toolkit/headless.cpp).
#include "app/toolkit/memory_internal.h"

namespace memory_backend {

void NoteDelay(int) {}

void NoteWait(int) {}

void NoteWatch(int) {}

void NoteShowCall(int) {}

void NotePictureShown(int) {}

void NoteMessage(const Text&, const Text&) {}

void NotePollEvent() {}

void NoteStatusText(int, const Text&, int) {}

void NoteStatusProgress(int, int, int, int) {}

bool StatusBarRefused() {
    return false;
}

} // namespace memory_backend

// The program's side of what the FLTK back end tells (fltk_internal.h):
// nobody listens, and the view paints through shared memory wherever the X
// server offers it. Test programs link recording definitions in place of this
// file (tests/support/toolkit/fltk_watch.cpp).
#include "app/toolkit/fltk_internal.h"

namespace fltk_backend {

void NoteViewPainted() {}

void NoteViewRefreshed() {}

void NoteViewImage(bool) {}

bool SharedMemoryWanted() {
    return true;
}

} // namespace fltk_backend

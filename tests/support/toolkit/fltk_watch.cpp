// The test programs' definitions of what the FLTK back end tells: they record
// it for fltk_access.h, and let a test turn the shared memory off. Linked as
// an object file of its own ahead of every library, so that the back end
// library's silent definitions (app/toolkit/fltk_quiet.cpp) are never taken.
#include "tests/support/toolkit/fltk_access.h"

namespace fltk {

ViewWatch viewWatch;

} // namespace fltk

namespace fltk_backend {

void NoteViewPainted() {
    ++fltk::viewWatch.paints;
}

void NoteViewRefreshed() {
    ++fltk::viewWatch.refreshes;
}

void NoteViewImage(bool sharedMemory) {
    fltk::viewWatch.sharedMemory = sharedMemory;
}

bool SharedMemoryWanted() {
    return fltk::viewWatch.sharedMemoryAllowed;
}

} // namespace fltk_backend

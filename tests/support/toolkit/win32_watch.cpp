// The test programs' definition of what the Windows back end tells: the
// view's paints, counted for win32_access.h. Linked as an object file of its
// own ahead of every library, so that the back end library's silent
// definition (app/toolkit/win32_quiet.cpp) is never taken.
#include "app/toolkit/win32_internal.h"

namespace {

int paints = 0;

} // namespace

namespace win32 {

int PaintCount() {
    return paints;
}

} // namespace win32

namespace win32_backend {

void NoteViewPainted() {
    ++paints;
}

} // namespace win32_backend

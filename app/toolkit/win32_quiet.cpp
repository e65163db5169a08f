// The program's side of what the Windows back end tells (win32_internal.h):
// nobody listens. Test programs link recording definitions in place of this
// file (tests/support/toolkit/win32_watch.cpp).
#include "app/toolkit/win32_internal.h"

namespace win32_backend {

void NoteViewPainted() {}

} // namespace win32_backend

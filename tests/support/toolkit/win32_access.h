// The Windows back end seen from inside, for its probe and its own tests: the
// window handles behind the object numbers and the state the back end keeps
// for the picture view and the status bar. Built into test programs only
// (win32_access.cpp).
#pragma once

#include "app/toolkit/win32_internal.h"

#include <windows.h>

namespace win32 {

using win32_backend::ComboEdit;
using win32_backend::CommonControls6Loaded;
using win32_backend::ControlNumberOf;

// The numbers the main window and its status bar were made with; -1 before.
int WindowNumber();
int StatusBarNumber();
// The window, the status bar, the picture view or a control with that
// number; nullptr if there is none.
HWND ObjectHandle(int number);
// The main window and its status bar; nullptr before they exist.
HWND MainHandle();
HWND StatusBarHandle();
// The picture view; nullptr if there is none.
HWND ViewHandle();
// The one tooltip window; nullptr before the first tooltip.
HWND ToolTipHandle();
// The progress bar in a status-bar field; nullptr if there is none.
HWND ProgressHandle(int field);
// The picture the picture view holds, -1 if none.
int ShownPicture();
// How often the picture view was painted.
int PaintCount();
// True when right-aligned status texts get four trailing blanks (visual
// styles active).
bool PadsRightAlignedText();

} // namespace win32

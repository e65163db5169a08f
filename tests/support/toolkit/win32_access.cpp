// The Windows back end seen from inside, read from its inner records.
#include "tests/support/toolkit/win32_access.h"

using win32_backend::state;

namespace win32 {

int WindowNumber() {
    return state.main ? state.windowNumber : -1;
}

int StatusBarNumber() {
    return state.statusBar ? state.barNumber : -1;
}

HWND ObjectHandle(int number) {
    if (number < 0)
        return nullptr;
    if (state.main && number == state.windowNumber)
        return state.main;
    if (state.statusBar && number == state.barNumber)
        return state.statusBar;
    if (state.view && number == state.viewNumber)
        return state.view;
    auto found = state.controls.find(number);
    return found == state.controls.end() ? nullptr : found->second.handle;
}

HWND MainHandle() {
    return state.main;
}

HWND StatusBarHandle() {
    return state.statusBar;
}

HWND ViewHandle() {
    return state.view;
}

HWND ToolTipHandle() {
    return state.toolTip;
}

HWND ProgressHandle(int field) {
    return field >= 0 && field < win32_backend::MaxFields ? state.progress[field] : nullptr;
}

int ShownPicture() {
    return state.shownPicture;
}

bool PadsRightAlignedText() {
    return state.padsRightText;
}

} // namespace win32

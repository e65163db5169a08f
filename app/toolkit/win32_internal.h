// The Windows back end's inner records (win32.cpp): the window handles behind
// the object numbers and what the back end keeps for the picture view and the
// status bar. Shared with the back end's inspection code for tests
// (tests/support/toolkit/win32_access.cpp); the program reaches the back end
// through toolkit.h only.
#pragma once

#include "app/toolkit/toolkit.h"

#include <windows.h>

#include <map>
#include <vector>

namespace win32_backend {

const int MaxFields = 8;

struct Control {
    HWND handle = nullptr;
    ControlKind kind = ToggleButton;
    void (*refresher)() = nullptr; // called when the combo's list drops down
    // Editable combo: the items' descriptions (empty for none), and while the
    // list is down showing them, the item texts they stand in for.
    std::vector<Text> descriptions;
    std::vector<Text> hiddenItems;
};

struct State {
    HINSTANCE instance = nullptr;
    bool classRegistered = false;
    int windowNumber = -1;
    HWND main = nullptr; // the main window
    int barNumber = -1;
    HWND statusBar = nullptr;
    std::map<int, Control> controls; // made by CreateControl, by number
    std::vector<int> tabOrder;       // the controls in creation order
    HWND toolTip = nullptr;          // the one tooltip window
    int viewNumber = -1;
    HWND view = nullptr; // the picture view
    HWND progress[MaxFields] = {};
    int shownPicture = -1;
    std::vector<uint32_t> frame; // the shown picture at 32 bits a pixel
    bool closeRequested = false;
    bool comInitialised = false;
    bool padsRightText = false; // visual styles: right-aligned texts get four blanks
};

extern State state;

// Text and wide text share their UTF-16 code units.
inline const wchar_t* Wide(const Text& text) {
    return reinterpret_cast<const wchar_t*>(text.c_str());
}
inline Text FromWide(const wchar_t* text, size_t length) {
    return Text(reinterpret_cast<const char16_t*>(text), length);
}

// The window's text; empty for no window.
Text WindowText(HWND h);
// The text of a combo box's item; empty if there is no such item.
Text ComboItemText(HWND combo, int index);
// True when the common controls 6 are in use (the program's manifest).
bool CommonControls6Loaded();
// The number of the control that holds the window h (a control or a child of
// one, such as an editable combo's edit field); -1 if none.
int ControlNumberOf(HWND h);
// The edit field of an editable combo; nullptr for the other kinds.
HWND ComboEdit(int control);

// What the back end tells of its work: the picture view was painted. The
// program's definition (win32_quiet.cpp) does nothing; test programs link one
// that counts (tests/support/toolkit/win32_watch.cpp).
void NoteViewPainted();

} // namespace win32_backend

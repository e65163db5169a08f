// The Windows back end of the toolkit: user32 windows and common controls,
// gdi32 painting of the program's own pixel buffers, kernel32 and winmm time.
// Texts are UTF-16 on both sides; Text maps directly onto wchar_t.
//
// Implements every toolkit operation for one main window with one status bar
// (up to eight fields), controls of the three kinds and one picture view, all
// keyed by the numbers the caller gives. Leaves out: resizing (the window has
// a fixed size), a second main window, destroying single controls, and
// tooltips on anything but controls. The tab order is the controls' creation
// order; PollEvent relays mouse messages to the tooltips itself. A combo's
// refresher runs on its drop-down notification (CBN_DROPDOWN). Item
// descriptions take the items' places in the list box while the list is down
// and give them back when it closes, when the edit field is set to the
// picked item's own text; a combo without descriptions (all of the Windows
// program's) is left as the system has it. The picture view's extras (menu,
// keys, mouse input, overlay, the question AskText asks, the file chooser)
// are left out: the Windows program never calls them; here they change
// nothing, and AskText and ChooseFile answer as if cancelled.
#include "app/toolkit/toolkit.h"
#include "app/toolkit/win32_internal.h"

#include <windows.h>

#include <commctrl.h>
#include <objbase.h>
#include <shlwapi.h>
#include <tmmintrin.h>

#include <algorithm>
#include <cstring>
#include <cwchar>
#include <vector>

using namespace win32_backend;

namespace {

const wchar_t* const WindowClassName = L"KurvomatMainWindow";
// Room for a combo's dropped list.
const int ComboCreateHeight = 350;
const int StatusMinHeight = 18;

// A control made by CreateControl, or nullptr.
const Control* FindControl(int number) {
    auto found = state.controls.find(number);
    return found == state.controls.end() ? nullptr : &found->second;
}

HWND ControlHandle(int number) {
    const Control* control = FindControl(number);
    return control ? control->handle : nullptr;
}

// A function of a loaded library, or nullptr.
template <typename Function> Function LibraryFunction(HMODULE library, const char* name) {
    return reinterpret_cast<Function>(reinterpret_cast<void*>(GetProcAddress(library, name)));
}

// Visual styles are active when the manifest brought in the common controls
// 6 and a theme is in use.
bool VisualStylesActive() {
    if (!CommonControls6Loaded())
        return false;
    HMODULE uxtheme = LoadLibraryW(L"uxtheme.dll");
    if (!uxtheme)
        return false;
    using IsAppThemedProc = BOOL(WINAPI*)();
    auto isAppThemed = LibraryFunction<IsAppThemedProc>(uxtheme, "IsAppThemed");
    bool themed = isAppThemed && isAppThemed();
    FreeLibrary(uxtheme);
    return themed;
}

// Converts the leading blue-green-red pixels into 32-bit ones, four at a
// time with one byte shuffle (three times as fast as one pixel at a time);
// returns how many it converted.
__attribute__((target("ssse3"))) size_t ConvertPixelsShuffled(const uint8_t* source,
                                                              uint32_t* target, size_t count) {
    const __m128i spread = _mm_setr_epi8(0, 1, 2, -1, 3, 4, 5, -1, 6, 7, 8, -1, 9, 10, 11, -1);
    size_t i = 0;
    // A load takes 16 bytes: pixels i to i + 4 and the first byte of i + 5.
    for (; i + 5 < count; i += 4, source += 12) {
        __m128i pixels = _mm_loadu_si128(reinterpret_cast<const __m128i*>(source));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(target + i), _mm_shuffle_epi8(pixels, spread));
    }
    return i;
}

void ConvertPixels(const uint8_t* source, uint32_t* target, size_t count) {
    static const bool shuffle = [] {
        __builtin_cpu_init();
        return __builtin_cpu_supports("ssse3") != 0;
    }();
    size_t i = shuffle ? ConvertPixelsShuffled(source, target, count) : 0;
    for (source += 3 * i; i < count; i++, source += 3)
        target[i] = source[0] | source[1] << 8 | source[2] << 16;
}

// Paints the picture the view holds at (0, 0) at the picture's own size.
// The 24-bit pixels are converted here: Wine converts a 24-bit image on its
// way to the screen several times slower than this loop does.
void PaintView(HDC dc) {
    NoteViewPainted();
    const Picture* picture = PictureByNumber(state.shownPicture);
    if (!picture || picture->width <= 0 || picture->height <= 0)
        return;
    size_t count = static_cast<size_t>(picture->width) * picture->height;
    state.frame.resize(count);
    ConvertPixels(picture->pixels.data(), state.frame.data(), count);
    BITMAPINFO info = {};
    info.bmiHeader.biSize = sizeof(info.bmiHeader);
    info.bmiHeader.biWidth = picture->width;
    info.bmiHeader.biHeight = -picture->height; // top row first
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    SetDIBitsToDevice(dc, 0, 0, picture->width, picture->height, 0, 0, 0, picture->height,
                      state.frame.data(), &info, DIB_RGB_COLORS);
}

// The control whose window is combo, or nullptr.
Control* ComboControl(HWND combo) {
    for (auto& entry : state.controls)
        if (entry.second.handle == combo)
            return &entry.second;
    return nullptr;
}

HWND ListBoxOf(HWND combo) {
    COMBOBOXINFO info = {};
    info.cbSize = sizeof(info);
    return GetComboBoxInfo(combo, &info) ? info.hwndList : nullptr;
}

// Puts texts into the list box in the places where the control has
// descriptions, keeping the list's selection; the texts that were there.
std::vector<Text> SwapListTexts(const Control& control, const std::vector<Text>& texts) {
    HWND list = ListBoxOf(control.handle);
    std::vector<Text> before;
    if (!list)
        return before;
    LRESULT selected = SendMessageW(list, LB_GETCURSEL, 0, 0);
    for (size_t i = 0; i < control.descriptions.size() && i < texts.size(); i++) {
        before.push_back(ComboItemText(control.handle, static_cast<int>(i)));
        if (control.descriptions[i].empty())
            continue;
        SendMessageW(list, LB_DELETESTRING, i, 0);
        SendMessageW(list, LB_INSERTSTRING, i, reinterpret_cast<LPARAM>(Wide(texts[i])));
    }
    if (selected != LB_ERR)
        SendMessageW(list, LB_SETCURSEL, selected, 0);
    return before;
}

// A combo's list is about to drop down: its refresher reads the items again,
// then the descriptions take the items' places.
void ListDropsDown(HWND combo) {
    Control* control = ComboControl(combo);
    if (!control)
        return;
    if (control->refresher)
        control->refresher();
    control = ComboControl(combo);
    bool described = false;
    for (const Text& description : control->descriptions)
        described = described || !description.empty();
    if (described && control->hiddenItems.empty())
        control->hiddenItems = SwapListTexts(*control, control->descriptions);
}

// The list has closed: the items come back, and the edit field shows the
// picked item's own text where the system put its description there.
void ListClosedUp(HWND combo) {
    Control* control = ComboControl(combo);
    if (!control || control->hiddenItems.empty())
        return;
    std::vector<Text> items = control->hiddenItems;
    control->hiddenItems.clear();
    SwapListTexts(*control, items);
    LRESULT index = SendMessageW(combo, CB_GETCURSEL, 0, 0);
    if (index != CB_ERR && static_cast<size_t>(index) < control->descriptions.size() &&
        !control->descriptions[index].empty() && WindowText(combo) == control->descriptions[index])
        SetWindowTextW(combo, Wide(items[index]));
}

LRESULT CALLBACK MainWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_CLOSE:
        // The program decides; the window stays open.
        state.closeRequested = true;
        return 0;
    case WM_DRAWITEM: {
        auto* item = reinterpret_cast<DRAWITEMSTRUCT*>(lParam);
        if (item && state.view && item->hwndItem == state.view) {
            PaintView(item->hDC);
            return TRUE;
        }
        break;
    }
    case WM_SIZE:
        if (HWND bar = state.statusBar)
            SendMessageW(bar, WM_SIZE, 0, 0);
        break;
    case WM_COMMAND:
        // A combo tells the window it was made in, whatever its parent now.
        if (HIWORD(wParam) == CBN_DROPDOWN)
            ListDropsDown(reinterpret_cast<HWND>(lParam));
        else if (HIWORD(wParam) == CBN_CLOSEUP)
            ListClosedUp(reinterpret_cast<HWND>(lParam));
        break;
    default:
        break;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

// Keyboard focus: the control holding the focus, in tab order.
int FocusedTabIndex() {
    int control = ControlNumberOf(GetFocus());
    for (size_t i = 0; i < state.tabOrder.size(); i++)
        if (state.tabOrder[i] == control)
            return static_cast<int>(i);
    return -1;
}

// Tab and Shift+Tab move the focus to the next or previous enabled control
// in creation order, wrapping around.
bool HandleTabKey(const MSG& message) {
    HWND main = state.main;
    if (message.message != WM_KEYDOWN || message.wParam != VK_TAB || !main ||
        (message.hwnd != main && !IsChild(main, message.hwnd)))
        return false;
    int count = static_cast<int>(state.tabOrder.size());
    if (count == 0)
        return true;
    int step = GetKeyState(VK_SHIFT) < 0 ? -1 : 1;
    int current = FocusedTabIndex();
    int index = current;
    if (current < 0)
        index = step > 0 ? -1 : count;
    for (int tried = 0; tried < count; tried++) {
        index = ((index + step) % count + count) % count;
        HWND h = ControlHandle(state.tabOrder[index]);
        if (h && IsWindowEnabled(h) && IsWindowVisible(h)) {
            SetFocus(h);
            break;
        }
    }
    return true;
}

void SetFontOf(HWND h) {
    SendMessageW(h, WM_SETFONT, reinterpret_cast<WPARAM>(GetStockObject(DEFAULT_GUI_FONT)), FALSE);
}

// Sizes a combo's selection field so that the closed control is exactly
// the given height. The closed height grows one to one with the field's
// height; the field's height is steered by the measured closed height only,
// as the value CB_GETITEMHEIGHT reports back differs between platforms.
void SizeClosedCombo(HWND combo, int height) {
    LRESULT item = SendMessageW(combo, CB_GETITEMHEIGHT, static_cast<WPARAM>(-1), 0);
    if (item == CB_ERR)
        return;
    int field = static_cast<int>(item);
    for (int attempt = 0; attempt < 4; attempt++) {
        RECT rect;
        GetWindowRect(combo, &rect);
        int closed = rect.bottom - rect.top;
        if (closed == height)
            return;
        field += height - closed;
        if (field < 1)
            return;
        SendMessageW(combo, CB_SETITEMHEIGHT, static_cast<WPARAM>(-1), field);
    }
}

void AddTool(HWND owner, HWND tool, const Text& text) {
    TOOLINFOW info = {};
    info.cbSize = sizeof(info);
    // No TTF_SUBCLASS: PollEvent relays the mouse messages. Under Wine every
    // message to a window subclassed that way costs several wineserver
    // round trips, and the program asks its controls for their state on
    // every pass.
    info.uFlags = TTF_IDISHWND;
    info.hwnd = owner;
    info.uId = reinterpret_cast<UINT_PTR>(tool);
    info.lpszText = const_cast<wchar_t*>(Wide(text));
    if (!SendMessageW(state.toolTip, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&info)))
        return;
    SendMessageW(state.toolTip, TTM_UPDATETIPTEXTW, 0, reinterpret_cast<LPARAM>(&info));
}

} // namespace

// ---- inner functions shared with the inspection code -----------------------------

namespace win32_backend {

State state;

Text WindowText(HWND h) {
    if (!h)
        return Text();
    int length = GetWindowTextLengthW(h);
    std::vector<wchar_t> buffer(length + 1);
    int got = GetWindowTextW(h, buffer.data(), length + 1);
    return FromWide(buffer.data(), got > 0 ? got : 0);
}

Text ComboItemText(HWND combo, int index) {
    LRESULT length = SendMessageW(combo, CB_GETLBTEXTLEN, index, 0);
    if (length == CB_ERR)
        return Text();
    std::vector<wchar_t> buffer(length + 1);
    LRESULT got = SendMessageW(combo, CB_GETLBTEXT, index, reinterpret_cast<LPARAM>(buffer.data()));
    return FromWide(buffer.data(), got > 0 ? got : 0);
}

bool CommonControls6Loaded() {
    HMODULE comctl = GetModuleHandleW(L"comctl32.dll");
    if (!comctl)
        return false;
    auto getVersion = LibraryFunction<DLLGETVERSIONPROC>(comctl, "DllGetVersion");
    DLLVERSIONINFO version = {};
    version.cbSize = sizeof(version);
    if (getVersion && getVersion(&version) == S_OK && version.dwMajorVersion >= 6)
        return true;
    // Wine's copy reports 5.81 whichever assembly it was loaded from.
    wchar_t path[MAX_PATH] = {};
    GetModuleFileNameW(comctl, path, MAX_PATH);
    CharLowerW(path);
    return wcsstr(path, L"microsoft.windows.common-controls_6595b64144ccf1df_6.") != nullptr;
}

int ControlNumberOf(HWND h) {
    for (; h && h != state.main; h = GetParent(h))
        for (const auto& entry : state.controls)
            if (entry.second.handle == h)
                return entry.first;
    return -1;
}

HWND ComboEdit(int number) {
    const Control* control = FindControl(number);
    if (!control || control->kind != EditableCombo)
        return nullptr;
    COMBOBOXINFO info = {};
    info.cbSize = sizeof(info);
    if (!GetComboBoxInfo(control->handle, &info))
        return nullptr;
    return info.hwndItem;
}

} // namespace win32_backend

// ---- set-up and release ---------------------------------------------------------

void InitToolkit() {
    state = State();
    state.instance = GetModuleHandleW(nullptr);
    INITCOMMONCONTROLSEX controls = {};
    controls.dwSize = sizeof(controls);
    controls.dwICC =
        ICC_WIN95_CLASSES | ICC_BAR_CLASSES | ICC_PROGRESS_CLASS | ICC_STANDARD_CLASSES;
    InitCommonControlsEx(&controls);
    state.comInitialised = SUCCEEDED(CoInitialize(nullptr));
    state.padsRightText = VisualStylesActive();
}

void ReleaseToolkit() {
    if (state.comInitialised)
        CoUninitialize();
    state = State();
}

int OpenWindow(int window, const Text& title, int clientWidth, int clientHeight) {
    if (window < 0 || state.main)
        return 0;
    if (!state.classRegistered) {
        WNDCLASSEXW windowClass = {};
        windowClass.cbSize = sizeof(windowClass);
        windowClass.style = CS_DBLCLKS;
        windowClass.lpfnWndProc = MainWindowProc;
        windowClass.hInstance = state.instance;
        windowClass.hIcon = LoadIconW(state.instance, MAKEINTRESOURCEW(1));
        windowClass.hIconSm = static_cast<HICON>(LoadImageW(
            state.instance, MAKEINTRESOURCEW(1), IMAGE_ICON, GetSystemMetrics(SM_CXSMICON),
            GetSystemMetrics(SM_CYSMICON), LR_DEFAULTCOLOR));
        windowClass.hCursor = LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW));
        windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
        windowClass.lpszClassName = WindowClassName;
        if (!RegisterClassExW(&windowClass))
            return 0;
        state.classRegistered = true;
    }
    const DWORD style = WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX;
    RECT rect = {0, 0, clientWidth, clientHeight};
    AdjustWindowRect(&rect, style, FALSE);
    int screenWidth = GetSystemMetrics(SM_CXSCREEN);
    int screenHeight = GetSystemMetrics(SM_CYSCREEN);
    int outerWidth = std::min<int>(rect.right - rect.left, screenWidth);
    int outerHeight = std::min<int>(rect.bottom - rect.top, screenHeight);
    HWND h = CreateWindowExW(0, WindowClassName, Wide(title), style, (screenWidth - outerWidth) / 2,
                             (screenHeight - outerHeight) / 2, outerWidth, outerHeight, nullptr,
                             nullptr, state.instance, nullptr);
    if (!h)
        return 0;
    state.windowNumber = window;
    state.main = h;
    ShowWindow(h, SW_SHOWNORMAL);
    UpdateWindow(h);
    return 1;
}

int CreateStatusBar(int bar, int window) {
    HWND parent = state.main;
    if (!parent || window != state.windowNumber || bar < 0 || state.statusBar)
        return 0;
    HWND h = CreateStatusWindowW(WS_CHILD | WS_VISIBLE, L"", parent, bar);
    if (!h)
        return 0;
    state.barNumber = bar;
    state.statusBar = h;
    SendMessageW(h, SB_SETMINHEIGHT, StatusMinHeight, 0);
    SendMessageW(h, WM_SIZE, 0, 0);
    return 1;
}

void SetStatusFields(int bar, const std::vector<int>& rightEdges) {
    HWND h = state.statusBar;
    if (!h || bar != state.barNumber || rightEdges.empty())
        return;
    std::vector<int> edges(rightEdges.begin(), rightEdges.end());
    SendMessageW(h, SB_SETPARTS, edges.size(), reinterpret_cast<LPARAM>(edges.data()));
}

void CreateControl(int control, int window, ControlKind kind, int x, int y, int width, int height,
                   const Text& caption) {
    HWND parent = state.main;
    if (!parent || window != state.windowNumber || control < 0 || FindControl(control))
        return;
    const DWORD comboStyle = WS_CHILD | WS_VISIBLE | WS_BORDER | WS_VSCROLL | WS_GROUP;
    HWND h = nullptr;
    HMENU id = reinterpret_cast<HMENU>(static_cast<INT_PTR>(control));
    switch (kind) {
    case EditableCombo:
        h = CreateWindowExW(0, WC_COMBOBOXW, Wide(caption),
                            comboStyle | CBS_DROPDOWN | CBS_AUTOHSCROLL, x, y, width,
                            ComboCreateHeight, parent, id, state.instance, nullptr);
        break;
    case DropDownList:
        h = CreateWindowExW(0, WC_COMBOBOXW, Wide(caption),
                            comboStyle | CBS_DROPDOWNLIST | WS_TABSTOP, x, y, width,
                            ComboCreateHeight, parent, id, state.instance, nullptr);
        break;
    case ToggleButton:
        h = CreateWindowExW(0, WC_BUTTONW, Wide(caption),
                            WS_CHILD | WS_VISIBLE | WS_GROUP | WS_TABSTOP | BS_AUTOCHECKBOX |
                                BS_PUSHLIKE,
                            x, y, width, height, parent, id, state.instance, nullptr);
        break;
    }
    if (!h)
        return;
    Control& made = state.controls[control];
    made.handle = h;
    made.kind = kind;
    state.tabOrder.push_back(control);
    SetFontOf(h);
    if (kind != ToggleButton)
        SizeClosedCombo(h, height);
}

void MoveIntoStatusBar(int control, int bar) {
    HWND h = ControlHandle(control);
    HWND statusBar = state.statusBar;
    if (!h || !statusBar || bar != state.barNumber)
        return;
    // SetParent keeps the client coordinates, which now count from the bar.
    SetParent(h, statusBar);
}

void CreatePictureView(int control, int window, int x, int y, int width, int height, int picture) {
    HWND parent = state.main;
    if (!parent || window != state.windowNumber || control < 0 || state.view)
        return;
    HWND h = CreateWindowExW(0, WC_STATICW, L"", WS_CHILD | WS_VISIBLE | SS_OWNERDRAW, x, y, width,
                             height, parent, reinterpret_cast<HMENU>(static_cast<INT_PTR>(control)),
                             state.instance, nullptr);
    if (!h)
        return;
    state.view = h;
    state.viewNumber = control;
    ShowPicture(picture);
}

void ReleaseWindow(int window) {
    HWND h = state.main;
    if (!h || window != state.windowNumber)
        return;
    // The tooltips first, then the window with everything in it.
    if (state.toolTip)
        ::DestroyWindow(state.toolTip);
    ::DestroyWindow(h);
    if (state.classRegistered)
        UnregisterClassW(WindowClassName, state.instance);
    State rest;
    rest.instance = state.instance;
    rest.comInitialised = state.comInitialised;
    rest.padsRightText = state.padsRightText;
    state = rest;
}

// ---- events -----------------------------------------------------------------------

int PollEvent() {
    MSG message;
    int code = 0;
    if (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
        code = static_cast<int>(message.message);
        if (state.toolTip && message.message >= WM_MOUSEFIRST && message.message <= WM_MOUSELAST)
            SendMessageW(state.toolTip, TTM_RELAYEVENT, 0, reinterpret_cast<LPARAM>(&message));
        if (!HandleTabKey(message)) {
            TranslateMessage(&message);
            DispatchMessageW(&message);
        }
        // Only the main window's close request counts as one.
        if (code == CloseRequest && !state.closeRequested)
            code = 0;
    }
    if (state.closeRequested) {
        state.closeRequested = false;
        return CloseRequest;
    }
    return code;
}

// ---- controls -----------------------------------------------------------------------

Text ControlText(int control) {
    HWND h = ControlHandle(control);
    if (!h)
        return Text();
    if (state.controls[control].kind == DropDownList) {
        LRESULT index = SendMessageW(h, CB_GETCURSEL, 0, 0);
        return index == CB_ERR ? Text() : ComboItemText(h, static_cast<int>(index));
    }
    return WindowText(h);
}

void SetControlText(int control, const Text& text) {
    HWND h = ControlHandle(control);
    if (!h)
        return;
    switch (state.controls[control].kind) {
    case DropDownList: {
        LRESULT index = SendMessageW(h, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1),
                                     reinterpret_cast<LPARAM>(Wide(text)));
        if (index != CB_ERR)
            SendMessageW(h, CB_SETCURSEL, index, 0);
        break;
    }
    case EditableCombo: {
        SetWindowTextW(h, Wide(text));
        // A text set by the program selects no list item, whatever the
        // combo made of the change.
        COMBOBOXINFO info = {};
        info.cbSize = sizeof(info);
        if (SendMessageW(h, CB_GETCURSEL, 0, 0) != CB_ERR && GetComboBoxInfo(h, &info) &&
            info.hwndList)
            SendMessageW(info.hwndList, LB_SETCURSEL, static_cast<WPARAM>(-1), 0);
        break;
    }
    case ToggleButton:
        // Called on every pass: only a real change touches the window.
        if (WindowText(h) != text)
            SetWindowTextW(h, Wide(text));
        break;
    }
}

int ControlState(int number) {
    const Control* control = FindControl(number);
    if (!control)
        return 0;
    if (control->kind == ToggleButton)
        return SendMessageW(control->handle, BM_GETCHECK, 0, 0) == BST_CHECKED ? 1 : 0;
    LRESULT index = SendMessageW(control->handle, CB_GETCURSEL, 0, 0);
    if (index == CB_ERR)
        return -1;
    // Typing into an editable combo leaves the list's selection as it was:
    // the item counts only while the edit field shows its text.
    if (control->kind == EditableCombo &&
        WindowText(control->handle) != ComboItemText(control->handle, static_cast<int>(index)))
        return -1;
    return static_cast<int>(index);
}

void SetControlState(int number, int value) {
    const Control* control = FindControl(number);
    if (!control)
        return;
    if (control->kind == ToggleButton) {
        SendMessageW(control->handle, BM_SETCHECK, value ? BST_CHECKED : BST_UNCHECKED, 0);
        return;
    }
    // CB_SETCURSEL would clear the selection and the edit text for a value
    // that names no item.
    LRESULT count = SendMessageW(control->handle, CB_GETCOUNT, 0, 0);
    if (value >= 0 && count != CB_ERR && value < count)
        SendMessageW(control->handle, CB_SETCURSEL, value, 0);
}

void DisableControl(int control, int flag) {
    HWND h = ControlHandle(control);
    // Called on every pass: disabling asks the wineserver for the focus even
    // when nothing changes.
    if (h && (IsWindowEnabled(h) != FALSE) == (flag != 0))
        EnableWindow(h, flag ? FALSE : TRUE);
}

void AddItem(int control, const Text& text) {
    const Control* found = FindControl(control);
    if (found && found->kind != ToggleButton) {
        HWND h = found->handle;
        SendMessageW(h, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(Wide(text)));
    }
}

void SetToolTip(int control, const Text& text) {
    HWND h = ControlHandle(control);
    HWND main = state.main;
    if (!h || !main)
        return;
    if (!state.toolTip) {
        state.toolTip =
            CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr,
                            WS_POPUP | TTS_ALWAYSTIP | TTS_NOPREFIX, CW_USEDEFAULT, CW_USEDEFAULT,
                            CW_USEDEFAULT, CW_USEDEFAULT, main, nullptr, state.instance, nullptr);
        if (!state.toolTip)
            return;
    }
    AddTool(main, h, text);
    if (HWND edit = ComboEdit(control))
        AddTool(main, edit, text);
}

// ---- status bar ---------------------------------------------------------------------

void StatusText(int field, const Text& text, int flags) {
    HWND bar = state.statusBar;
    if (!bar || field < 0 || field >= MaxFields)
        return;
    Text shown;
    if (flags & StatusRightAligned) {
        shown = u"\t\t" + text;
        if (state.padsRightText)
            shown += u"    ";
    } else if (flags & StatusCentred) {
        shown = u"\t" + text;
    } else {
        shown = text;
    }
    WPARAM type = field | ((flags & StatusNoBorder) ? SBT_NOBORDERS : 0);
    SendMessageW(bar, SB_SETTEXTW, type, reinterpret_cast<LPARAM>(Wide(shown)));
}

void StatusProgress(int field, int value, int minimum, int maximum) {
    HWND bar = state.statusBar;
    if (!bar || field < 0 || field >= MaxFields)
        return;
    HWND& progress = state.progress[field];
    if (!progress) {
        RECT rect = {};
        if (!SendMessageW(bar, SB_GETRECT, field, reinterpret_cast<LPARAM>(&rect)))
            return;
        progress = CreateWindowExW(0, PROGRESS_CLASSW, nullptr, WS_CHILD | WS_VISIBLE | PBS_SMOOTH,
                                   rect.left, rect.top, rect.right - rect.left,
                                   rect.bottom - rect.top, bar, nullptr, state.instance, nullptr);
        if (!progress)
            return;
    }
    SendMessageW(progress, PBM_SETRANGE32, minimum, maximum);
    SendMessageW(progress, PBM_SETPOS, value, 0);
}

// ---- pictures ------------------------------------------------------------------------

void ShowPicture(int picture) {
    HWND view = state.view;
    if (!PictureMayBeShown(picture) || !view)
        return; // never shown while open for drawing
    const Picture* shown = PictureByNumber(picture);
    state.shownPicture = picture;
    RECT rect;
    GetClientRect(view, &rect);
    if (rect.right != shown->width || rect.bottom != shown->height) {
        SetWindowPos(view, nullptr, 0, 0, shown->width, shown->height,
                     SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
    // Painted here and now: a round through WM_PAINT costs several times
    // the painting itself under Wine.
    if (HDC dc = GetDC(view)) {
        PaintView(dc);
        ReleaseDC(view, dc);
    }
}

// ---- time ------------------------------------------------------------------------------

uint32_t TickCount() {
    return GetTickCount();
}

void Delay(int milliseconds) {
    timeBeginPeriod(1);
    Sleep(milliseconds > 0 ? static_cast<DWORD>(milliseconds) : 0);
    timeEndPeriod(1);
}

// ---- resting while nothing happens -------------------------------------------------

// The Windows program polls without sleeping: nothing is watched, and the
// wait returns at once.
void WatchInput(int) {}

void WaitForInput(int) {}

// ---- messages --------------------------------------------------------------------------

void ShowMessage(const Text& title, const Text& text) {
    // The box belongs to the program's foreground window. When another
    // program is in front, the box has no owner and keeps the program's
    // windows disabled until it is closed.
    HWND owner = GetForegroundWindow();
    DWORD process = 0;
    if (owner)
        GetWindowThreadProcessId(owner, &process);
    UINT type = MB_OK;
    if (!owner || process != GetCurrentProcessId()) {
        owner = nullptr;
        type |= MB_TASKMODAL;
    }
    MessageBoxW(owner, Wide(text), Wide(title), type);
}

// ---- lists read again while the program runs ----------------------------------------

void ClearItems(int control) {
    auto entry = state.controls.find(control);
    if (entry == state.controls.end() || entry->second.kind == ToggleButton)
        return;
    Control* found = &entry->second;
    found->descriptions.clear();
    found->hiddenItems.clear();
    // Emptying the list empties an editable combo's edit field too.
    Text kept = found->kind == EditableCombo ? WindowText(found->handle) : Text();
    SendMessageW(found->handle, CB_RESETCONTENT, 0, 0);
    if (found->kind == EditableCombo)
        SetWindowTextW(found->handle, Wide(kept));
}

void SetItemDescription(int control, int index, const Text& description) {
    auto entry = state.controls.find(control);
    if (entry == state.controls.end() || entry->second.kind != EditableCombo)
        return;
    Control& found = entry->second;
    LRESULT count = SendMessageW(found.handle, CB_GETCOUNT, 0, 0);
    if (index < 0 || count == CB_ERR || index >= count || !found.hiddenItems.empty())
        return;
    if (found.descriptions.size() < static_cast<size_t>(count))
        found.descriptions.resize(count);
    found.descriptions[index] = description;
}

void SetListRefresher(int control, void (*refresh)()) {
    auto found = state.controls.find(control);
    if (found != state.controls.end() && found->second.kind != ToggleButton)
        found->second.refresher = refresh;
}

// ---- the picture view's extras: left out ------------------------------------

void SetViewMenu(int, const std::vector<ViewMenuEntry>&) {}

bool TakeViewInput(ViewInput*) {
    return false;
}

void SetViewOverlay(int, const ViewOverlay&) {}

void RefreshView(int) {}

bool AskText(const Text&, const Text&, Text*) {
    return false;
}

bool ChooseFile(const Text&, const Text&, bool, Text*) {
    return false;
}

// The toolkit operations: every window, control, picture, text and timing call
// of the program goes through this header. Objects are addressed by numbers the
// caller chooses (any non-negative int); a back end keys its objects by them.
// There is one main window with at most one status bar and one picture view.
// Texts are UTF-16; a back end converts at its own edge.
//
// Back ends, one of which is linked into each program:
//   app/toolkit/win32.cpp                 Windows (user32, comctl32, gdi32,
//                                         kernel32, winmm)
//   app/toolkit/fltk.cpp, fltk_paint.cpp  Linux (FLTK 1.3, X shared memory)
//   app/toolkit/memory.cpp                in memory, with a settable clock,
//                                         for kurvomat-render and the tests
// picture.cpp and text.cpp are shared by all of them.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

using Text = std::u16string;

// 24-bit colour packed as red + green * 256 + blue * 65536.
using Colour = uint32_t;

// PollEvent's code for "the user asked to close the main window".
const int CloseRequest = 16;

// Status text flags.
const int StatusCentred = 4;
const int StatusRightAligned = 8;
const int StatusNoBorder = 2;

// The three kinds of control the window uses.
enum ControlKind {
    EditableCombo = 0, // edit field plus drop-down list; any text may be typed
    DropDownList = 1,  // only one of the items can be chosen
    ToggleButton = 2,  // push-like button that stays down until clicked again
};

// ---- set-up and release -------------------------------------------------

// Initialises the toolkit (common controls, COM, timer resolution, ...).
void InitToolkit();
// Releases the toolkit's drawing resources and text storage; last call.
void ReleaseToolkit();

// Opens the main window with the title and client size, not resizable,
// centred on the screen and shown at once. Returns non-zero on success, 0 when
// a main window is open already.
int OpenWindow(int window, const Text& title, int clientWidth, int clientHeight);
// Creates the status bar along the bottom edge of the window (minimum height
// 18). Returns non-zero on success.
int CreateStatusBar(int bar, int window);
// Gives the status bar its fields; rightEdges are the running sums of widths.
void SetStatusFields(int bar, const std::vector<int>& rightEdges);
// Creates a control as a child of the window. A combo is created with the
// given closed height; its drop-down list gets room of its own.
void CreateControl(int control, int window, ControlKind kind, int x, int y, int width, int height,
                   const Text& caption);
// Moves a control into the status bar, keeping its coordinates, which from
// then on count from the status bar's top-left corner.
void MoveIntoStatusBar(int control, int bar);
// Creates the picture view at (x, y) of the window's client area, showing
// the picture; it takes the picture's size at once.
void CreatePictureView(int control, int window, int x, int y, int width, int height, int picture);
// Destroys the tooltips, then the window with its status bar, controls and
// picture view.
void ReleaseWindow(int window);

// ---- the operations the program's steps use ----------------------------

// Never waits; takes at most one pending event and returns its code, 0 if
// none. Returns CloseRequest after the user asked to close the window, which
// stays open.
int PollEvent();

// Editable combo: the edit text. Drop-down list: the selected item's text.
// Button: its caption.
Text ControlText(int control);
// Editable combo: replaces the edit text. Drop-down list: selects the item
// with that text (case ignored), else no change. Button: sets the caption.
void SetControlText(int control, const Text& text);
// Toggle button: 1 down, 0 up. Combo: index of the selected item, -1 if none
// (an editable combo's typed or set text selects none).
int ControlState(int control);
// Toggle button: 0 brings it up, any other value pushes it down. Combo:
// selects item value (an editable combo takes its text); a value that names
// no item changes nothing.
void SetControlState(int control, int value);
// 1 disables, 0 enables.
void DisableControl(int control, int flag);
// Appends an item to a combo box.
void AddItem(int control, const Text& text);
// Hover text of a control (of an editable combo's edit field too).
void SetToolTip(int control, const Text& text);

// Text of a status-bar field; flags StatusCentred, StatusRightAligned,
// StatusNoBorder.
void StatusText(int field, const Text& text, int flags);
// Smooth progress bar in a status-bar field.
void StatusProgress(int field, int value, int minimum, int maximum);

// ---- pictures (picture.cpp, shared) ------------------------------------

// A 24-bit picture, all black. Pixels are stored top row first, three bytes
// a pixel in the order blue, green, red.
void CreatePicture(int picture, int width, int height);
// Drawing goes to that picture until EndDrawing.
void BeginDrawing(int picture);
void EndDrawing();
// Filled box, clipped to the picture open for drawing.
void FillBox(int x, int y, int width, int height, Colour colour);
// One-pixel line, both end points included, clipped to the picture before
// drawing.
void DrawLine(int x1, int y1, int x2, int y2, Colour colour);
// Target replaced by an independent copy of the source; refused while either
// is open for drawing.
void CopyPicture(int source, int target);
// The picture view keeps a reference to the picture, takes its size and
// repaints at once (back end).
void ShowPicture(int picture);

struct Picture {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> pixels; // width * height * 3, blue-green-red
};
// The picture with that number, or nullptr; every fill and line drawn on it
// so far is carried out on its pixels first.
const Picture* PictureByNumber(int picture);
// The number of the picture open for drawing, or -1.
int PictureOpenForDrawing();
// For a back end's ShowPicture: false when the picture is open for drawing
// (a call a correct program never makes: refused) or does not exist.
bool PictureMayBeShown(int picture);
// Frees every picture (shutdown).
void FreePictures();

// ---- the picture view's hand-over (picture.cpp, shared) ----------------
// For a back end that paints the view later than ShowPicture: keeps the
// picture's pixels as they are now for the view, whatever happens to the
// picture afterwards. Costs no copy when the picture is next filled whole or
// copied into another picture; a copy is made only when it is drawn on first.
void HoldForView(int picture);
// The pixels last held for the view, nullptr if none.
const Picture* HeldForView();
// The picture's size, without carrying out the drawing calls that wait on its
// pixels (PictureByNumber does); false if there is no such picture.
bool PictureSize(int picture, int* width, int* height);

// ---- time ----------------------------------------------------------------

// Milliseconds, 32 bits, wrapping.
uint32_t TickCount();
// Sleeps the given milliseconds at 1 ms timer resolution.
void Delay(int milliseconds);

// ---- resting while nothing happens --------------------------------------
// The Linux viewer rests in one wait on the window and the serial line; the
// Windows program polls without sleeping, and there both return at once.

// The descriptor whose input ends a WaitForInput (the open serial port), -1
// for none.
void WatchInput(int descriptor);
// Waits until a window event or input on the watched descriptor arrives or
// the milliseconds have passed, whichever is first; a picture handed over
// and not yet painted ends it in time for its paint. Back ends that poll
// without sleeping return at once.
void WaitForInput(int milliseconds);

// ---- texts (text.cpp, shared) ------------------------------------------

// Decimal text, "-" if negative.
Text IntText(int64_t value);
// The same text written into text, reusing its storage: the path of every
// sample.
void WriteIntText(Text& text, int64_t value);
// Fixed-point text with the given decimals, rounded half to even on the
// exact binary value, as C's printing of a float does.
Text FloatText(float value, int decimals);
// Skips leading blanks and tabs, an optional "+" or "-", then "$" hex, "%"
// binary or decimal digits up to the first other character; none gives 0.
// Wraps modulo 2^64 on overflow.
int64_t TextValue(const Text& text);
// The low 32 bits of TextValue, signed: what a 32-bit field keeps of it.
int32_t TextValue32(const Text& text);
// Helpers for literals and back ends.
// Equal but for the case of letters (Latin, Latin-1 included), as a list box
// finds its items.
bool SameTextIgnoringCase(const Text& a, const Text& b);
Text TextFromUtf8(const std::string& utf8);
std::string Utf8FromText(const Text& text);

// ---- messages ------------------------------------------------------------

// Modal box with an OK button, owned by the program's foreground window;
// returns when closed.
void ShowMessage(const Text& title, const Text& text);

// ---- lists read again while the program runs --------------------------------
// For a list that follows the system, such as the Linux viewer's port list.

// Removes every item of a combo. An editable combo keeps its edit text and
// selects no item; a drop-down list shows nothing selected.
void ClearItems(int control);
// Editable combo: the open list shows the description in place of item
// index's text; picking the item still puts the item's own text into the
// box, and ControlText, ControlState and SetControlState keep to the item's
// text. An empty description shows the item's text again. Other kinds: no
// change.
void SetItemDescription(int control, int index, const Text& description);
// Registers refresh, called each time just before the combo's list opens,
// so that it can read its items again (ClearItems, AddItem); nullptr takes it
// away. The text of an editable combo stays as it was unless refresh sets it.
void SetListRefresher(int control, void (*refresh)());

// ---- the picture view's extras --------------------------------------------
// The Linux viewer offers more than its controls through the picture view: a
// menu on the right mouse button, keys that choose its entries, the left
// mouse button on the picture, and what it draws over the picture handed to
// the view. The Windows program calls none of these; a back end that leaves
// them out says so at its top, and there they change nothing.

// Key codes of menu entries: a character (a lower-case letter, a digit or a
// punctuation mark of the keyboard's own layer), with ViewKeyCtrl added for
// Ctrl; or one of the named keys.
const int ViewKeyCtrl = 1 << 24;
const int ViewKeyEscape = 0xFF1B;
const int ViewKeyDelete = 0xFFFF;

// The marks an entry carries.
enum ViewMenuMark {
    MenuPlain = 0,
    MenuRadioOff = 1, // one of a group of choices: the entries of one submenu
    MenuRadioOn = 2,
    MenuCheckOff = 3, // a switch
    MenuCheckOn = 4,
};

// One entry of the view's menu. Its label is the path to it, with "/" between
// the levels ("Trigger/Flanke/steigend"); entries with a common path share
// the submenu, in the order given. A divider follows an entry whose
// dividerAfter is set.
struct ViewMenuEntry {
    Text label;
    int key = 0;     // chooses the entry without the menu (shown in it); 0: none
    int command = 0; // reported when chosen, 1 or more
    ViewMenuMark mark = MenuPlain;
    bool dividerAfter = false;
};
// Replaces the view's menu, which opens on a right click on the picture view.
// Its keys act while the window has the focus and no text is being typed.
void SetViewMenu(int control, const std::vector<ViewMenuEntry>& entries);

// What the user did on the picture view.
enum ViewInputKind {
    ViewCommand = 1, // a menu entry chosen, with the menu or its key
    ViewPress = 2,   // the left button pressed on the picture
    ViewDrag = 3,    // the mouse moved with the left button down
    ViewRelease = 4, // the left button released
    ViewDrop = 5,    // a file dropped on the view (not on Windows)
};
struct ViewInput {
    ViewInputKind kind = ViewCommand;
    int command = 0; // ViewCommand: the entry's command
    // ViewPress, ViewDrag, ViewRelease: picture coordinates, clamped into the
    // picture while dragging.
    int x = 0;
    int y = 0;
    // ViewDrop: the file's path (the first, when several are dropped).
    Text path;
};
// Takes the oldest input that waits for the program; false when none does.
// PollEvent and WaitForInput gather them, in order.
bool TakeViewInput(ViewInput* input);

// What the view draws over the pictures handed to it.
struct ViewOverlay {
    // Called at every ShowPicture with the picture handed over (its pixels
    // through PictureByNumber), before the view paints it; may be nullptr.
    void (*handed)(int picture) = nullptr;
    // Called each time the view paints, with a copy of the pixels handed
    // over; the view paints what it leaves there. nullptr: the pixels as
    // handed.
    void (*compose)(Picture& shown) = nullptr;
};
// Sets the view's overlay; an overlay with neither function takes it away.
void SetViewOverlay(int control, const ViewOverlay& overlay);
// The overlay changed with no picture handed over: the view paints again at
// its next chance.
void RefreshView(int control);

// A modal box owned by the main window asking for one line of text: the
// title, the prompt above the field, the field holding *answer at first, and
// the buttons "OK" (or Enter) and "Abbrechen" (or Escape). True with the text
// in *answer when the user confirms; false, *answer as it was, when cancelled.
bool AskText(const Text& title, const Text& prompt, Text* answer);
// Asks the user for a file with a file chooser titled title, listing the
// files that match pattern ("*.png"; "*.{wav,bin}" for several). save: a
// name to write to, which need not exist; else an existing file. path holds
// the proposal on entry (empty: none) and the path chosen on return. False
// when the user cancels.
bool ChooseFile(const Text& title, const Text& pattern, bool save, Text* path);

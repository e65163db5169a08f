// The in-memory back end: the window, its status bar, controls and picture
// view as plain records keyed by their numbers (memory_internal.h), and a
// clock that moves only when told to (memory.h). kurvomat-render draws with
// it without a screen; the test programs drive the program pass by pass with
// it, and record what it tells (tests/support/toolkit/headless.cpp). It keeps
// the rules a real toolkit keeps (a picture open for drawing is never shown).
//
// Implements every toolkit operation. Leaves out what needs a screen: nothing
// is painted (the view "shows" the picture's own pixels), there are no
// tooltip windows, no keyboard focus but the one the test probe moves, and
// ShowMessage returns at once. Delay advances the clock instead of sleeping;
// WaitForInput returns at once. The view's menu is a list of records whose
// entries, keys and mouse actions only the test probe turns into view
// inputs; the overlay's compose runs when the view is looked at (the test
// probe, or the snapshot of the view). Questions (AskText) and file
// choosers are answered as a test set them, else as cancelled.
#include "app/toolkit/memory.h"
#include "app/toolkit/memory_internal.h"

namespace memory_backend {

State state;

Control* Find(int number) {
    auto found = state.controls.find(number);
    return found == state.controls.end() ? nullptr : &found->second;
}

void Post(std::function<int()> event) {
    state.events.push_back(std::move(event));
}

} // namespace memory_backend

using namespace memory_backend;

void SetMemoryTick(uint32_t tick) {
    state.tick = tick;
}

void AdvanceMemoryTick(uint32_t milliseconds) {
    state.tick += milliseconds;
}

// Nothing to set up or release: a program starts with the records empty (a
// test's Reset empties them again).
void InitToolkit() {}

void ReleaseToolkit() {}

int OpenWindow(int window, const Text& title, int clientWidth, int clientHeight) {
    if (state.windowOpen)
        return 0;
    state.windowNumber = window;
    state.windowOpen = true;
    state.title = title;
    state.clientWidth = clientWidth;
    state.clientHeight = clientHeight;
    return 1;
}

int CreateStatusBar(int bar, int window) {
    if (StatusBarRefused() || !state.windowOpen || window != state.windowNumber)
        return 0;
    state.statusBarNumber = bar;
    state.statusBar = true;
    return 1;
}

void SetStatusFields(int bar, const std::vector<int>& rightEdges) {
    if (!state.statusBar || bar != state.statusBarNumber)
        return;
    state.fieldEdges = rightEdges;
    state.fields.assign(rightEdges.size(), Field());
}

void CreateControl(int number, int window, ControlKind kind, int x, int y, int width, int height,
                   const Text& caption) {
    Control control;
    control.kind = kind;
    control.parent = window;
    control.x = x;
    control.y = y;
    control.width = width;
    control.height = height;
    control.caption = caption;
    state.controls[number] = control;
    state.creationOrder.push_back(number);
}

void MoveIntoStatusBar(int number, int bar) {
    Control* control = Find(number);
    if (control != nullptr && state.statusBar && bar == state.statusBarNumber)
        control->parent = bar;
}

void CreatePictureView(int number, int window, int x, int y, int width, int height, int picture) {
    (void)window;
    state.viewNumber = number;
    state.viewX = x;
    state.viewY = y;
    state.viewWidth = width;
    state.viewHeight = height;
    ShowPicture(picture);
}

void ReleaseWindow(int window) {
    if (window != state.windowNumber)
        return;
    state.windowOpen = false;
    state.statusBar = false;
    state.controls.clear();
    state.creationOrder.clear();
    state.fields.clear();
    state.fieldEdges.clear();
    state.viewPicture = -1;
    state.focus = -1;
    state.events.clear();
    state.viewMenu.clear();
    state.viewInputs.clear();
    state.overlay = ViewOverlay();
}

int PollEvent() {
    NotePollEvent();
    if (state.events.empty())
        return 0;
    std::function<int()> event = std::move(state.events.front());
    state.events.pop_front();
    return event();
}

Text ControlText(int number) {
    Control* control = Find(number);
    if (control == nullptr)
        return Text();
    switch (control->kind) {
    case EditableCombo:
        return control->edit;
    case DropDownList:
        return control->selected >= 0 ? control->items[static_cast<size_t>(control->selected)]
                                      : Text();
    default:
        return control->caption;
    }
}

void SetControlText(int number, const Text& text) {
    Control* control = Find(number);
    if (control == nullptr)
        return;
    switch (control->kind) {
    case EditableCombo:
        control->edit = text;
        control->selected = -1;
        break;
    case DropDownList:
        for (size_t i = 0; i < control->items.size(); ++i) {
            if (SameTextIgnoringCase(control->items[i], text)) {
                control->selected = static_cast<int>(i);
                break;
            }
        }
        break;
    default:
        control->caption = text;
    }
}

int ControlState(int number) {
    Control* control = Find(number);
    if (control == nullptr)
        return 0;
    if (control->kind == ToggleButton)
        return control->down ? 1 : 0;
    return control->selected;
}

void SetControlState(int number, int value) {
    Control* control = Find(number);
    if (control == nullptr)
        return;
    if (control->kind == ToggleButton) {
        control->down = value != 0;
        return;
    }
    if (value >= 0 && static_cast<size_t>(value) < control->items.size()) {
        control->selected = value;
        if (control->kind == EditableCombo)
            control->edit = control->items[static_cast<size_t>(value)];
    }
}

void DisableControl(int number, int flag) {
    Control* control = Find(number);
    if (control == nullptr)
        return;
    control->enabled = flag == 0;
    if (!control->enabled && state.focus == number)
        state.focus = -1;
}

void AddItem(int number, const Text& text) {
    Control* control = Find(number);
    if (control != nullptr && control->kind != ToggleButton) {
        control->items.push_back(text);
        control->descriptions.push_back(Text());
    }
}

void SetToolTip(int number, const Text& text) {
    Control* control = Find(number);
    if (control != nullptr)
        control->toolTip = text;
}

void StatusText(int field, const Text& text, int flags) {
    NoteStatusText(field, text, flags);
    if (!state.statusBar || field < 0 || static_cast<size_t>(field) >= state.fields.size())
        return;
    state.fields[static_cast<size_t>(field)].text = text;
    state.fields[static_cast<size_t>(field)].flags = flags;
}

void StatusProgress(int field, int value, int minimum, int maximum) {
    NoteStatusProgress(field, value, minimum, maximum);
    if (!state.statusBar || field < 0 || static_cast<size_t>(field) >= state.fields.size())
        return;
    Field& target = state.fields[static_cast<size_t>(field)];
    target.hasProgress = true;
    target.value = value;
    target.minimum = minimum;
    target.maximum = maximum;
}

void ShowPicture(int picture) {
    NoteShowCall(picture);
    if (!PictureMayBeShown(picture))
        return;
    // Kept as handed over, for a look at the view (the snapshot of it);
    // like a screen's view, the pixels are drawn only when looked at.
    HoldForView(picture);
    state.viewPicture = picture;
    PictureSize(picture, &state.viewWidth, &state.viewHeight);
    ++state.paintCount;
    NotePictureShown(picture);
    if (state.overlay.handed)
        state.overlay.handed(picture);
}

uint32_t TickCount() {
    return state.tick;
}

void Delay(int milliseconds) {
    NoteDelay(milliseconds);
    if (milliseconds > 0)
        state.tick += static_cast<uint32_t>(milliseconds);
}

// Told, not waited: the clock stands still, as if input arrived at once.
void WatchInput(int descriptor) {
    NoteWatch(descriptor);
}

void WaitForInput(int milliseconds) {
    NoteWait(milliseconds);
}

void ShowMessage(const Text& title, const Text& text) {
    NoteMessage(title, text);
}

// ---- lists read again while the program runs ---------------------------------

void ClearItems(int number) {
    Control* control = Find(number);
    if (control == nullptr || control->kind == ToggleButton)
        return;
    control->items.clear();
    control->descriptions.clear();
    control->selected = -1;
}

void SetItemDescription(int number, int index, const Text& description) {
    Control* control = Find(number);
    if (control != nullptr && control->kind == EditableCombo && index >= 0 &&
        static_cast<size_t>(index) < control->items.size())
        control->descriptions[static_cast<size_t>(index)] = description;
}

void SetListRefresher(int number, void (*refresh)()) {
    Control* control = Find(number);
    if (control != nullptr && control->kind != ToggleButton)
        control->refresher = refresh;
}

// ---- the picture view's extras ---------------------------------------------

void SetViewMenu(int number, const std::vector<ViewMenuEntry>& entries) {
    if (number == state.viewNumber)
        state.viewMenu = entries;
}

bool TakeViewInput(ViewInput* input) {
    if (state.viewInputs.empty())
        return false;
    *input = state.viewInputs.front();
    state.viewInputs.pop_front();
    return true;
}

void SetViewOverlay(int number, const ViewOverlay& overlay) {
    if (number == state.viewNumber)
        state.overlay = overlay;
}

void RefreshView(int number) {
    if (number == state.viewNumber)
        ++state.refreshes;
}

// A question is answered with what a test queued, else as cancelled.
bool AskText(const Text& title, const Text& prompt, Text* answer) {
    state.lastQuestion = {title, prompt, *answer};
    if (state.answers.empty())
        return false;
    const std::pair<Text, bool> given = state.answers.front();
    state.answers.pop_front();
    if (given.second)
        *answer = given.first;
    return given.second;
}

// A file chooser is answered with what a test set, else as cancelled.
bool ChooseFile(const Text& title, const Text& pattern, bool save, Text* path) {
    ++state.choosers;
    state.chooserTitle = title;
    state.chooserPattern = pattern;
    state.chooserSaves = save;
    state.chooserProposal = *path;
    const bool accepted = state.chooserAccepts;
    state.chooserAccepts = false;
    if (accepted)
        *path = state.chooserAnswer;
    return accepted;
}

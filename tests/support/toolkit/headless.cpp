// The in-memory back end, for test programs only: the window, its status bar,
// controls and picture view as plain records keyed by their numbers, a
// settable clock, and a record of the calls tests look at. It keeps the rules
// a real toolkit keeps (a picture open for drawing is never shown).
//
// Implements every toolkit operation. Leaves out what needs a screen: nothing
// is painted (the view "shows" the picture's own pixels), there are no
// tooltip windows, no keyboard focus but the one the probe moves, and
// ShowMessage returns at once after recording the box. Delay advances the
// clock instead of sleeping; WaitForInput only records its limit. AskText
// gives the answers the probe set, in order, and is cancelled without one. The view's
// menu is a list of records whose entries, keys and mouse actions the probe
// turns into view inputs; the overlay's compose runs when the probe looks at
// the view. A file chooser gives the answer the probe set for it.
#include "tests/support/toolkit/headless.h"
#include "tests/support/toolkit/headless_state.h"
#include "tests/support/toolkit/picture_access.h"

namespace {

std::vector<int> delays;
std::vector<int> waits;
int watched = -1;
std::vector<int> shownPictures;
std::vector<std::string> canvasTrace;
bool tracing = false;
std::vector<headless::Message> messages;
std::vector<std::string> statusCalls;
int pollEventCalls = 0;
bool failStatusBar = false;

void ObservePictureCall(const char* call, int first, int second) {
    std::string entry = call;
    if (first >= 0)
        entry += " " + std::to_string(first);
    if (second >= 0)
        entry += " " + std::to_string(second);
    headless::Trace(entry);
}

} // namespace

namespace headless {

State state;

std::function<void(const Message&)> onMessage;
std::function<void()> onPollEvent;

void Reset(uint32_t startTick) {
    state = State();
    state.tick = startTick;
    delays.clear();
    waits.clear();
    watched = -1;
    shownPictures.clear();
    canvasTrace.clear();
    TraceCanvas(false);
    messages.clear();
    statusCalls.clear();
    pollEventCalls = 0;
    failStatusBar = false;
    onMessage = nullptr;
    onPollEvent = nullptr;
    FreePictures();
    ClearPictureRuleBreaks();
}

void SetTick(uint32_t tick) {
    state.tick = tick;
}
void AdvanceTick(uint32_t milliseconds) {
    state.tick += milliseconds;
}

const std::vector<int>& Delays() {
    return delays;
}
void ClearDelays() {
    delays.clear();
}

const std::vector<int>& Waits() {
    return waits;
}
void ClearWaits() {
    waits.clear();
}
int WatchedDescriptor() {
    return watched;
}

const std::vector<int>& ShownPictures() {
    return shownPictures;
}
void ClearShownPictures() {
    shownPictures.clear();
}

void TraceCanvas(bool on) {
    tracing = on;
    ObservePictureCalls(on ? ObservePictureCall : nullptr);
}
const std::vector<std::string>& CanvasTrace() {
    return canvasTrace;
}
void ClearCanvasTrace() {
    canvasTrace.clear();
}
void Trace(const std::string& entry) {
    if (tracing)
        canvasTrace.push_back(entry);
}

const std::vector<Message>& Messages() {
    return messages;
}
int PollEventCalls() {
    return pollEventCalls;
}

const std::vector<std::string>& StatusCalls() {
    return statusCalls;
}
void ClearStatusCalls() {
    statusCalls.clear();
}

void FailStatusBar(bool fail) {
    failStatusBar = fail;
}

Control* Find(int number) {
    auto found = state.controls.find(number);
    return found == state.controls.end() ? nullptr : &found->second;
}

void Post(std::function<int()> event) {
    state.events.push_back(std::move(event));
}

} // namespace headless

using namespace headless;

// Nothing to set up or release: Reset starts every test afresh.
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
    if (failStatusBar || !state.windowOpen || window != state.windowNumber)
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
    ++pollEventCalls;
    if (onPollEvent)
        onPollEvent();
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
    statusCalls.push_back("text " + std::to_string(field) + " " + Utf8FromText(text) + " " +
                          std::to_string(flags));
    if (!state.statusBar || field < 0 || static_cast<size_t>(field) >= state.fields.size())
        return;
    state.fields[static_cast<size_t>(field)].text = text;
    state.fields[static_cast<size_t>(field)].flags = flags;
}

void StatusProgress(int field, int value, int minimum, int maximum) {
    statusCalls.push_back("progress " + std::to_string(field) + " " + std::to_string(value) + " " +
                          std::to_string(minimum) + " " + std::to_string(maximum));
    if (!state.statusBar || field < 0 || static_cast<size_t>(field) >= state.fields.size())
        return;
    Field& target = state.fields[static_cast<size_t>(field)];
    target.hasProgress = true;
    target.value = value;
    target.minimum = minimum;
    target.maximum = maximum;
}

void ShowPicture(int picture) {
    Trace("show " + std::to_string(picture));
    if (!PictureMayBeShown(picture))
        return;
    const Picture* shown = PictureByNumber(picture);
    // Kept for the view as a real back end keeps it (ShownView reads it).
    HoldForView(picture);
    state.viewPicture = picture;
    state.viewWidth = shown->width;
    state.viewHeight = shown->height;
    ++state.paintCount;
    shownPictures.push_back(picture);
    if (state.overlay.handed)
        state.overlay.handed(picture);
}

uint32_t TickCount() {
    return state.tick;
}

void Delay(int milliseconds) {
    delays.push_back(milliseconds);
    if (milliseconds > 0)
        state.tick += static_cast<uint32_t>(milliseconds);
}

// Recorded, not waited: the clock stands still, as if input arrived at once.
void WatchInput(int descriptor) {
    watched = descriptor;
}

void WaitForInput(int milliseconds) {
    waits.push_back(milliseconds);
}

void ShowMessage(const Text& title, const Text& text) {
    Message message{title, text};
    messages.push_back(message);
    if (onMessage)
        onMessage(message);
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

// The test probe of the in-memory back end: reads its records, and queues the
// user's actions as events that PollEvent takes one at a time.
#include "tests/support/toolkit/headless_state.h"
#include "tests/support/toolkit/picture_access.h"
#include "tests/support/toolkit/probe.h"

#include <algorithm>
#include <map>

using namespace headless;

namespace {
// Code PollEvent returns for a handled user action (any non-zero value).
const int UserActionEvent = 1;

Control& Need(int number) {
    static Control none;
    Control* control = Find(number);
    return control != nullptr ? *control : none;
}
} // namespace

Text ProbeWindowTitle(int window) {
    return state.windowOpen && window == state.windowNumber ? state.title : Text();
}

void ProbeClientSize(int window, int* width, int* height) {
    bool open = state.windowOpen && window == state.windowNumber;
    *width = open ? state.clientWidth : 0;
    *height = open ? state.clientHeight : 0;
}

bool ProbeWindowResizable(int) {
    return false;
}

void ProbeControlRect(int number, int* x, int* y, int* width, int* height) {
    if (number == state.viewNumber) {
        *x = state.viewX;
        *y = state.viewY;
        *width = state.viewWidth;
        *height = state.viewHeight;
        return;
    }
    Control& control = Need(number);
    *x = control.x;
    *y = control.y;
    *width = control.width;
    *height = control.height;
}

int ProbeControlParent(int number) {
    return Need(number).parent;
}

Text ProbeControlCaption(int number) {
    return ControlText(number);
}

bool ProbeControlEnabled(int number) {
    return Need(number).enabled;
}

std::vector<Text> ProbeControlItems(int number) {
    return Need(number).items;
}

int ProbeSelectedItem(int number) {
    return Need(number).selected;
}

Text ProbeToolTip(int number) {
    return Need(number).toolTip;
}

ControlKind ProbeControlKind(int number) {
    return Need(number).kind;
}

Text ProbeStatusText(int field) {
    if (field < 0 || static_cast<size_t>(field) >= state.fields.size())
        return Text();
    return state.fields[static_cast<size_t>(field)].text;
}

int ProbeStatusFlags(int field) {
    if (field < 0 || static_cast<size_t>(field) >= state.fields.size())
        return 0;
    return state.fields[static_cast<size_t>(field)].flags;
}

std::vector<int> ProbeStatusFieldEdges() {
    return state.fieldEdges;
}

void ProbeStatusProgress(int field, int* value, int* minimum, int* maximum) {
    *value = *minimum = *maximum = 0;
    if (field < 0 || static_cast<size_t>(field) >= state.fields.size())
        return;
    const Field& f = state.fields[static_cast<size_t>(field)];
    *value = f.value;
    *minimum = f.minimum;
    *maximum = f.maximum;
}

int ProbeShownPicture() {
    return state.viewPicture;
}

void ProbeViewSize(int* width, int* height) {
    *width = state.viewWidth;
    *height = state.viewHeight;
}

int ProbePaintCount() {
    return state.paintCount;
}

Colour ProbeViewPixel(int x, int y) {
    if (!state.overlay.compose)
        return PixelAt(state.viewPicture, x, y);
    // What the view would paint: the picture with the overlay drawn over it.
    const Picture* handed = PictureByNumber(state.viewPicture);
    if (handed == nullptr || x < 0 || y < 0 || x >= handed->width || y >= handed->height)
        return 0;
    Picture shown = *handed;
    state.overlay.compose(shown);
    const uint8_t* pixel = &shown.pixels[(static_cast<size_t>(y) * shown.width + x) * 3];
    return pixel[2] | static_cast<Colour>(pixel[1]) << 8 | static_cast<Colour>(pixel[0]) << 16;
}

void ProbeClick(int number) {
    Post([number] {
        Control* control = Find(number);
        if (control != nullptr && control->enabled && control->kind == ToggleButton)
            control->down = !control->down;
        return UserActionEvent;
    });
}

std::vector<Text> ProbeOpenList(int number) {
    Control* control = Find(number);
    if (control == nullptr || !control->enabled || control->kind == ToggleButton)
        return {};
    if (control->refresher != nullptr)
        control->refresher();
    control = Find(number);
    std::vector<Text> shown;
    for (size_t i = 0; i < control->items.size(); ++i)
        shown.push_back(control->descriptions[i].empty() ? control->items[i]
                                                         : control->descriptions[i]);
    return shown;
}

void ProbePickItem(int number, int index) {
    Post([number, index] {
        Control* control = Find(number);
        if (control != nullptr && control->enabled && control->kind != ToggleButton)
            SetControlState(number, index);
        return UserActionEvent;
    });
}

void ProbeTypeText(int number, const Text& text) {
    Post([number, text] {
        Control* control = Find(number);
        if (control != nullptr && control->enabled && control->kind == EditableCombo) {
            control->edit = text;
            control->selected = -1;
        }
        return UserActionEvent;
    });
}

void ProbeRequestClose(int) {
    Post([] { return CloseRequest; });
}

int ProbeTab(bool shift) {
    const std::vector<int>& order = state.creationOrder;
    int count = static_cast<int>(order.size());
    if (count == 0)
        return -1;
    int at = -1;
    for (int i = 0; i < count; ++i)
        if (order[static_cast<size_t>(i)] == state.focus)
            at = i;
    for (int step = 1; step <= count; ++step) {
        int i = at < 0 ? (shift ? count - step : step - 1)
                       : ((at + (shift ? -step : step)) % count + count) % count;
        Control* control = Find(order[static_cast<size_t>(i)]);
        if (control != nullptr && control->enabled) {
            state.focus = order[static_cast<size_t>(i)];
            break;
        }
    }
    return state.focus;
}

void ProbeFocus(int number) {
    Control* control = Find(number);
    if (control != nullptr && control->enabled)
        state.focus = number;
}

std::vector<int> ProbeDrainEvents() {
    std::vector<int> codes;
    for (int guard = 0; guard < 1000; ++guard) {
        int code = PollEvent();
        if (code == 0)
            break;
        codes.push_back(code);
    }
    return codes;
}

// ---- the picture view's extras ---------------------------------------------

bool ProbeViewExtrasOffered() {
    return true;
}

// The entries as the menu shows them: those of one submenu together, where
// its first entry comes. Each entry is sorted by the place of the first entry
// under each of its submenus, then by its own.
std::vector<ViewMenuEntry> ProbeViewMenu() {
    const std::vector<ViewMenuEntry>& given = state.viewMenu;
    std::map<Text, size_t> firstUnder;
    std::vector<std::vector<size_t>> places(given.size());
    for (size_t i = 0; i < given.size(); ++i) {
        const Text& label = given[i].label;
        for (size_t slash = label.find(u'/'); slash != Text::npos;
             slash = label.find(u'/', slash + 1))
            places[i].push_back(firstUnder.emplace(label.substr(0, slash), i).first->second);
        places[i].push_back(i);
    }
    std::vector<size_t> order(given.size());
    for (size_t i = 0; i < order.size(); ++i)
        order[i] = i;
    std::sort(order.begin(), order.end(),
              [&](size_t a, size_t b) { return places[a] < places[b]; });
    std::vector<ViewMenuEntry> entries;
    for (size_t i : order) {
        entries.push_back(given[i]);
        entries.back().command = 0;
    }
    return entries;
}

namespace {
// Queues an action that hands the program the input as it is.
void PostViewInput(const ViewInput& input) {
    Post([input] {
        state.viewInputs.push_back(input);
        return UserActionEvent;
    });
}
} // namespace

bool ProbeChooseMenuEntry(const Text& label) {
    for (const ViewMenuEntry& entry : state.viewMenu)
        if (entry.label == label) {
            ViewInput input;
            input.kind = ViewCommand;
            input.command = entry.command;
            PostViewInput(input);
            return true;
        }
    return false;
}

void ProbePressKey(int key) {
    Post([key] {
        // Typing into an editable combo takes the keys but those with Ctrl.
        Control* focused = Find(state.focus);
        if (focused != nullptr && focused->kind == EditableCombo && !(key & ViewKeyCtrl))
            return UserActionEvent;
        for (const ViewMenuEntry& entry : state.viewMenu)
            if (entry.key != 0 && entry.key == key) {
                ViewInput input;
                input.kind = ViewCommand;
                input.command = entry.command;
                state.viewInputs.push_back(input);
                break;
            }
        return UserActionEvent;
    });
}

void ProbeMouse(ViewInputKind kind, int x, int y) {
    Post([kind, x, y] {
        ViewInput input;
        input.kind = kind;
        const bool inside = x >= 0 && y >= 0 && x < state.viewWidth && y < state.viewHeight;
        if (kind == ViewPress && !inside)
            return UserActionEvent;
        input.x = std::min(std::max(x, 0), std::max(state.viewWidth - 1, 0));
        input.y = std::min(std::max(y, 0), std::max(state.viewHeight - 1, 0));
        state.viewInputs.push_back(input);
        return UserActionEvent;
    });
}

void ProbeDropFile(const Text& path) {
    ViewInput input;
    input.kind = ViewDrop;
    input.path = path;
    PostViewInput(input);
}

int ProbeRefreshCount() {
    return state.refreshes;
}

void ProbeAnswerNextQuestion(const Text& typed, bool confirm) {
    state.answers.emplace_back(typed, confirm);
}

std::vector<Text> ProbeLastQuestion() {
    return state.lastQuestion;
}

void ProbeAnswerFileChooser(bool accept, const Text& path) {
    state.chooserAccepts = accept;
    state.chooserAnswer = path;
}

int ProbeFileChoosers(Text* title, Text* pattern, bool* save, Text* proposal) {
    *title = state.chooserTitle;
    *pattern = state.chooserPattern;
    *save = state.chooserSaves;
    *proposal = state.chooserProposal;
    return state.choosers;
}

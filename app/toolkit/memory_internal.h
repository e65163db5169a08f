// Inner records of the in-memory back end (memory.cpp): the window, its
// status bar, controls and picture view as plain records keyed by their
// numbers. The test support's probe looks at them and queues the user's
// actions here (tests/support/toolkit/probe_headless.cpp).
//
// What the back end tells is said through the Note calls below: the program
// links silent definitions (memory_quiet.cpp), test programs link recording
// ones ahead of every library (tests/support/toolkit/headless.cpp).
#pragma once

#include "app/toolkit/toolkit.h"

#include <deque>
#include <functional>
#include <map>
#include <utility>
#include <vector>

namespace memory_backend {

struct Control {
    ControlKind kind = ToggleButton;
    int parent = 0;
    int x = 0, y = 0, width = 0, height = 0;
    Text caption;
    Text edit;
    Text toolTip;
    std::vector<Text> items;
    std::vector<Text> descriptions; // one per item, empty for none
    void (*refresher)() = nullptr;
    int selected = -1;
    bool down = false;
    bool enabled = true;
};

struct Field {
    Text text;
    int flags = 0;
    bool hasProgress = false;
    int value = 0, minimum = 0, maximum = 0;
};

struct State {
    uint32_t tick = 0;
    int windowNumber = -1;
    bool windowOpen = false;
    Text title;
    int clientWidth = 0, clientHeight = 0;
    int statusBarNumber = -1;
    bool statusBar = false;
    std::vector<int> fieldEdges;
    std::vector<Field> fields;
    std::map<int, Control> controls;
    std::vector<int> creationOrder;
    int focus = -1;
    int viewNumber = -1;
    int viewX = 0, viewY = 0, viewWidth = 0, viewHeight = 0;
    int viewPicture = -1;
    int paintCount = 0;
    std::deque<std::function<int()>> events;
    // The view's extras: its menu, the inputs PollEvent gathered for the
    // program, the overlay and the RefreshView calls.
    std::vector<ViewMenuEntry> viewMenu;
    std::deque<ViewInput> viewInputs;
    ViewOverlay overlay;
    int refreshes = 0;
    // The answers AskText gives, in order, and what the last one showed.
    std::deque<std::pair<Text, bool>> answers;
    std::vector<Text> lastQuestion;
    // The file chooser: the answer set for the next one (cancel unless
    // accepted), and what the last one asked.
    bool chooserAccepts = false;
    Text chooserAnswer;
    int choosers = 0;
    Text chooserTitle, chooserPattern, chooserProposal;
    bool chooserSaves = false;
};

extern State state;
Control* Find(int number);
// Queues an event; PollEvent takes one at a time and returns its code.
void Post(std::function<int()> event);

// ---- what the back end tells ---------------------------------------------------
void NoteDelay(int milliseconds);
void NoteWait(int milliseconds);
void NoteWatch(int descriptor);
// ShowPicture called, before its picture is checked.
void NoteShowCall(int picture);
// The picture handed to the view.
void NotePictureShown(int picture);
void NoteMessage(const Text& title, const Text& text);
// PollEvent called, before it takes an event.
void NotePollEvent();
void NoteStatusText(int field, const Text& text, int flags);
void NoteStatusProgress(int field, int value, int minimum, int maximum);
// Whether CreateStatusBar is to fail (a test's wish; never in the program).
bool StatusBarRefused();

} // namespace memory_backend

// The in-memory back end's test side (headless.h): the records of what the
// back end (app/toolkit/memory.cpp) tells, kept by the test programs only,
// and the extras tests drive it with. Linked as an object file of its own
// ahead of every library, so that the back end library's silent notes
// (app/toolkit/memory_quiet.cpp) are never taken.
#include "tests/support/toolkit/headless.h"
#include "tests/support/toolkit/headless_state.h"
#include "tests/support/toolkit/picture_access.h"

#include "app/toolkit/memory.h"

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
    SetMemoryTick(tick);
}
void AdvanceTick(uint32_t milliseconds) {
    AdvanceMemoryTick(milliseconds);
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

} // namespace headless

// ---- what the back end tells, recorded -----------------------------------------

namespace memory_backend {

void NoteDelay(int milliseconds) {
    delays.push_back(milliseconds);
}

void NoteWait(int milliseconds) {
    waits.push_back(milliseconds);
}

void NoteWatch(int descriptor) {
    watched = descriptor;
}

void NoteShowCall(int picture) {
    headless::Trace("show " + std::to_string(picture));
}

void NotePictureShown(int picture) {
    shownPictures.push_back(picture);
}

void NoteMessage(const Text& title, const Text& text) {
    headless::Message message{title, text};
    messages.push_back(message);
    if (headless::onMessage)
        headless::onMessage(message);
}

void NotePollEvent() {
    ++pollEventCalls;
    if (headless::onPollEvent)
        headless::onPollEvent();
}

void NoteStatusText(int field, const Text& text, int flags) {
    statusCalls.push_back("text " + std::to_string(field) + " " + Utf8FromText(text) + " " +
                          std::to_string(flags));
}

void NoteStatusProgress(int field, int value, int minimum, int maximum) {
    statusCalls.push_back("progress " + std::to_string(field) + " " + std::to_string(value) + " " +
                          std::to_string(minimum) + " " + std::to_string(maximum));
}

bool StatusBarRefused() {
    return failStatusBar;
}

} // namespace memory_backend

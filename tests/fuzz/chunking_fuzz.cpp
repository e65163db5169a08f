// In "Oszilloskop" how the stream is cut into chunks must not matter: the
// same bytes read in one chunk, in fuzzed chunk sizes and one byte per read
// give the same pictures, the same number of sweeps shown, the same sweep and
// trigger state and the same count of bytes for the figures, under every
// setting of the trigger (edge, mode, position, noise rejection). The clock
// stands still, so Auto's wait passes only once, before the first sweep
// ends: when it passes depends on time, not on how the stream is cut.
#include "app/app.h"
#include "app/settings.h"
#include "plot/plot.h"
#include "plot/trigger.h"
#include "tests/fuzz/check.h"
#include "tests/fuzz/picture_check.h"
#include "tests/support/fakes/fake_serial.h"
#include "tests/support/fresh_machine.h"
#include "tests/support/toolkit/headless.h"
#include "tests/support/toolkit/picture_access.h"
#include "tests/support/toolkit/probe.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <vector>

namespace {

struct Outcome {
    std::vector<uint8_t> shown, work, last;
    size_t shows;
    int32_t scopeX, scopePrev, sweepPos, triggerArmed, triggerPending, byteTotal;
    int32_t ready, shownKind, singleHeld, paused, historyCount, historyNext;
    std::vector<uint8_t> history;
};

std::vector<uint8_t> Pixels(int number) {
    const Picture* picture = PictureByNumber(number);
    return picture != nullptr ? picture->pixels : std::vector<uint8_t>();
}

void Pass() {
    RunPass();
    FUZZ_CHECK(PictureRuleBreaks() == 0);
}

// Starts the program, sets the trigger, connects, then hands over the stream
// in the given cuts (0: one byte per read until all is read).
Outcome Run(const Text& trigger, const SettingsRecord& settings, const std::vector<uint8_t>& stream,
            const std::vector<size_t>& cuts) {
    ResetFreshMachine();
    AddWorkingPort(u"\\Device\\Serial0", u"COM3");
    StartUp();
    Settings = settings;
    ProbeTypeText(TriggerCombo, trigger);
    ProbeClick(ConnectButton);
    // One pass takes each action; the next one connects.
    for (int i = 0; i < 4 && App.Connected == 0; ++i)
        Pass();
    FUZZ_CHECK(App.Connected == 1);
    headless::ClearShownPictures();
    if (cuts.empty()) {
        fake::LimitReads(1);
        fake::QueueBytes(stream);
        while (fake::QueuedBytes() > 0)
            Pass();
    } else {
        size_t at = 0;
        for (size_t cut : cuts) {
            fake::QueueBytes(std::vector<uint8_t>(stream.begin() + static_cast<long>(at),
                                                  stream.begin() + static_cast<long>(at + cut)));
            at += cut;
            Pass();
        }
        FUZZ_CHECK(fake::QueuedBytes() == 0);
    }
    Outcome outcome;
    outcome.shown = Pixels(ProbeShownPicture());
    outcome.work = Pixels(WorkCanvas);
    outcome.last = Pixels(LastFrame);
    outcome.shows = headless::ShownPictures().size();
    outcome.scopeX = Steps.ScopeX;
    outcome.scopePrev = Steps.ScopePrev;
    outcome.sweepPos = App.SweepPos;
    outcome.triggerArmed = App.TriggerArmed;
    outcome.triggerPending = App.TriggerPending;
    outcome.byteTotal = App.ByteTotal;
    outcome.ready = Trigger.Ready;
    outcome.shownKind = Trigger.ShownKind;
    outcome.singleHeld = Trigger.SingleHeld;
    outcome.paused = ControlState(PauseButton);
    outcome.historyCount = Trigger.HistoryCount;
    outcome.historyNext = Trigger.HistoryNext;
    outcome.history = Trigger.History;
    FUZZ_CHECK(OnlyDrawnColours(WorkCanvas));
    ShutDown();
    return outcome;
}

bool Same(const Outcome& a, const Outcome& b) {
    return a.shown == b.shown && a.work == b.work && a.last == b.last && a.shows == b.shows &&
           a.scopeX == b.scopeX && a.scopePrev == b.scopePrev && a.sweepPos == b.sweepPos &&
           a.triggerArmed == b.triggerArmed && a.triggerPending == b.triggerPending &&
           a.byteTotal == b.byteTotal && a.ready == b.ready && a.shownKind == b.shownKind &&
           a.singleHeld == b.singleHeld && a.paused == b.paused &&
           a.historyCount == b.historyCount && a.historyNext == b.historyNext &&
           a.history == b.history;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzedDataProvider input(data, size);
    Text trigger = u"aus";
    uint8_t pick = input.ConsumeIntegral<uint8_t>();
    if (pick < 0xF0)
        trigger = IntText(input.ConsumeIntegral<uint8_t>());
    else if (pick < 0xF8)
        trigger = TextFromUtf8(input.ConsumeRandomLengthString(8));
    SettingsRecord settings;
    settings.Edge = input.ConsumeIntegralInRange<int32_t>(0, EdgeCount - 1);
    settings.TriggerMode = input.ConsumeIntegralInRange<int32_t>(0, TriggerModeCount - 1);
    settings.Position = Positions[input.ConsumeIntegralInRange<int>(0, PositionCount - 1)];
    settings.Hysteresis = input.ConsumeIntegralInRange<int32_t>(0, HighestHysteresis);

    // Fuzzed chunk sizes, then the stream: fuzzed bytes, now and then
    // stretched to several sweeps.
    std::vector<size_t> sizes;
    size_t count = input.ConsumeIntegralInRange<size_t>(1, 24);
    for (size_t i = 0; i < count; ++i)
        sizes.push_back(input.ConsumeIntegralInRange<size_t>(1, 1500));
    std::vector<uint8_t> stream = input.ConsumeRemainingBytes<uint8_t>();
    if (stream.empty())
        return 0;
    // One chunk can hold no more than RxBuffer.
    if (stream.size() > static_cast<size_t>(RxBufferSize))
        stream.resize(static_cast<size_t>(RxBufferSize));
    if (stream.size() < 64 && stream[0] >= 0xC0) {
        std::vector<uint8_t> pattern = stream;
        stream.resize(3500);
        for (size_t i = 0; i < stream.size(); ++i)
            stream[i] = pattern[i % pattern.size()];
    }

    // The fuzzed sizes cut the stream; the last chunk takes what is left.
    std::vector<size_t> cuts;
    size_t at = 0;
    for (size_t i = 0; at < stream.size(); i = (i + 1) % sizes.size()) {
        size_t cut = std::min(sizes[i], stream.size() - at);
        cuts.push_back(cut);
        at += cut;
    }

    Outcome whole = Run(trigger, settings, stream, {stream.size()});
    Outcome pieces = Run(trigger, settings, stream, cuts);
    FUZZ_CHECK(Same(whole, pieces));
    if (stream.size() <= 2500) {
        Outcome bytes = Run(trigger, settings, stream, {});
        FUZZ_CHECK(Same(whole, bytes));
    }
    return 0;
}

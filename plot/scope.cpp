// The oscilloscope mode: every byte of a chunk is a sample, drawn in triggered
// sweeps by ScopeStep; the throughput figures are written once a second. The
// trigger follows the settings record: the rule of the controls (a sample
// equal to the threshold, the next one larger) or a crossing edge with noise
// rejection; Normal, Auto or Einzeln; the sweep starting with the samples
// before its trigger for a trigger position.
#include "plot/plot.h"

#include "app/app.h"
#include "app/settings.h"
#include "plot/measure.h"
#include "plot/trigger.h"

#include <algorithm>
#include <utility>

namespace {

// TriggerCombo as the trigger test reads it. No window event is taken while a
// chunk is handled, so the text cannot change within a chunk and one reading
// serves every test of it.
struct TriggerSetting {
    bool read;
    bool off;
    int32_t threshold;
};

void ReadTriggerSetting(TriggerSetting& setting) {
    if (setting.read)
        return;
    const Text text = ControlText(TriggerCombo);
    setting.read = true;
    setting.off = text == TriggerOffText;
    setting.threshold = ThresholdOf(text);
}

// What one chunk's samples share: the settings, read once, and the time.
struct ChunkContext {
    TriggerSetting setting;
    bool paused;
    uint32_t now;
    int32_t edge;
    int32_t mode;
    int32_t hysteresis;
    int32_t preColumns;
};

// Arms the trigger when the byte after the candidate, which equalled
// Threshold, is larger; the sweep then begins with the samples before it.
void SettleEdge(uint8_t next) {
    App.NextSampleText = IntText(next);
    if (TextValue(App.NextSampleText) > App.Threshold) {
        App.TriggerArmed = 1;
        Trigger.ReplayDue = 1;
        Trigger.SweepKind = SweepTriggered;
    }
}

// Auto: no trigger has come for AutoWait ms since the last sweep ended.
bool AutoDue(const ChunkContext& context) {
    return context.mode == TriggerAuto && context.now - Trigger.WaitTimer >= AutoWait;
}

// The trigger test on the sample at position p of a chunk of count bytes,
// by the rule of the controls: the sample equals the threshold and the next
// one is larger.
void TestTrigger(int32_t v, uint32_t p, uint32_t count, ChunkContext& context) {
    TriggerSetting& setting = context.setting;
    ReadTriggerSetting(setting);
    App.TriggerArmed = 0;
    Trigger.ReplayDue = 0;
    App.Threshold = setting.threshold;
    if (v == App.Threshold) {
        if (p + 1 < count) {
            SettleEdge(App.RxBuffer[p + 1]);
        } else {
            // The byte after it has not been received yet.
            App.TriggerPending = 1;
        }
    }
    if (setting.off) {
        App.TriggerArmed = 1;
        App.TriggerPending = 0;
        Trigger.ReplayDue = 0;
        Trigger.SweepKind = SweepFree;
    } else if (App.TriggerArmed == 0 && App.TriggerPending == 0 && AutoDue(context)) {
        App.TriggerArmed = 1;
        Trigger.SweepKind = SweepUntriggered;
    }
}

// Keeps the sample for the trigger position.
void Remember(uint8_t v) {
    Trigger.History[static_cast<size_t>(Trigger.HistoryNext)] = v;
    Trigger.HistoryNext = Trigger.HistoryNext + 1 == HistoryLength ? 0 : Trigger.HistoryNext + 1;
    if (Trigger.HistoryCount < HistoryLength)
        Trigger.HistoryCount = Trigger.HistoryCount + 1;
}

// Whether v is a crossing of the threshold by the edge's rule, with the
// noise rejection: after a crossing, the next one fires only once the signal
// has been hysteresis steps (at least one) on the near side of the
// threshold. Every sample moves the state, drawn or not.
bool Crossed(int32_t v, ChunkContext& context) {
    ReadTriggerSetting(context.setting);
    const int64_t level = context.setting.threshold;
    const int64_t margin = context.hysteresis > 0 ? context.hysteresis : 1;
    bool crossed = false;
    if (context.edge == EdgeRising) {
        crossed = Trigger.Ready == 1 && v >= level;
        if (crossed)
            Trigger.Ready = 0;
        if (v <= level - margin)
            Trigger.Ready = 1;
    } else {
        crossed = Trigger.Ready == 1 && v <= level;
        if (crossed)
            Trigger.Ready = 0;
        if (v >= level + margin)
            Trigger.Ready = 1;
    }
    return crossed;
}

// Draws one sample of the sweep, keeping it with the sweep's samples.
void DrawStep(int32_t v) {
    Trigger.SweepSamples[static_cast<size_t>(Steps.ScopeX)] = static_cast<uint8_t>(v);
    Trigger.SweepCount = Steps.ScopeX + 1;
    App.SweepPos = ScopeStep(v);
}

// Whether the history holds the samples that came before the one about to
// start a sweep at the trigger position (the newest in it is that sample).
bool HistoryHolds(const ChunkContext& context) {
    return Trigger.HistoryCount - 1 >= context.preColumns;
}

// Draws those samples, from the sweep's column 0 on.
void ReplayHistory(const ChunkContext& context) {
    const int32_t pre = context.preColumns;
    int32_t at = Trigger.HistoryNext - 1 - pre;
    if (at < 0)
        at += HistoryLength;
    for (int32_t i = 0; i < pre; ++i) {
        DrawStep(Trigger.History[static_cast<size_t>(at)]);
        at = at + 1 == HistoryLength ? 0 : at + 1;
    }
}

// A sweep starts: Einzeln takes a sweep that a trigger started
// (or any, with the trigger off) to hold it when it ends.
void BeginSweep(ChunkContext& context) {
    Trigger.SingleTaken = 0;
    if (context.mode != TriggerSingle || Trigger.SingleHeld != 0)
        return;
    ReadTriggerSetting(context.setting);
    if (Trigger.SweepKind == SweepTriggered || context.setting.off)
        Trigger.SingleTaken = 1;
}

// After ScopeStep: a sweep that ended is the one shown; Einzeln holds it.
void EndSweepIfDone(ChunkContext& context) {
    if (App.SweepPos != 0)
        return;
    Trigger.ShownKind = Trigger.SweepKind;
    Trigger.WaitTimer = context.now;
    std::swap(Trigger.SweepSamples, Trigger.ShownSamples);
    Trigger.ShownCount = Trigger.SweepCount;
    Trigger.SweepCount = 0;
    if (Trigger.SingleTaken == 1) {
        Trigger.SingleTaken = 0;
        Trigger.SingleHeld = 1;
        SetControlState(PauseButton, 1);
        context.paused = true;
    }
}

// Draws the sample; a sweep that starts with it first gets the samples
// before it when a trigger started it.
void DrawSample(int32_t v, bool replay, ChunkContext& context) {
    if (App.SweepPos == 0) {
        BeginSweep(context);
        if (replay)
            ReplayHistory(context);
    }
    DrawStep(v);
    EndSweepIfDone(context);
}

// One sample by the rule of the controls ("genau").
void HandleExactSample(int32_t v, uint32_t p, uint32_t count, ChunkContext& context) {
    if (!context.paused && App.TriggerArmed == 1) {
        const bool replay = Trigger.ReplayDue == 1 && App.SweepPos == 0;
        Trigger.ReplayDue = 0;
        if (replay && !HistoryHolds(context))
            App.TriggerArmed = 0; // too early after start-up: wait for the next trigger
        else
            DrawSample(v, replay, context);
    }
    if (App.SweepPos == 0)
        TestTrigger(v, p, count, context);
}

// One sample by a crossing edge: the sample that crosses starts the sweep.
void HandleCrossingSample(int32_t v, ChunkContext& context) {
    const bool crossed = Crossed(v, context);
    bool replay = false;
    if (App.SweepPos == 0 && App.TriggerArmed == 0 && !context.paused) {
        if (crossed && HistoryHolds(context)) {
            Trigger.SweepKind = SweepTriggered;
            App.TriggerArmed = 1;
            replay = true;
        } else if (AutoDue(context)) {
            Trigger.SweepKind = SweepUntriggered;
            App.TriggerArmed = 1;
        }
    }
    if (!context.paused && App.TriggerArmed == 1) {
        DrawSample(v, replay, context);
        if (App.SweepPos == 0) {
            // The next sweep waits for a crossing, unless the trigger is off.
            App.TriggerArmed = context.setting.off ? 1 : 0;
            Trigger.SweepKind = SweepFree;
        }
    }
}

} // namespace

void UpdateScopeFigures() {
    ShowFigures(IntText(static_cast<int64_t>(App.ByteTotal) / 1000) + u" FPS", App.ByteTotal);
    App.StatsTimer = TickCount();
    App.ByteTotal = 0;
}

void CheckModeChange() {
    Text mode = ControlText(ModeCombo);
    if (mode != App.LastModeText) {
        App.LastModeText = std::move(mode);
        ForgetHistory();
        PlotStep(-1, PlotReset);
    }
}

void HandleScopeChunk() {
    // A chunk never reaches beyond RxBuffer; without a byte there is nothing
    // to handle.
    const uint32_t count = std::min(App.AvailableCount, static_cast<uint32_t>(App.RxBuffer.size()));
    if (count == 0)
        return;
    App.ByteTotal = static_cast<int32_t>(static_cast<uint32_t>(App.ByteTotal) + count);
    if (FiguresDue(App.StatsTimer))
        UpdateScopeFigures();
    CheckModeChange();
    const uint8_t* const chunk = App.RxBuffer.data();
    ChunkContext context{{false, false, 0}, false, 0, 0, 0, 0, 0};
    // Like the trigger text, the pause toggle cannot change within a chunk
    // but by a single sweep held here.
    context.paused = ControlState(PauseButton) != 0;
    context.now = TickCount();
    context.edge = Settings.Edge;
    context.mode = Settings.TriggerMode;
    context.hysteresis = Settings.Hysteresis;
    context.preColumns = PreTriggerColumns();
    // A held single sweep whose pause toggle was released is over: the next
    // triggered sweep is taken.
    if (Trigger.SingleHeld == 1 && !context.paused)
        Trigger.SingleHeld = 0;
    if (context.edge != EdgeExact) {
        ReadTriggerSetting(context.setting);
        App.TriggerPending = 0;
        // The trigger turned off between sweeps: they follow one another.
        if (context.setting.off && App.SweepPos == 0)
            App.TriggerArmed = 1;
    }
    if (App.TriggerPending == 1) {
        App.TriggerPending = 0;
        SettleEdge(chunk[0]);
    }
    for (uint32_t p = 0; p < count; ++p) {
        App.SampleByte = chunk[p];
        WriteIntText(App.SampleText, App.SampleByte);
        const int32_t v = static_cast<int32_t>(TextValue(App.SampleText));
        Remember(App.SampleByte);
        if (context.edge == EdgeExact)
            HandleExactSample(v, p, count, context);
        else
            HandleCrossingSample(v, context);
    }
    if (MeasuringWanted())
        MeasureSamples(chunk, count, context.now);
    else
        CountStreamRate(count, context.now);
}

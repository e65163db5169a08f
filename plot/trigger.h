// The oscilloscope mode's trigger beyond the threshold test of the controls:
// edges found by crossing, with noise rejection; sweeps that start without a
// trigger after a while (Auto) or a single one held (Einzeln); and a trigger
// position, the sweep beginning with the samples that came before its
// trigger. It follows the settings record (app/settings.h); with its start
// values the mode runs exactly as the controls alone make it.
#pragma once

#include "app/toolkit/toolkit.h"
#include "plot/plot.h"

#include <cstdint>
#include <vector>

// Milliseconds without a trigger after which Auto starts a sweep of its own:
// a signal of 2 Hz or more still triggers every sweep.
const uint32_t AutoWait = 500;
// Samples kept for the trigger position: one sweep's worth.
const int32_t HistoryLength = SweepColumns;

// How a sweep started.
const int32_t SweepFree = 0;        // without waiting: the trigger "aus", or the first sweep
const int32_t SweepTriggered = 1;   // at a trigger
const int32_t SweepUntriggered = 2; // by Auto, no trigger having come

struct TriggerState {
    // 1 once the signal has been far enough on the near side of the threshold
    // (below threshold - hysteresis for a rising edge, above threshold +
    // hysteresis for a falling one) for the next crossing to fire.
    int32_t Ready = 0;
    // TickCount when the wait for a trigger began (Auto).
    uint32_t WaitTimer = 0;
    // 1: the sweep about to start begins with the samples before it.
    int32_t ReplayDue = 0;
    int32_t SweepKind = SweepFree; // the sweep being drawn
    int32_t ShownKind = SweepFree; // the sweep last handed over
    // Einzeln: 1 while the sweep being drawn is the one to hold; 1 while it
    // is held (the pause toggle down).
    int32_t SingleTaken = 0;
    int32_t SingleHeld = 0;
    // The last HistoryLength samples, a ring; HistoryCount of them are valid.
    std::vector<uint8_t> History;
    int32_t HistoryNext = 0;
    int32_t HistoryCount = 0;
    // The samples of the sweep being drawn, column by column (SweepCount of
    // them), and those of the sweep last handed over (ShownCount): what the
    // measurements of the sweep on screen read.
    std::vector<uint8_t> SweepSamples;
    int32_t SweepCount = 0;
    std::vector<uint8_t> ShownSamples;
    int32_t ShownCount = 0;
};

extern TriggerState Trigger;

// The threshold a text of TriggerCombo stands for: the low 32 bits of its
// value ("aus" and other texts without digits read as 0).
int32_t ThresholdOf(const Text& text);

// Back to the state at start-up.
void ResetTrigger();
// The stream broke off (a new link, another mode and back): the samples kept
// for the trigger position are no longer the ones before the next trigger.
void ForgetHistory();
// The columns of a sweep that show samples before its trigger.
int32_t PreTriggerColumns();
// Einzeln: lets the next triggered sweep be taken, releasing the pause toggle
// that held the last one.
void ArmSingle();

// The plot modes of ModeCombo, each with everything the program decides by
// it: the handler that takes its chunks, the plot interval, the figures, the
// fixed labels, the delay after a chunk and whether the trigger applies. The
// window, the control rules, the link's hand-over, the timed modes and the
// Linux command line all read this one table.
#pragma once

#include "app/toolkit/toolkit.h"

#include <cstdint>

// The handler that takes a mode's chunks.
const int32_t ScopeHandler = 0; // HandleScopeChunk: every byte, triggered sweeps
const int32_t PlotHandler = 1;  // HandlePlotChunk: the first byte of a chunk

struct PlotMode {
    // As ModeCombo shows it; compared as a whole text, case-sensitive.
    const char16_t* text;
    int32_t handler;
    // TriggerCombo is enabled while the mode is chosen.
    bool trigger;
    // The plot handler's modes only: the least time since StatsTimer for a
    // plot (0: no test, StatsTimer untouched), PlotStep's kind (PlotWithStats
    // or PlotOnly), the Delay after every chunk (0: none), and the fixed
    // labels of fields 0, 1 and 2, or none: PlotStep writes its figures.
    int32_t interval;
    int32_t kind;
    int32_t delay;
    const char16_t* labels[3];
};

// In the order of ModeCombo's items, which is also the order in which a text
// is looked up; the first, "Oszilloskop", is chosen at start-up.
const int ModeCount = 8;
const int StartMode = 0;
extern const PlotMode PlotModes[ModeCount];

// The first mode whose text equals text exactly; nullptr if none.
const PlotMode* FindPlotMode(const Text& text);
// True when the text names a mode of the given handler.
bool ModeHasHandler(const Text& text, int32_t handler);
// True when the text names a mode the trigger applies to.
bool TriggerApplies(const Text& text);

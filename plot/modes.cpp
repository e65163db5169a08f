// The table of the plot modes.
#include "plot/modes.h"

#include "plot/plot.h"

// "Plot (0.01s)" plots only after more than 10 ms, the other timed modes once
// their interval has passed. The oscilloscope writes its own figures once a
// second and takes no delay.
// clang-format off
const PlotMode PlotModes[ModeCount] = {
    {u"Oszilloskop",    ScopeHandler, true,  0,    PlotWithStats, 0,  {}},
    {u"schneller Plot", PlotHandler,  false, 0,    PlotWithStats, 0,  {}},
    {u"Plot (0.01s)",   PlotHandler,  false, 11,   PlotWithStats, 2,  {}},
    {u"Plot (0.1s)",    PlotHandler,  false, 100,  PlotOnly,      2,
     {u"100 s/FPS", u"1,6 min/FPS", u"5.0 s/DIV"}},
    {u"Plot (0.5s)",    PlotHandler,  false, 500,  PlotOnly,      4,
     {u"500 s/FPS", u"8,3 min/FPS", u"25 s/DIV"}},
    {u"Plot (1.0s)",    PlotHandler,  false, 1000, PlotOnly,      10,
     {u"1000 s/FPS", u"16,6 min/FPS", u"50 s/DIV"}},
    {u"Plot (2.0s)",    PlotHandler,  false, 2000, PlotOnly,      20,
     {u"2000 s/FPS", u"33,3 min/FPS", u"100 s/DIV"}},
    {u"Plot (5.0s)",    PlotHandler,  false, 5000, PlotOnly,      50,
     {u"5000 s/FPS", u"83,3 min/FPS", u"250 s/DIV"}},
};
// clang-format on

const PlotMode* FindPlotMode(const Text& text) {
    for (const PlotMode& mode : PlotModes)
        if (text == mode.text)
            return &mode;
    return nullptr;
}

bool ModeHasHandler(const Text& text, int32_t handler) {
    const PlotMode* mode = FindPlotMode(text);
    return mode != nullptr && mode->handler == handler;
}

bool TriggerApplies(const Text& text) {
    const PlotMode* mode = FindPlotMode(text);
    return mode != nullptr && mode->trigger;
}

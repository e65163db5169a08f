// The fast and timed modes: each chunk gives at most one sample, its first
// byte, drawn by PlotStep; the timed modes plot at most one an interval and
// sleep after every chunk.
#include "plot/plot.h"

#include "app/app.h"
#include "plot/modes.h"

namespace {

bool IntervalPassed(const PlotMode& mode) {
    if (mode.interval == 0)
        return true;
    // The wrapped difference, read as signed.
    return static_cast<int32_t>(TickCount() - App.StatsTimer) >= mode.interval;
}

} // namespace

void HandlePlotChunk() {
    // The modes are tested in the table's order; the oscilloscope's text, or
    // one that names no mode, does nothing here.
    const PlotMode* const mode = FindPlotMode(ControlText(ModeCombo));
    // Only byte 0 of the chunk is used; without it there is nothing to plot.
    if (mode == nullptr || mode->handler != PlotHandler || App.AvailableCount == 0 ||
        App.RxBuffer.empty())
        return;
    CheckModeChange();
    App.SampleByte = App.RxBuffer[0];
    WriteIntText(App.SampleText, App.SampleByte);
    const int32_t v = static_cast<int32_t>(TextValue(App.SampleText));
    if (ControlState(PauseButton) == 0 && IntervalPassed(*mode)) {
        PlotStep(v, mode->kind);
        if (mode->interval != 0)
            App.StatsTimer = TickCount();
        if (mode->labels[0] != nullptr) {
            StatusText(FrameRateField, mode->labels[0], StatusCentred);
            StatusText(SampleRateField, mode->labels[1], StatusCentred);
            StatusText(TimeBaseField, mode->labels[2], StatusCentred);
            StatusProgress(LoadBarField, 0, 0, 10);
        }
    }
    if (mode->delay != 0)
        Delay(mode->delay);
}

// Start-up, the main loop and shutdown, and the program-wide record.
#include "app/app.h"

#include "app/settings.h"
#include "app/version.h"
#include "info/info.h"
#include "plot/measure.h"
#include "plot/plot.h"
#include "plot/trigger.h"
#include "serial/port.h"
#include "serial/serial.h"

const char16_t* const WindowTitle = u"Kurvomat - " KURVOMAT_VERSION;

AppState App;

void StartUp() {
    App = AppState();
    Settings = SettingsRecord();
    ResetPlotSteps();
    ResetTrigger();
    ResetMeasuring();
    InitToolkit();
    App.PortList.clear();
    BuildMainWindow();
    FindPorts();
    FillPortCombo();
    SetUpCanvas();
    App.RxBuffer.assign(RxBufferSize, 0);
    App.Connected = 0;
    App.TriggerArmed = 1;
    App.LastModeText.clear();
    App.StatsTimer = TickCount();
    App.RefreshTimer = TickCount();
    App.ByteTotal = 0;
}

bool RunPass() {
    ApplyControlRules();
    IdleRefresh();
    UpdateLink();
    PollLink();
    ShowInformation();
    int event = PollEvent();
    if (event == CloseRequest)
        return false;
    if (event == 0)
        RestWhileQuiet();
    return true;
}

// ---- resting while the line is quiet ------------------------------------------

namespace {

// The longest rest with nothing else due.
const int32_t LongestRest = 1000;

} // namespace

void RestWhileQuiet() {
    if (App.Connected != 1 || App.AvailableCount != 0)
        return;
    int32_t limit = LongestRest;
    int32_t refresh = IdleRefreshDueIn();
    if (refresh >= 0 && refresh < limit)
        limit = refresh;
    WaitForInput(limit);
}

void ShutDown() {
    if (App.Connected == 1) {
        WatchInput(-1);
        ClosePort();
    }
    App.PortList = std::vector<int32_t>();
    ReleaseWindow(MainWindow);
    FreePictures();
    App.RxBuffer = std::vector<uint8_t>();
    ReleaseToolkit();
}

int RunUntilClosed() {
    while (RunPass()) {
    }
    ShutDown();
    return 0;
}

int RunProgram() {
    StartUp();
    return RunUntilClosed();
}

// The serial link: follows ConnectButton, and on every pass while connected
// takes the waiting bytes in one read into RxBuffer and hands them to the plot
// mode shown in ModeCombo.
#include "serial/serial.h"

#include "app/app.h"
#include "plot/modes.h"
#include "plot/plot.h"
#include "plot/trigger.h"
#include "serial/port.h"
#include "serial/recording.h"

#include <algorithm>
#include <cstdio>

namespace {

const char16_t* const OpenFailureTitle = u"Verbindung fehlgeschlagen";
const char16_t* const RecordingTitle = u"Aufnahme öffnen";

// Closes the port and shows the status bar at rest.
void CloseLink() {
    WatchInput(-1);
    ClosePort();
    App.Connected = 0;
    ApplyIdleStatus();
}

// Tells the user why the port did not open, in a message box and on standard
// error, where the platform says why; a failed open is silent otherwise.
void ReportOpenFailure() {
    Text why = LastOpenFailure();
    if (why.empty())
        return;
    std::fprintf(stderr, "%s\n", Utf8FromText(why).c_str());
    ShowMessage(OpenFailureTitle, why);
}

} // namespace

void UpdateLink() {
    int button = ControlState(ConnectButton);
    if (button == 1 && App.Connected == 0) {
        App.PortName = ControlText(PortCombo);
        App.LinkBaud = TextValue32(ControlText(BaudCombo));
        App.OpenResult = OpenPort(App.PortName, App.LinkBaud);
        if (App.OpenResult != 0) {
            App.Connected = 1;
            ForgetHistory();
            // A rest of the loop ends as soon as the port has input.
            WatchInput(PortDescriptor());
        } else {
            SetControlState(ConnectButton, 0);
            ReportOpenFailure();
        }
    } else if (button == 0 && App.Connected == 1) {
        CloseLink();
    }
}

void PollLink() {
    if (App.Connected == 1) {
        uint32_t waiting = WaitingBytes();
        if (waiting != PortLost) {
            App.AvailableCount = waiting;
            if (waiting == 0)
                return;
            // A read asks for no more than RxBuffer holds; the rest stays
            // queued in the driver for the next pass.
            uint32_t room =
                static_cast<uint32_t>(std::min<size_t>(App.RxBuffer.size(), RxBufferSize));
            uint32_t count = std::min(waiting, room);
            // Only the bytes actually read form the chunk.
            App.AvailableCount = ReadPort(App.RxBuffer.data(), count);
            if (App.AvailableCount == 0)
                return;
            if (ModeHasHandler(ControlText(ModeCombo), ScopeHandler))
                HandleScopeChunk();
            else
                HandlePlotChunk();
            return;
        }
        // The port can no longer be asked (device gone): close the link rather
        // than poll a dead handle, and bring the button up.
        App.AvailableCount = 0;
        CloseLink();
        SetControlState(ConnectButton, 0);
    }
    Delay(3);
}

void PlayRecording(const Text& path) {
    const int32_t baud = TextValue32(ControlText(BaudCombo));
    Recording recording;
    Text problem;
    if (!ReadRecording(Utf8FromText(path), baud, &recording, &problem)) {
        ShowMessage(RecordingTitle, problem);
        return;
    }
    recording = Recording();
    SetControlState(ConnectButton, 0);
    UpdateLink();
    SetControlText(PortCombo, path);
    SetControlState(ConnectButton, 1);
    UpdateLink();
}

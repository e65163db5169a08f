// Port discovery on Linux: the serial devices found, offered in PortCombo by
// their short names (ttyACM0, pts/3 for /dev/pts/3: serial/port_name.h), each
// shown in the open list by its whole path and what the system tells of it
// ("/dev/ttyACM0 – Arduino Uno"). The list is read again each time the user
// opens it, so a board plugged in or started later is offered and one that
// went away is not; the text in the box stays as it was. A name the user
// types is opened as serial/port_name.h says.
#include "serial/serial.h"

#include "app/app.h"
#include "serial/device_list.h"
#include "serial/port_name.h"

#include <string>
#include <vector>

namespace {

const char* const SystemRoot = "/";

// The device paths found by the last scan, in the order offered.
std::vector<std::string> DevicePaths;

// One item a device; the box's text is left alone.
void OfferDevices() {
    ClearItems(PortCombo);
    for (size_t i = 0; i < DevicePaths.size(); ++i) {
        const std::string& path = DevicePaths[i];
        std::string about = DescribeSerialDevice(SystemRoot, path);
        AddItem(PortCombo, TextFromUtf8(PortNameForDevice(path)));
        SetItemDescription(PortCombo, int(i),
                           TextFromUtf8(about.empty() ? path : path + " – " + about));
    }
}

// Lists the serial devices of the system into DevicePaths.
void ReadDeviceList() {
    DevicePaths = ListSerialDevices(SystemRoot);
}

// Called just before PortCombo's list opens.
void RefreshPortCombo() {
    ReadDeviceList();
    OfferDevices();
}

} // namespace

void FindPorts() {
    ReadDeviceList();
}

void FillPortCombo() {
    OfferDevices();
    SetControlState(PortCombo, 0);
    SetListRefresher(PortCombo, RefreshPortCombo);
}

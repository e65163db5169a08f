// The serial operations over an in-memory port: devices by name, a receive
// queue filled by the test, and switches for the failures a driver can show.
#include "tests/support/fakes/fake_serial.h"

#include "serial/line_health.h"
#include "serial/port.h"

#include <algorithm>
#include <deque>

namespace {

std::vector<Text> Devices;
std::vector<Text> BusyDevices;
std::deque<int> OpenScript;
std::deque<uint8_t> Received;
bool StatusFails = false;
bool ReadsFail = false;
int ReadLimit = -1;
Text FailureLine;
Text LastFailure;
bool HealthCounted = false;
int64_t HealthCounts[3] = {0, 0, 0}; // framing, parity, overrun
fake::PortRecord PortLog;

bool Listed(const std::vector<Text>& list, const Text& name) {
    return std::find(list.begin(), list.end(), name) != list.end();
}

} // namespace

namespace fake {

void ResetPort() {
    Devices.clear();
    BusyDevices.clear();
    OpenScript.clear();
    Received.clear();
    StatusFails = false;
    ReadsFail = false;
    ReadLimit = -1;
    FailureLine.clear();
    LastFailure.clear();
    SetLineHealth(false);
    PortLog = PortRecord();
}

void AddDevice(const Text& name) {
    Devices.push_back(name);
}
void AddBusyDevice(const Text& name) {
    BusyDevices.push_back(name);
}
void ScriptOpenResults(const std::vector<int>& results) {
    OpenScript.insert(OpenScript.end(), results.begin(), results.end());
}
void QueueBytes(const std::vector<uint8_t>& bytes) {
    Received.insert(Received.end(), bytes.begin(), bytes.end());
}
size_t QueuedBytes() {
    return Received.size();
}
void FailStatus(bool fail) {
    StatusFails = fail;
}
void LimitReads(int limit) {
    ReadLimit = limit;
}
void FailReads(bool fail) {
    ReadsFail = fail;
}
void SetOpenFailure(const Text& line) {
    FailureLine = line;
}
void SetLineHealth(bool counted, int64_t framing, int64_t parity, int64_t overrun) {
    HealthCounted = counted;
    HealthCounts[0] = framing;
    HealthCounts[1] = parity;
    HealthCounts[2] = overrun;
}
const PortRecord& Port() {
    return PortLog;
}

} // namespace fake

int OpenPort(const Text& name, int32_t baud) {
    ++PortLog.openCalls;
    PortLog.openName = name;
    PortLog.openBaud = baud;
    if (PortLog.open)
        PortLog.openWhileOpen = true;
    int result;
    if (!OpenScript.empty()) {
        result = OpenScript.front();
        OpenScript.pop_front();
    } else {
        result = (Listed(Devices, name) && !Listed(BusyDevices, name)) ? 1 : 0;
    }
    if (result != 0)
        PortLog.open = true;
    LastFailure = result != 0 ? Text() : FailureLine;
    return result;
}

Text LastOpenFailure() {
    return LastFailure;
}

void ClosePort() {
    ++PortLog.closeCalls;
    PortLog.open = false;
}

uint32_t WaitingBytes() {
    ++PortLog.waitingCalls;
    if (!PortLog.open)
        return 0;
    if (StatusFails)
        return PortLost;
    return static_cast<uint32_t>(Received.size());
}

uint32_t ReadPort(uint8_t* buffer, uint32_t count) {
    ++PortLog.readCalls;
    PortLog.readCounts.push_back(count);
    if (!PortLog.open) {
        PortLog.useWhileClosed = true;
        return 0;
    }
    if (ReadsFail)
        return 0;
    size_t n = std::min<size_t>(count, Received.size());
    if (ReadLimit >= 0)
        n = std::min<size_t>(n, static_cast<size_t>(ReadLimit));
    std::copy(Received.begin(), Received.begin() + static_cast<std::ptrdiff_t>(n), buffer);
    Received.erase(Received.begin(), Received.begin() + static_cast<std::ptrdiff_t>(n));
    return static_cast<uint32_t>(n);
}

// Any number stands for the descriptor while the port is open.
int PortDescriptor() {
    return PortLog.open ? fake::FakeDescriptor : -1;
}

bool LineErrorCounts(int64_t* framing, int64_t* parity, int64_t* overrun) {
    if (PortLog.open)
        PortLog.healthReads += 1;
    if (!PortLog.open || !HealthCounted)
        return false;
    *framing = HealthCounts[0];
    *parity = HealthCounts[1];
    *overrun = HealthCounts[2];
    return true;
}

void HoldPlayback(bool hold) {
    PortLog.held = hold;
}

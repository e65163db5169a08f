// Everything a test program keeps between tests that the program's start-up
// does not clear, put back as on a machine that has just started: the
// headless toolkit with its clock, the fake registry and serial port.
#pragma once

#include "tests/support/fakes/fake_serial.h"
#include "tests/support/toolkit/headless.h"

inline void ResetFreshMachine() {
    headless::Reset();
    fake::ResetRegistry();
    fake::ResetPort();
}

// A serial port the registry lists and the driver can open.
inline void AddWorkingPort(const char16_t* valueName, const char16_t* port) {
    fake::AddStringValue(valueName, port);
    fake::AddDevice(port);
}

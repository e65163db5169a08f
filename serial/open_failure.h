// Why a serial port does not open on Linux, and the line that tells the user.
#pragma once

#include "app/toolkit/toolkit.h"

#include <cstdint>
#include <string>

enum class OpenFailure {
    None,         // the port opened
    NoName,       // the box was empty
    Missing,      // no such device
    NoPermission, // the user may not open it
    Taken,        // another program has taken it for itself
    NotSerial,    // it exists but is no serial device
    BadRate,      // the driver refuses the baud rate
    Other,        // any other error of the system
};

// The failure an errno of open() or of the terminal calls stands for.
OpenFailure OpenFailureFromErrno(int error);

// One German line naming the device and the reason, with what the user can
// do about it; error is the errno behind OpenFailure::Other, given by its
// number and name (EIO).
Text OpenFailureText(OpenFailure failure, const std::string& device, int32_t baud, int error);

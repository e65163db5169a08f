// The line's health: the errors the serial driver counted on the open link
// since it opened, shown with the measurements.
//
// Back ends, chosen by the build: line_health_linux.cpp (the driver's
// counters, TIOCGICOUNT) or tests/support/fakes/fake_port.cpp (counts a test
// sets). The Windows program never asks.
#pragma once

#include <cstdint>

// The framing, parity and overrun errors since the link opened; overrun
// counts the receiver's overruns and the driver's buffer overruns together.
// False where the driver keeps no counts (a pseudo-terminal) or no link is
// open; the counts are then left as they are.
bool LineErrorCounts(int64_t* framing, int64_t* parity, int64_t* overrun);

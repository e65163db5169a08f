// The Linux side of the line's health (serial/line_health.h): the driver's
// counters taken when the port opens, and the counts since then worked out
// from them.
#pragma once

#include <linux/serial.h>

#include <cstdint>

struct LineCounts {
    int64_t Framing = 0;
    int64_t Parity = 0;
    int64_t Overrun = 0; // the receiver's overruns and the buffer overruns
};

// The errors counted between atOpen and now. The driver's counters are 32
// bits and wrap; a count that went round once still comes out right.
LineCounts CountsSince(const serial_icounter_struct& atOpen, const serial_icounter_struct& now);

// Called by OpenPort with the new port's descriptor: keeps the driver's
// counters as the base of LineErrorCounts, or notes that it has none (as
// ClosePort does with -1).
void KeepCountsAtOpen(int descriptor);

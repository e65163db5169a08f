// The line's health on Linux: the serial driver's error counters
// (TIOCGICOUNT) on the open port, less those it held when the port opened.
// Pseudo-terminals and drivers without counters refuse the request.
#include "serial/line_counts_linux.h"
#include "serial/line_health.h"
#include "serial/port.h"

#include <sys/ioctl.h>

namespace {

// The counters when the port on BaseDescriptor opened; HaveBase false where
// the driver has none.
serial_icounter_struct Base;
bool HaveBase = false;
int BaseDescriptor = -1;

int64_t Rise(int atOpen, int now) {
    return static_cast<int64_t>(static_cast<uint32_t>(now) - static_cast<uint32_t>(atOpen));
}

} // namespace

LineCounts CountsSince(const serial_icounter_struct& atOpen, const serial_icounter_struct& now) {
    LineCounts counts;
    counts.Framing = Rise(atOpen.frame, now.frame);
    counts.Parity = Rise(atOpen.parity, now.parity);
    counts.Overrun = Rise(atOpen.overrun, now.overrun) + Rise(atOpen.buf_overrun, now.buf_overrun);
    return counts;
}

void KeepCountsAtOpen(int descriptor) {
    Base = serial_icounter_struct();
    HaveBase = ioctl(descriptor, TIOCGICOUNT, &Base) == 0;
    BaseDescriptor = descriptor;
}

bool LineErrorCounts(int64_t* framing, int64_t* parity, int64_t* overrun) {
    const int descriptor = PortDescriptor();
    if (descriptor < 0 || !HaveBase || descriptor != BaseDescriptor)
        return false;
    serial_icounter_struct now = serial_icounter_struct();
    if (ioctl(descriptor, TIOCGICOUNT, &now) != 0)
        return false;
    const LineCounts counts = CountsSince(Base, now);
    *framing = counts.Framing;
    *parity = counts.Parity;
    *overrun = counts.Overrun;
    return true;
}

// The four serial operations on Linux, over a tty device and its termios
// settings (the termios2 interface, which takes any baud rate).
//
// The port is opened without blocking and stays so: a read takes what is
// queued and never waits. The line is raw 8N1 with the receiver on and the
// modem lines ignored (CLOCAL); RTS is switched off and CTS is not monitored;
// DTR and input flow control (IXOFF) stay as the driver has them. XON/XOFF
// on output (IXON, IXANY) is switched off: the terminal layer turns it on by
// default for every tty, and it would swallow every sample of 17 and 19.
//
// A port that another program merely has open (the other end of a pair of
// pseudo-terminals, a tool that watches the line) opens. A port another serial
// program has taken for itself does not: it holds an flock on the device, or
// has put the terminal into exclusive mode (TIOCEXCL), which refuses the open
// itself except to root and is checked after opening for that case. This
// program takes the port with an flock alone, which ends with the process, so
// a viewer that was killed leaves the port free for the next.
//
// The driver's error counters at the open are kept for the line's health
// (serial/line_health.h).
//
// A name without a leading "/" opens below /dev (serial/port_name.h). When the
// open fails, LastOpenFailure tells why in one line.
//
// A name that leads to a plain file opens it as a recording
// (serial/recording.h), played as if the port received it: WaitingBytes
// gives the bytes due by the time passed since the open (TickCount) at the
// recording's rate, less those read; the time stands still while the link
// holds the playback (the pause toggle). Its descriptor is a timer that
// ticks every PlaybackTick ms while bytes are still to come, so that a rest
// of the loop ends in time for them; at the end of the recording it stops,
// and the port stays open with nothing more to read.
#include "serial/port.h"

#include "serial/line_counts_linux.h"
#include "serial/open_failure.h"
#include "serial/playback.h"
#include "serial/port_name.h"
#include "serial/recording.h"

#include <asm/termbits.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/timerfd.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

int PortHandle = -1;
// Why the last OpenPort failed; empty after a success.
Text OpenFailureLine;

// ---- a recording played as the port ------------------------------------------

// The playback's timer ticks this often, in ms, while bytes are to come: at
// 921600 baud some 460 bytes a tick, as a live port's driver hands them.
const long PlaybackTick = 5;

struct PlaybackState {
    bool open = false;
    Recording recording;
    size_t read = 0;       // samples handed by ReadPort
    size_t due = 0;        // samples due by the time played
    uint64_t playedMs = 0; // time played, pauses left out
    uint32_t lastTick = 0; // TickCount when playedMs was last brought up to date
    bool held = false;
    bool ticking = false;
    int timer = -1;
};
PlaybackState Playback;

void SetTicking(bool on) {
    if (Playback.ticking == on)
        return;
    struct itimerspec period;
    std::memset(&period, 0, sizeof period);
    if (on) {
        period.it_value.tv_nsec = PlaybackTick * 1000000;
        period.it_interval.tv_nsec = PlaybackTick * 1000000;
    }
    timerfd_settime(Playback.timer, 0, &period, nullptr);
    Playback.ticking = on;
}

// Brings the time played and the samples due up to now.
void CatchUp() {
    const uint32_t now = TickCount();
    if (!Playback.held)
        Playback.playedMs += uint32_t(now - Playback.lastTick);
    Playback.lastTick = now;
    const uint64_t due = Playback.playedMs * Playback.recording.Rate / 1000;
    Playback.due = size_t(std::min<uint64_t>(due, Playback.recording.Count));
}

bool OpenPlayback(const std::string& path, int32_t baud) {
    Text problem;
    if (!ReadRecording(path, baud, &Playback.recording, &problem)) {
        OpenFailureLine = problem;
        return false;
    }
    Playback.timer = timerfd_create(CLOCK_MONOTONIC, TFD_NONBLOCK | TFD_CLOEXEC);
    if (Playback.timer < 0) {
        const int error = errno;
        OpenFailureLine = TextFromUtf8(path) +
                          u": kein Zeitgeber für die Wiedergabe (Systemfehler " + IntText(error) +
                          u").";
        Playback = PlaybackState();
        return false;
    }
    Playback.open = true;
    Playback.lastTick = TickCount();
    SetTicking(true);
    OpenFailureLine.clear();
    return true;
}

uint32_t WaitingInPlayback() {
    // The ticks that woke the loop are taken (one read takes them all), so
    // that the timer wakes it again only at the next one.
    uint64_t ticks = 0;
    [[maybe_unused]] const ssize_t taken = read(Playback.timer, &ticks, sizeof ticks);
    CatchUp();
    if (Playback.due >= Playback.recording.Count)
        SetTicking(false);
    return uint32_t(std::min<size_t>(Playback.due - Playback.read, PortLost - 1));
}

uint32_t ReadPlayback(uint8_t* buffer, uint32_t count) {
    const size_t n = std::min<size_t>(count, Playback.due - Playback.read);
    const uint8_t* samples = Playback.recording.Bytes.data() + Playback.recording.Start;
    std::memcpy(buffer, samples + Playback.read, n);
    Playback.read += n;
    return uint32_t(n);
}

// Raw 8N1 at the given rate; false if the device is no tty or refuses.
bool SetLine(int handle, int32_t baud) {
    struct termios2 line;
    if (ioctl(handle, TCGETS2, &line) != 0)
        return false;
    line.c_iflag &= ~tcflag_t(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR | ICRNL | IUCLC |
                              INPCK | IXON | IXANY | IMAXBEL);
    line.c_oflag &= ~tcflag_t(OPOST);
    line.c_lflag &= ~tcflag_t(ECHO | ECHOE | ECHOK | ECHONL | ICANON | ISIG | IEXTEN);
    line.c_cflag &=
        ~tcflag_t(CSIZE | PARENB | PARODD | CMSPAR | CSTOPB | CRTSCTS | CBAUD | (CBAUD << IBSHIFT));
    line.c_cflag |= CS8 | CREAD | CLOCAL | BOTHER;
    line.c_ispeed = speed_t(baud);
    line.c_ospeed = speed_t(baud);
    line.c_cc[VMIN] = 0;
    line.c_cc[VTIME] = 0;
    if (ioctl(handle, TCSETS2, &line) != 0)
        return false;
    // RTS off, after the settings: the driver raises it when a port opens or
    // its rate leaves 0. Pseudo-terminals have no modem lines.
    int rts = TIOCM_RTS;
    ioctl(handle, TIOCMBIC, &rts);
    return true;
}

// Makes an open device the port: a terminal, taken by no other program, the
// port locked for this one (flock), the line set. The failure, error set to
// the errno behind OpenFailure::Other.
OpenFailure SetUpPort(int handle, int32_t baud, int* error) {
    struct stat status;
    struct termios2 line;
    if (fstat(handle, &status) != 0 || !S_ISCHR(status.st_mode) ||
        ioctl(handle, TCGETS2, &line) != 0)
        return OpenFailure::NotSerial;
    if (baud <= 0)
        return OpenFailure::BadRate;
    if (flock(handle, LOCK_EX | LOCK_NB) != 0) {
        *error = errno;
        return *error == EWOULDBLOCK ? OpenFailure::Taken : OpenFailure::Other;
    }
    // Root opens a terminal in exclusive mode all the same.
    int exclusive = 0;
    if (ioctl(handle, TIOCGEXCL, &exclusive) == 0 && exclusive)
        return OpenFailure::Taken;
    if (!SetLine(handle, baud)) {
        *error = errno;
        return *error == EINVAL ? OpenFailure::BadRate : OpenFailure::Other;
    }
    return OpenFailure::None;
}

// Opens the device as the port; the failure, or None with the port held in
// PortHandle. error is the errno behind OpenFailure::Other.
OpenFailure OpenDevice(const std::string& device, int32_t baud, int* error) {
    *error = 0;
    if (device.empty())
        return OpenFailure::NoName;
    if (device.find('\0') != std::string::npos)
        return OpenFailure::Missing;
    int handle = open(device.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (handle < 0) {
        *error = errno;
        return OpenFailureFromErrno(*error);
    }
    OpenFailure failure = SetUpPort(handle, baud, error);
    if (failure != OpenFailure::None) {
        close(handle);
        return failure;
    }
    PortHandle = handle;
    KeepCountsAtOpen(handle);
    return OpenFailure::None;
}

} // namespace

int OpenPort(const Text& name, int32_t baud) {
    if (PortHandle >= 0 || Playback.open)
        return 0;
    const std::string device = DeviceForPortName(Utf8FromText(name));
    if (IsPlainFile(device))
        return OpenPlayback(device, baud) ? 1 : 0;
    int error = 0;
    OpenFailure failure = OpenDevice(device, baud, &error);
    OpenFailureLine = OpenFailureText(failure, device, baud, error);
    return failure == OpenFailure::None ? 1 : 0;
}

Text LastOpenFailure() {
    return OpenFailureLine;
}

void ClosePort() {
    if (Playback.open) {
        close(Playback.timer);
        Playback = PlaybackState();
    }
    if (PortHandle < 0)
        return;
    close(PortHandle);
    PortHandle = -1;
    // The counters were the closed device's; its descriptor's number may
    // come back for another file.
    KeepCountsAtOpen(-1);
}

uint32_t WaitingBytes() {
    if (Playback.open)
        return WaitingInPlayback();
    if (PortHandle < 0)
        return 0;
    int waiting = 0;
    if (ioctl(PortHandle, FIONREAD, &waiting) != 0 || waiting < 0)
        return PortLost;
    if (waiting == 0) {
        // A device that is gone (unplugged, or the other end of a
        // pseudo-terminal closed) reports a hang-up or an error.
        struct pollfd state = {PortHandle, POLLIN, 0};
        if (poll(&state, 1, 0) < 0 || (state.revents & (POLLHUP | POLLERR | POLLNVAL)))
            return PortLost;
    }
    return uint32_t(waiting);
}

uint32_t ReadPort(uint8_t* buffer, uint32_t count) {
    if (Playback.open && buffer)
        return ReadPlayback(buffer, count);
    if (PortHandle < 0 || !buffer)
        return 0;
    uint32_t total = 0;
    while (total < count) {
        ssize_t got = read(PortHandle, buffer + total, count - total);
        if (got > 0)
            total += uint32_t(got);
        else if (got < 0 && errno == EINTR)
            continue;
        else
            break; // nothing more queued, end of file or an error
    }
    return total;
}

int PortDescriptor() {
    return Playback.open ? Playback.timer : PortHandle;
}

void HoldPlayback(bool hold) {
    if (!Playback.open || hold == Playback.held)
        return;
    CatchUp();
    Playback.held = hold;
    SetTicking(!hold && Playback.due < Playback.recording.Count);
}

bool PlaybackRunning() {
    return Playback.open && !Playback.held && Playback.read < Playback.recording.Count;
}

int32_t PlaybackStepFloor() {
    if (!Playback.open)
        return 0;
    return int32_t((1000 + Playback.recording.Rate - 1) / Playback.recording.Rate);
}

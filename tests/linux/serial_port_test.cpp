// The four serial operations over termios, against real pseudo-terminals: the
// test holds the master end and plays the board, the program opens the other
// end by its path.
#include "serial/port.h"
#include "serial/recording.h"

#include "serial/line_counts_linux.h"
#include "serial/line_health.h"
#include "serial/open_failure.h"
#include "serial/port_name.h"

#include <gtest/gtest.h>

#include <asm/termbits.h>
#include <fcntl.h>
#include <grp.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <string>
#include <vector>

namespace {

class Pty {
  public:
    Pty() {
        master = posix_openpt(O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
        char name[256];
        if (master >= 0 && grantpt(master) == 0 && unlockpt(master) == 0 &&
            ptsname_r(master, name, sizeof name) == 0)
            path = name;
    }
    ~Pty() { CloseMaster(); }
    Pty(const Pty&) = delete;
    Pty& operator=(const Pty&) = delete;

    const std::string& Port() const { return path; }
    Text PortText() const { return TextFromUtf8(path); }
    bool Send(const std::vector<uint8_t>& bytes) {
        return write(master, bytes.data(), bytes.size()) == ssize_t(bytes.size());
    }
    // The line settings of the port's end (termios calls on the master end
    // reach the other end).
    struct termios2 Settings() const {
        struct termios2 line = {};
        ioctl(master, TCGETS2, &line);
        return line;
    }
    void SetSettings(const struct termios2& line) { ioctl(master, TCSETS2, &line); }
    // The port's device goes away, as an unplugged adapter does.
    void CloseMaster() {
        if (master >= 0)
            close(master);
        master = -1;
    }

  private:
    int master = -1;
    std::string path;
};

// Waits until the condition holds, for at most about five seconds (bytes
// written into a pseudo-terminal reach the other end a moment later).
template <class Condition> bool WaitFor(Condition condition) {
    for (int i = 0; i < 5000 && !condition(); ++i) {
        struct timespec wait = {0, 1000000};
        nanosleep(&wait, nullptr);
    }
    return condition();
}

// OpenPort in a process of its own, as another program would; its result.
int OpenInOtherProcess(const Text& port) {
    pid_t child = fork();
    if (child == 0) {
        int opened = OpenPort(port, 9600) != 0 ? 1 : 0;
        ClosePort();
        _exit(opened);
    }
    int status = 0;
    waitpid(child, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// How another process holds the device.
enum Hold {
    PlainOpen,     // open, as the other end of a pair or a watching tool has it
    Locked,        // open with an flock, as a serial program takes a port
    Exclusive,     // open in the terminal's exclusive mode (TIOCEXCL)
    ByThisProgram, // opened by OpenPort, as a second viewer would
};

// A process that holds the device until its pipe is closed; returns the
// pipe's write end, the child in *child.
int HoldInOtherProcess(const std::string& path, Hold how, pid_t* child) {
    int ready[2], release[2];
    if (pipe(ready) != 0 || pipe(release) != 0)
        return -1;
    *child = fork();
    if (*child == 0) {
        close(ready[0]);
        close(release[1]);
        bool held = false;
        if (how == ByThisProgram) {
            held = OpenPort(TextFromUtf8(path), 9600) != 0;
        } else {
            int handle = open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK);
            held = handle >= 0;
            if (held && how == Locked)
                held = flock(handle, LOCK_EX) == 0;
            if (held && how == Exclusive)
                held = ioctl(handle, TIOCEXCL) == 0;
        }
        char byte = held ? 1 : 0;
        (void)!write(ready[1], &byte, 1);
        (void)!read(release[0], &byte, 1);
        _exit(0);
    }
    char byte = 0;
    close(ready[1]);
    close(release[0]);
    EXPECT_EQ(read(ready[0], &byte, 1), 1);
    EXPECT_EQ(byte, 1) << "the other process could not open " << path;
    close(ready[0]);
    return release[1];
}

void ReleaseOtherProcess(int pipeEnd, pid_t child) {
    close(pipeEnd);
    waitpid(child, nullptr, 0);
}

std::vector<uint8_t> AllByteValues() {
    std::vector<uint8_t> bytes(256);
    for (int i = 0; i < 256; ++i)
        bytes[i] = uint8_t(i);
    return bytes;
}

class SerialPort : public ::testing::Test {
  protected:
    void SetUp() override { ASSERT_FALSE(pty.Port().empty()); }
    void TearDown() override { ClosePort(); }
    Pty pty;
};

TEST_F(SerialPort, OpensRaw8N1AtAnyRate) {
    // Standard rates, the two above the standard constants, and rates no
    // constant names.
    for (int32_t baud : {9600, 115200, 921600, 1843200, 250000, 43000, 100}) {
        SCOPED_TRACE(baud);
        ASSERT_NE(OpenPort(pty.PortText(), baud), 0);
        struct termios2 line = pty.Settings();
        EXPECT_EQ(line.c_cflag & CBAUD, tcflag_t(BOTHER));
        EXPECT_EQ(line.c_ospeed, speed_t(baud));
        EXPECT_EQ(line.c_ispeed, speed_t(baud));
        EXPECT_EQ(line.c_cflag & CSIZE, tcflag_t(CS8));
        EXPECT_EQ(line.c_cflag & (PARENB | CSTOPB | CRTSCTS), 0u) << "no parity, 1 stop, no CTS";
        EXPECT_EQ(line.c_cflag & (CREAD | CLOCAL), tcflag_t(CREAD | CLOCAL));
        EXPECT_EQ(line.c_lflag & (ICANON | ECHO | ISIG | IEXTEN), 0u);
        EXPECT_EQ(line.c_iflag & (ICRNL | INLCR | IGNCR | ISTRIP | IXON | PARMRK), 0u);
        EXPECT_EQ(line.c_oflag & OPOST, 0u);
        ClosePort();
    }
}

TEST_F(SerialPort, LeavesInputFlowControlAsTheDriverHasIt) {
    for (bool ixoff : {true, false}) {
        struct termios2 line = pty.Settings();
        line.c_iflag = ixoff ? (line.c_iflag | IXOFF) : (line.c_iflag & ~tcflag_t(IXOFF));
        pty.SetSettings(line);
        ASSERT_NE(OpenPort(pty.PortText(), 921600), 0);
        EXPECT_EQ((pty.Settings().c_iflag & IXOFF) != 0, ixoff);
        ClosePort();
    }
}

TEST_F(SerialPort, OpenFailsForWhatIsNoUsablePortAndSaysWhy) {
    char directory[] = "/tmp/kurvomat-port-test-XXXXXX";
    ASSERT_NE(mkdtemp(directory), nullptr);
    std::string file = std::string(directory) + "/plain";
    FILE* plain = fopen(file.c_str(), "w");
    ASSERT_NE(plain, nullptr);
    fclose(plain);
    const std::string missing = "/dev/kurvomat-no-such-port";
    // A plain file plays as a recording: an empty one is refused as such.
    Recording none;
    Text empty;
    ASSERT_FALSE(ReadRecording(file, 921600, &none, &empty));
    struct {
        Text name;
        int32_t baud;
        Text reason;
        const char* why;
    } cases[] = {
        {u"", 921600, OpenFailureText(OpenFailure::NoName, "", 921600, 0), "empty name"},
        {TextFromUtf8(missing), 921600, OpenFailureText(OpenFailure::Missing, missing, 0, 0),
         "no such device"},
        {u"kurvomat-no-such-port", 921600, OpenFailureText(OpenFailure::Missing, missing, 0, 0),
         "no such device, named without /dev"},
        {TextFromUtf8(directory), 921600, OpenFailureText(OpenFailure::NotSerial, directory, 0, 0),
         "a directory"},
        {TextFromUtf8(file), 921600, empty, "an empty plain file"},
        {u"null", 921600, OpenFailureText(OpenFailure::NotSerial, "/dev/null", 0, 0),
         "a device that is no tty"},
        {u" " + pty.PortText(), 921600,
         OpenFailureText(OpenFailure::Missing, "/dev/ " + pty.Port(), 0, 0),
         "the name is used exactly as typed"},
        {pty.PortText(), 0, OpenFailureText(OpenFailure::BadRate, pty.Port(), 0, 0),
         "rate 0 (a baud text that is no number)"},
        {pty.PortText(), -5, OpenFailureText(OpenFailure::BadRate, pty.Port(), -5, 0),
         "a negative rate"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(OpenPort(c.name, c.baud), 0) << c.why;
        EXPECT_EQ(Utf8FromText(LastOpenFailure()), Utf8FromText(c.reason)) << c.why;
        EXPECT_EQ(WaitingBytes(), 0u) << c.why << ": nothing is open";
    }
    remove(file.c_str());
    rmdir(directory);
    EXPECT_NE(OpenPort(pty.PortText(), 921600), 0) << "the port itself still opens";
    EXPECT_EQ(LastOpenFailure(), Text()) << "a success leaves no reason behind";
}

// A name without a leading slash opens below /dev: the pseudo-terminal by
// its short name, as PortCombo shows it.
TEST_F(SerialPort, AShortNameOpensBelowDev) {
    ASSERT_EQ(pty.Port().compare(0, 5, "/dev/"), 0);
    EXPECT_NE(OpenPort(TextFromUtf8(pty.Port().substr(5)), 921600), 0);
}

// Permission cannot be denied to root by the mode bits: as root the open is
// tried by a child that has become nobody, otherwise the test's own
// pseudo-terminal loses its mode bits.
TEST_F(SerialPort, NoPermissionTellsTheRemedy) {
    int pipeEnds[2];
    ASSERT_EQ(pipe(pipeEnds), 0);
    ASSERT_TRUE(geteuid() == 0 || chmod(pty.Port().c_str(), 0) == 0);
    pid_t child = fork();
    if (child == 0) {
        close(pipeEnds[0]);
        const uid_t Nobody = 65534;
        if (geteuid() == 0 &&
            (setgroups(0, nullptr) != 0 || setresgid(Nobody, Nobody, Nobody) != 0 ||
             setresuid(Nobody, Nobody, Nobody) != 0))
            _exit(2);
        int opened = OpenPort(pty.PortText(), 921600);
        std::string why = Utf8FromText(LastOpenFailure());
        (void)!write(pipeEnds[1], why.data(), why.size());
        _exit(opened != 0 ? 1 : 0);
    }
    close(pipeEnds[1]);
    std::string why;
    char buffer[512];
    for (ssize_t got; (got = read(pipeEnds[0], buffer, sizeof buffer)) > 0;)
        why.append(buffer, size_t(got));
    close(pipeEnds[0]);
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFEXITED(status));
    ASSERT_NE(WEXITSTATUS(status), 2) << "could not become nobody";
    EXPECT_EQ(WEXITSTATUS(status), 0) << "the port opened without permission";
    EXPECT_EQ(why, "Keine Berechtigung für " + pty.Port() +
                       ". Fügen Sie Ihren Benutzer der Gruppe „dialout“ hinzu (sudo usermod -aG "
                       "dialout $USER) und melden Sie sich neu an.");
}

TEST_F(SerialPort, CountsWaitingBytesAndReadsThemUnchanged) {
    ASSERT_NE(OpenPort(pty.PortText(), 921600), 0);
    EXPECT_EQ(WaitingBytes(), 0u);
    uint8_t buffer[600] = {};
    EXPECT_EQ(ReadPort(buffer, sizeof buffer), 0u) << "a read with nothing queued returns at once";

    // Every byte value, among them XON and XOFF (17, 19), CR and LF, the
    // interrupt characters and 255, arrives as it was sent.
    std::vector<uint8_t> sent = AllByteValues();
    ASSERT_TRUE(pty.Send(sent));
    ASSERT_TRUE(WaitFor([] { return WaitingBytes() == 256u; })) << WaitingBytes();
    EXPECT_EQ(ReadPort(buffer, 256), 256u);
    EXPECT_EQ(std::vector<uint8_t>(buffer, buffer + 256), sent);
    EXPECT_EQ(WaitingBytes(), 0u);

    // A read of fewer bytes than wait leaves the rest queued; a read of more
    // takes what is there.
    ASSERT_TRUE(pty.Send(std::vector<uint8_t>(100, 0x55)));
    ASSERT_TRUE(WaitFor([] { return WaitingBytes() == 100u; }));
    EXPECT_EQ(ReadPort(buffer, 40), 40u);
    EXPECT_EQ(WaitingBytes(), 60u);
    EXPECT_EQ(ReadPort(buffer, sizeof buffer), 60u);
    EXPECT_EQ(WaitingBytes(), 0u);
}

TEST_F(SerialPort, APortTakenHereDoesNotOpenElsewhere) {
    ASSERT_NE(OpenPort(pty.PortText(), 921600), 0);
    EXPECT_EQ(OpenInOtherProcess(pty.PortText()), 0);
    ClosePort();
    EXPECT_EQ(OpenInOtherProcess(pty.PortText()), 1) << "closing releases the port";
}

// A port another program merely has open opens; one another serial program
// has taken for itself is refused and said to be taken.
TEST_F(SerialPort, OpensUnlessAnotherProgramHasTakenThePort) {
    struct {
        Hold how;
        bool opens;
        const char* why;
    } cases[] = {
        {PlainOpen, true, "merely open elsewhere (socat, a watching tool)"},
        {Locked, false, "locked with flock"},
        {ByThisProgram, false, "taken by a second viewer"},
        {Exclusive, false, "in exclusive mode (refused even to root); last, see below"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        pid_t child = 0;
        int holder = HoldInOtherProcess(pty.Port(), c.how, &child);
        ASSERT_GE(holder, 0);
        EXPECT_EQ(OpenPort(pty.PortText(), 921600) != 0, c.opens);
        Text reason = c.opens ? Text() : OpenFailureText(OpenFailure::Taken, pty.Port(), 0, 0);
        EXPECT_EQ(Utf8FromText(LastOpenFailure()), Utf8FromText(reason));
        ClosePort();
        ReleaseOtherProcess(holder, child);
        // The exclusive mode of a pseudo-terminal outlives its holder.
        if (c.how == Exclusive)
            continue;
        EXPECT_NE(OpenPort(pty.PortText(), 921600), 0) << "free again once the other lets go";
        ClosePort();
    }
}

TEST_F(SerialPort, AKilledViewerLeavesThePortFree) {
    pid_t child = 0;
    int holder = HoldInOtherProcess(pty.Port(), ByThisProgram, &child);
    ASSERT_GE(holder, 0);
    ASSERT_EQ(OpenPort(pty.PortText(), 921600), 0) << "held while the other viewer runs";
    kill(child, SIGKILL);
    ReleaseOtherProcess(holder, child);
    EXPECT_NE(OpenPort(pty.PortText(), 921600), 0);
}

TEST_F(SerialPort, AVanishedDeviceIsReportedAsLost) {
    ASSERT_NE(OpenPort(pty.PortText(), 921600), 0);
    EXPECT_EQ(WaitingBytes(), 0u);
    pty.CloseMaster();
    EXPECT_EQ(WaitingBytes(), PortLost);
    uint8_t buffer[16];
    EXPECT_EQ(ReadPort(buffer, sizeof buffer), 0u);
    ClosePort();
    EXPECT_EQ(WaitingBytes(), 0u) << "after closing, nothing is open";
}

TEST_F(SerialPort, NothingOpenMeansNothingWaitingAndNothingRead) {
    ClosePort();
    EXPECT_EQ(WaitingBytes(), 0u);
    uint8_t buffer[4] = {};
    EXPECT_EQ(ReadPort(buffer, sizeof buffer), 0u);
}

// What each errno of an open stands for, and the line each failure gives.
// ---- the line's health ---------------------------------------------------------

TEST_F(SerialPort, APseudoTerminalKeepsNoErrorCounts) {
    int64_t framing = -7, parity = -7, overrun = -7;
    EXPECT_FALSE(LineErrorCounts(&framing, &parity, &overrun)) << "no port open";
    ASSERT_NE(OpenPort(pty.PortText(), 115200), 0);
    ASSERT_TRUE(pty.Send({1, 2, 3}));
    EXPECT_FALSE(LineErrorCounts(&framing, &parity, &overrun));
    EXPECT_EQ(framing, -7);
    EXPECT_EQ(parity, -7);
    EXPECT_EQ(overrun, -7);
    ClosePort();
    EXPECT_FALSE(LineErrorCounts(&framing, &parity, &overrun));
}

serial_icounter_struct DriverCounts(int frame, int parity, int overrun, int bufferOverrun) {
    serial_icounter_struct counts = serial_icounter_struct();
    counts.frame = frame;
    counts.parity = parity;
    counts.overrun = overrun;
    counts.buf_overrun = bufferOverrun;
    // Counters the health does not show.
    counts.rx = 123456;
    counts.brk = 9;
    counts.cts = 4;
    return counts;
}

TEST(LineCounts, TheErrorsSinceTheOpenFromTheDriversCounters) {
    const int Top = 0x7FFFFFFF;
    struct {
        const char* name;
        serial_icounter_struct atOpen, now;
        int64_t framing, parity, overrun;
    } cases[] = {
        {"none yet", DriverCounts(0, 0, 0, 0), DriverCounts(0, 0, 0, 0), 0, 0, 0},
        {"from zero", DriverCounts(0, 0, 0, 0), DriverCounts(5, 2, 3, 0), 5, 2, 3},
        {"buffer overruns count as overruns", DriverCounts(0, 0, 0, 0), DriverCounts(0, 0, 3, 4), 0,
         0, 7},
        {"those before the open left out", DriverCounts(40, 7, 11, 2), DriverCounts(52, 7, 13, 5),
         12, 0, 5},
        {"a counter gone round", DriverCounts(-3, Top, 0, 0), DriverCounts(4, -Top - 1, 1, 0), 7, 1,
         1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const LineCounts counts = CountsSince(c.atOpen, c.now);
        EXPECT_EQ(counts.Framing, c.framing);
        EXPECT_EQ(counts.Parity, c.parity);
        EXPECT_EQ(counts.Overrun, c.overrun);
    }
}

TEST(OpenFailures, ErrnoGivesTheReason) {
    struct {
        int error;
        OpenFailure failure;
    } cases[] = {
        {0, OpenFailure::None},
        {ENOENT, OpenFailure::Missing},
        {ENODEV, OpenFailure::Missing},
        {ENXIO, OpenFailure::Missing},
        {EACCES, OpenFailure::NoPermission},
        {EPERM, OpenFailure::NoPermission},
        {EBUSY, OpenFailure::Taken},
        {EWOULDBLOCK, OpenFailure::Taken},
        {EISDIR, OpenFailure::NotSerial},
        {ENOTTY, OpenFailure::NotSerial},
        {EIO, OpenFailure::Other},
        {ENOMEM, OpenFailure::Other},
    };
    for (const auto& c : cases)
        EXPECT_EQ(int(OpenFailureFromErrno(c.error)), int(c.failure)) << c.error;
}

TEST(OpenFailures, EachLineNamesTheDeviceAndTheReason) {
    const std::string device = "/dev/ttyACM0";
    struct {
        OpenFailure failure;
        int32_t baud;
        int error;
        const char* line;
    } cases[] = {
        {OpenFailure::None, 921600, 0, ""},
        {OpenFailure::NoName, 921600, 0,
         "Kein Port angegeben. Wählen Sie einen Port aus der Liste oder geben Sie seinen Namen "
         "ein."},
        {OpenFailure::Missing, 921600, ENOENT,
         "Das Gerät /dev/ttyACM0 gibt es nicht. Ist die Platine angeschlossen?"},
        {OpenFailure::NoPermission, 921600, EACCES,
         "Keine Berechtigung für /dev/ttyACM0. Fügen Sie Ihren Benutzer der Gruppe „dialout“ "
         "hinzu (sudo usermod -aG dialout $USER) und melden Sie sich neu an."},
        {OpenFailure::Taken, 921600, EBUSY,
         "/dev/ttyACM0 ist von einem anderen Programm belegt. Beenden Sie es und versuchen Sie es "
         "erneut."},
        {OpenFailure::NotSerial, 921600, ENOTTY, "/dev/ttyACM0 ist keine serielle Schnittstelle."},
        {OpenFailure::BadRate, 0, EINVAL, "/dev/ttyACM0 nimmt die Baudrate 0 nicht an."},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Utf8FromText(OpenFailureText(c.failure, device, c.baud, c.error)), c.line);
    // Any other error: its number and name, no English text.
    EXPECT_EQ(Utf8FromText(OpenFailureText(OpenFailure::Other, device, 9600, EIO)),
              "/dev/ttyACM0 lässt sich nicht öffnen (Systemfehler " + std::to_string(EIO) +
                  ", EIO).");
}

// Names as PortCombo shows them and the devices they open.
TEST(PortNames, ShortBelowDevWholeElsewhere) {
    struct {
        const char* name;
        const char* device;
    } cases[] = {
        {"ttyACM0", "/dev/ttyACM0"},
        {"ttyUSB10", "/dev/ttyUSB10"},
        {"pts/3", "/dev/pts/3"},
        {"serial/by-id/usb-Arduino_Uno-if00", "/dev/serial/by-id/usb-Arduino_Uno-if00"},
        {"/tmp/kurvomat-ports/4711", "/tmp/kurvomat-ports/4711"},
        {"", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(DeviceForPortName(c.name), c.device) << c.name;
        EXPECT_EQ(PortNameForDevice(c.device), c.name) << c.device;
    }
    EXPECT_EQ(DeviceForPortName("/dev/ttyS0"), "/dev/ttyS0") << "a typed absolute path stays";
    EXPECT_EQ(PortNameForDevice("/dev/"), "/dev/") << "no name left: the whole path";
}

} // namespace

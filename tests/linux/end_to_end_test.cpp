// End to end on Linux: the native viewer and the virtual board on an X
// display, driven as a user would with xdotool or from the command line, the
// result read from the screen.
#include "serial/device_list.h"
#include "tests/linux/running.h"
#include "tests/linux/runtime_folder.h"
#include "tests/linux/screen.h"

#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <fcntl.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

namespace {

const char* const Title = "Kurvomat - 1.0.0.1";
// Where things are in the window's client area.
const int BarTop = 256;
const int ButtonX = 640, ButtonY = BarTop + 3, ButtonWidth = 70, ButtonHeight = 18;
const int PortBoxX = 480, PortBoxY = BarTop + 3, PortBoxHeight = 18;
const int FieldWidth = 70, FieldHeight = 23;

using testing_linux::Differences;
using testing_linux::Output;
using testing_linux::Pause;
using testing_linux::Rgb;
using testing_linux::Running;
using testing_linux::Screen;
using testing_linux::TraceValues;
using testing_linux::ViewHeight;
using testing_linux::ViewWidth;

// Why the picture is not the board's sine (250 Hz, 128 +- 100 at 92160
// samples a second: 368.64 columns a period); empty if it is.
std::string SineFault(const std::vector<Rgb>& view) {
    if (view.size() != size_t(ViewWidth) * ViewHeight)
        return "no picture";
    std::vector<double> values = TraceValues(view);
    int traced = 0;
    double low = 255, high = 0;
    std::vector<int> rises;
    for (int x = 0; x < ViewWidth; ++x) {
        if (values[x] < 0)
            continue;
        ++traced;
        low = std::min(low, values[x]);
        high = std::max(high, values[x]);
        if (x > 0 && values[x - 1] >= 0 && values[x - 1] < 128 && values[x] >= 128)
            rises.push_back(x);
    }
    if (traced < ViewWidth - 5)
        return "trace in " + std::to_string(traced) + " columns";
    if (low < 24 || low > 32 || high < 223 || high > 231)
        return "trace from " + std::to_string(low) + " to " + std::to_string(high);
    if (rises.size() < 2)
        return std::to_string(rises.size()) + " rising crossings";
    for (size_t i = 1; i < rises.size(); ++i) {
        int period = rises[i] - rises[i - 1];
        if (period < 360 || period > 377)
            return "a period of " + std::to_string(period) + " columns";
    }
    // The shape: a sine through the first rising crossing.
    const double Period = 92160.0 / 250.0;
    double error = 0;
    for (int x = 0; x < ViewWidth; ++x) {
        if (values[x] >= 0)
            error += std::abs(values[x] -
                              (128 + 100 * std::sin(2 * M_PI * (x - rises[0] + 0.5) / Period)));
    }
    if (error / traced > 4)
        return "off a sine by " + std::to_string(error / traced) + " on average";
    return std::string();
}

// Why the picture is not an exact rising ramp (each sample one more than the
// one before, 255 followed by 0); empty if it is. A column holds exactly the
// one pixel of its sample, but where the ramp falls from 255 to 0: there the
// line between the two runs down the columns on either side.
std::string RampFault(const std::vector<Rgb>& view) {
    if (view.size() != size_t(ViewWidth) * ViewHeight)
        return "no picture";
    std::vector<std::vector<int>> rows(ViewWidth);
    for (int y = 0; y < ViewHeight; ++y)
        for (int x = 0; x < ViewWidth; ++x) {
            const Rgb& p = view[size_t(y) * ViewWidth + x];
            if (p.b >= 200 && p.r < 80 && p.g < 80)
                rows[x].push_back(y);
        }
    if (rows[1].size() != 1)
        return "column 1 holds " + std::to_string(rows[1].size()) + " trace pixels";
    const int first = 255 - rows[1][0] - 1; // the sample of column 0
    for (int x = 0; x < ViewWidth; ++x) {
        int value = (first + x) % 256;
        int row = 255 - value;
        bool onTheFall = value == 0 || value == 255;
        bool holds = std::find(rows[x].begin(), rows[x].end(), row) != rows[x].end();
        if (!holds || (!onTheFall && rows[x].size() != 1))
            return "column " + std::to_string(x) + " is not the ramp's " + std::to_string(value);
    }
    return std::string();
}

class EndToEnd : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(screen.ok()) << "no X display";
        ASSERT_FALSE(runtime.Path().empty());
    }

    // The viewer's window, once it is there.
    Window FindWindow() {
        std::string found =
            Output(std::string("timeout 20 xdotool search --sync --onlyvisible --name '^") +
                   "Kurvomat - 1\\.0\\.0\\.1$' 2>/dev/null");
        return Window(strtoul(found.c_str(), nullptr, 10));
    }
    void Click(Window window, int x, int y) {
        std::string id = std::to_string(window);
        Output("xdotool mousemove --window " + id + " " + std::to_string(x) + " " +
               std::to_string(y) + " click 1");
        // The pointer leaves, so that no tooltip covers what is looked at.
        Output("xdotool mousemove --window " + id + " 500 120");
    }
    // Replaces the text in the port box by typing.
    void TypePort(Window window, const std::string& text) {
        std::string id = std::to_string(window);
        Output("xdotool mousemove --window " + id + " " + std::to_string(PortBoxX + 20) + " " +
               std::to_string(PortBoxY + PortBoxHeight / 2) + " click 1");
        Output("xdotool key --window " + id + " End 2>/dev/null");
        Output("xdotool key --window " + id + " --repeat 40 BackSpace 2>/dev/null");
        Output("xdotool type --window " + id + " '" + text + "' 2>/dev/null");
        Output("xdotool mousemove --window " + id + " 500 120");
    }
    std::vector<Rgb> Button(Window window) {
        return screen.Grab(window, ButtonX, ButtonY, ButtonWidth, ButtonHeight);
    }
    std::vector<Rgb> FirstField(Window window) {
        return screen.Grab(window, 0, BarTop, FieldWidth, FieldHeight);
    }

    // Before the board and the viewer start, which take it over.
    testing_linux::PrivateRuntimeFolder runtime;
    // The viewers' settings are remembered there.
    testing_linux::PrivateConfigFolder config;
    Screen screen;
};

TEST_F(EndToEnd, ViewerShowsTheBoardsSineAndLetsGoWhenTheBoardStops) {
    Running board(KURVOMAT_BOARD, {"--wave", "sine", "--frequency", "250", "--amplitude", "100",
                                   "--offset", "128", "--quiet"});
    ASSERT_FALSE(board.Awaited("kurvomat-board: published as ").empty()) << board.Log();
    // The viewer offers the boards of its run-time folder first, and the
    // test's board is the only one there.
    std::vector<std::string> devices = ListSerialDevices("/");
    ASSERT_FALSE(devices.empty());
    const std::string port = board.Awaited("kurvomat-board: port ");
    ASSERT_EQ(devices[0], port);
    Running viewer(KURVOMAT_VIEWER, {});
    Window window = FindWindow();
    ASSERT_NE(window, 0u) << "no window titled " << Title << "\n" << viewer.Log();
    Pause(500);
    const std::vector<Rgb> buttonUp = Button(window);
    const std::vector<Rgb> idleField = FirstField(window);

    // "Verbinden" opens the first port offered: the board's.
    Click(window, ButtonX + ButtonWidth / 2, ButtonY + ButtonHeight / 2);
    ASSERT_EQ(board.Awaited("kurvomat-board: reader "), "connected") << board.Log();

    std::string fault = "not looked at";
    for (int i = 0; i < 50 && !fault.empty(); ++i) {
        Pause(100);
        fault = SineFault(screen.Grab(window, 0, 0, ViewWidth, ViewHeight));
    }
    EXPECT_EQ(fault, "") << "the picture is not the board's sine";
    const std::vector<Rgb> buttonDown = Button(window);
    EXPECT_GT(Differences(buttonDown, buttonUp), 100) << "the button is down, caption Trennen";
    // The figures come once a second, counted from the viewer's start.
    int fieldChange = 0;
    for (int i = 0; i < 30 && fieldChange <= 10; ++i) {
        fieldChange = Differences(FirstField(window), idleField);
        if (fieldChange <= 10)
            Pause(100);
    }
    EXPECT_GT(fieldChange, 10) << "figures while connected";

    // The board stops: the link closes, the button comes up and the status
    // bar is at rest again, while the viewer runs on.
    EXPECT_EQ(board.Stop(), 0);
    bool atRest = false;
    for (int i = 0; i < 100 && !atRest; ++i) {
        Pause(50);
        atRest = Differences(FirstField(window), idleField) == 0;
    }
    EXPECT_TRUE(atRest) << "the status bar does not show 0 FPS again";
    std::vector<Rgb> buttonAfter = Button(window);
    EXPECT_LT(Differences(buttonAfter, buttonUp), Differences(buttonAfter, buttonDown))
        << "the button did not come up";
    Pause(300);
    EXPECT_TRUE(viewer.StillRunning()) << viewer.Log();
    EXPECT_TRUE(screen.Exists(window));

    // The port is gone: another press fails to open it and the button comes
    // straight up again (on a busy machine the screen may take a moment
    // longer to show it).
    Click(window, ButtonX + ButtonWidth / 2, ButtonY + ButtonHeight / 2);
    Pause(500);
    buttonAfter = Button(window);
    for (int i = 0;
         i < 20 && Differences(buttonAfter, buttonUp) >= Differences(buttonAfter, buttonDown);
         ++i) {
        Pause(100);
        buttonAfter = Button(window);
    }
    EXPECT_LT(Differences(buttonAfter, buttonUp), Differences(buttonAfter, buttonDown));
    EXPECT_TRUE(viewer.StillRunning()) << viewer.Log();
    // And the user is told why, in a message box and on standard error.
    EXPECT_NE(Output("timeout 10 xdotool search --sync --onlyvisible --name "
                     "'^Verbindung fehlgeschlagen$' 2>/dev/null"),
              "");
    EXPECT_NE(viewer.Log().find("Das Gerät " + port + " gibt es nicht."), std::string::npos)
        << viewer.Log();
}

// The pairs of pseudo-terminals socat makes, which Linux users test serial
// programs with: socat keeps both ends open, and the viewer opens the one
// typed into the port box all the same and draws what comes in at the other.
TEST_F(EndToEnd, ASocatPairConnectsAndDrawsAnExactRamp) {
    Running socat("/usr/bin/socat", {"-d", "-d", "pty,raw,echo=0", "pty,raw,echo=0"});
    ASSERT_FALSE(socat.Awaited("starting data transfer loop").empty()) << socat.Log();
    std::vector<std::string> ends;
    const std::string log = socat.Log();
    for (size_t at = log.find("PTY is "); at != std::string::npos; at = log.find("PTY is ", at)) {
        at += 7;
        ends.push_back(log.substr(at, log.find('\n', at) - at));
    }
    ASSERT_EQ(ends.size(), 2u) << log;

    // The board's side: a ramp 0, 1, ..., 255, 0, ... into the first end.
    pid_t feeder = fork();
    if (feeder == 0) {
        int end = open(ends[0].c_str(), O_WRONLY | O_NOCTTY);
        uint8_t ramp[256];
        for (int i = 0; i < 256; ++i)
            ramp[i] = uint8_t(i);
        while (end >= 0 && write(end, ramp, sizeof ramp) == ssize_t(sizeof ramp)) {
        }
        _exit(0);
    }

    Running viewer(KURVOMAT_VIEWER, {});
    Window window = FindWindow();
    ASSERT_NE(window, 0u) << viewer.Log();
    Pause(500);
    ASSERT_EQ(ends[1].compare(0, 5, "/dev/"), 0);
    TypePort(window, ends[1].substr(5)); // "pts/N", opened below /dev
    Click(window, ButtonX + ButtonWidth / 2, ButtonY + ButtonHeight / 2);

    std::string fault = "not looked at";
    for (int i = 0; i < 50 && !fault.empty(); ++i) {
        Pause(100);
        fault = RampFault(screen.Grab(window, 0, 0, ViewWidth, ViewHeight));
    }
    EXPECT_EQ(fault, "") << "the picture is not the ramp\n" << viewer.Log();
    EXPECT_EQ(viewer.Log().find("fehlgeschlagen"), std::string::npos) << viewer.Log();
    kill(feeder, SIGKILL);
    waitpid(feeder, nullptr, 0);
}

// The viewer started with DISPLAY unset, or on the display.
struct Invocation {
    std::vector<std::string> arguments;
    bool display;
    int exitCode;
    std::string shown; // in what it printed
};

TEST(CommandLine, AnswersAndRefusalsComeBeforeAnyWindow) {
    const std::string Version = std::string(Title).substr(std::string(Title).rfind(' ') + 1);
    const Invocation cases[] = {
        {{"--version"}, false, 0, "Kurvomat " + Version + "\n"},
        {{"--help"}, false, 0, "  --trigger WERT   Triggerschwelle"},
        {{"-h"}, false, 0, "Aufruf: kurvomat [--port NAME]"},
        // Refused before the display is opened: without one the toolkit
        // would end the program with a complaint of its own.
        {{"--bogus"}, false, 2, "kurvomat: unbekannte Option „--bogus“\nAufruf: kurvomat"},
        {{"--trigger", "300", "--connect"}, false, 2, "kurvomat: --trigger braucht eine Zahl"},
        {{"--mode", "Oszi"}, true, 2, "kurvomat: --mode „Oszi“ ist kein Plottmodus"},
        {{"--baud", "abc"}, true, 2, "kurvomat: --baud braucht eine ganze Zahl"},
    };
    for (const Invocation& c : cases) {
        SCOPED_TRACE(c.arguments[0] + (c.display ? " on the display" : " without a display"));
        const char* display = getenv("DISPLAY");
        const std::string kept = display ? display : "";
        if (!c.display)
            unsetenv("DISPLAY");
        Running viewer(KURVOMAT_VIEWER, c.arguments);
        if (display)
            setenv("DISPLAY", kept.c_str(), 1);
        for (int i = 0; i < 100 && viewer.StillRunning(); ++i)
            Pause(50);
        ASSERT_FALSE(viewer.StillRunning()) << "still running after 5 s:\n" << viewer.Log();
        EXPECT_EQ(viewer.Wait(), c.exitCode) << viewer.Log();
        EXPECT_NE(viewer.Log().find(c.shown), std::string::npos) << viewer.Log();
    }
}

TEST_F(EndToEnd, CommandLineConnectsToTheGivenPortAndTriggersAtTheGivenThreshold) {
    Running board(KURVOMAT_BOARD, {"--wave", "sine", "--frequency", "250", "--amplitude", "100",
                                   "--offset", "128", "--quiet"});
    const std::string port = board.Awaited("kurvomat-board: port ");
    ASSERT_FALSE(port.empty()) << board.Log();
    Running viewer(KURVOMAT_VIEWER, {"--port", port, "--trigger", "128", "--connect"});
    Window window = FindWindow();
    ASSERT_NE(window, 0u) << "no window titled " << Title << "\n" << viewer.Log();
    // Nobody clicks: the viewer connects by itself.
    ASSERT_EQ(board.Awaited("kurvomat-board: reader "), "connected") << board.Log();

    // Every sweep starts where the sine rises through 128, so the picture
    // begins at 128 going up (with the trigger off it would begin anywhere).
    std::string fault = "not looked at";
    for (int i = 0; i < 50 && !fault.empty(); ++i) {
        Pause(100);
        std::vector<Rgb> view = screen.Grab(window, 0, 0, ViewWidth, ViewHeight);
        fault = SineFault(view);
        if (fault.empty()) {
            std::vector<double> values = TraceValues(view);
            if (values[0] < 124 || values[0] > 132 || values[20] < values[0] + 20)
                fault = "the sweep starts at " + std::to_string(values[0]) + ", 20 columns on " +
                        std::to_string(values[20]);
        }
    }
    EXPECT_EQ(fault, "") << "the picture is not the board's sine triggered at 128";
    EXPECT_TRUE(viewer.StillRunning()) << viewer.Log();
}

} // namespace

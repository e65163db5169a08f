// End to end on Linux: the trigger's settings in the native viewer with the
// virtual board on an X display, set from the command line, the picture's
// menu and the mouse, the result read from the screen.
#include "tests/linux/running.h"
#include "tests/linux/runtime_folder.h"
#include "tests/linux/screen.h"

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace testing_linux;

const int BarTop = 256;
const int TriggerBoxX = 840, TriggerBoxY = BarTop + 3, TriggerBoxWidth = 50;
const int PauseX = 900, PauseY = BarTop + 3, PauseWidth = 50;
const int BoxHeight = 18;

class TriggerEndToEnd : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(screen.ok()) << "no X display";
        ASSERT_FALSE(runtime.Path().empty());
    }
    // Starts the board with a wave; its port.
    std::string StartBoard(const std::vector<std::string>& wave) {
        std::vector<std::string> arguments = wave;
        arguments.push_back("--quiet");
        board.reset(new Running(KURVOMAT_BOARD, arguments));
        return board->Awaited("kurvomat-board: port ");
    }
    // Starts the viewer connected to the board with these options; its
    // window.
    Window StartViewer(const std::string& port, const std::vector<std::string>& options) {
        std::vector<std::string> arguments{"--port", port, "--connect"};
        arguments.insert(arguments.end(), options.begin(), options.end());
        StopViewer();
        viewer.reset(new Running(KURVOMAT_VIEWER, arguments));
        Window window = FindWindowTitled("^Kurvomat - ");
        shown = window;
        if (window != 0)
            board->Awaited("kurvomat-board: reader ");
        return window;
    }
    // Ends the viewer and waits until its window is gone, so that the next
    // viewer's window is not mistaken for it.
    void StopViewer() {
        viewer.reset();
        for (int i = 0; shown != 0 && i < 100 && screen.Exists(shown); ++i)
            Pause(50);
        shown = 0;
    }
    std::vector<Rgb> View(Window window) {
        return screen.Grab(window, 0, 0, ViewWidth, ViewHeight);
    }
    // Pictures taken every interval ms, after the first one is drawn.
    std::vector<std::vector<double>> Traces(Window window, int count, int interval) {
        std::vector<std::vector<double>> traces;
        for (int i = 0; i < 50; ++i) {
            if (TraceValues(View(window))[10] >= 0)
                break;
            Pause(100);
        }
        for (int i = 0; i < count; ++i) {
            traces.push_back(TraceValues(View(window)));
            Pause(interval);
        }
        return traces;
    }

    testing_linux::PrivateRuntimeFolder runtime;
    // The viewers' settings are remembered there.
    testing_linux::PrivateConfigFolder config;
    testing_linux::Screen screen;
    std::unique_ptr<Running> board;
    std::unique_ptr<Running> viewer;
    Window shown = 0;
};

const std::vector<std::string> SquareWave = {"--wave",      "square", "--frequency", "250",
                                             "--amplitude", "100",    "--offset",    "128"};

// The square wave's edges jump over 128: "genau" finds no sample equal to it
// and freezes after the first sweep; "steigend" and "fallend" put their edge
// at the position's column in every picture.
TEST_F(TriggerEndToEnd, SquareWaveTriggersOnItsCrossingAtThePositionsColumn) {
    struct Case {
        std::vector<std::string> options;
        int column; // where the edge's first sample stands; -1: frozen
        bool rising;
    };
    const Case cases[] = {
        {{"--trigger", "128", "--edge", "steigend"}, 0, true},
        {{"--trigger", "128", "--edge", "fallend"}, 0, false},
        {{"--trigger", "128", "--edge", "steigend", "--position", "50"}, 500, true},
        {{"--trigger", "128", "--edge", "genau"}, -1, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.options[3] + (c.options.size() > 4 ? " " + c.options[5] : ""));
        const std::string port = StartBoard(SquareWave);
        ASSERT_FALSE(port.empty()) << board->Log();
        Window window = StartViewer(port, c.options);
        ASSERT_NE(window, 0u) << viewer->Log();
        if (c.column < 0) {
            Pause(1000);
            const std::vector<Rgb> first = View(window);
            Pause(1500);
            EXPECT_EQ(Differences(View(window), first), 0) << "the picture changed";
            // Frozen on the first sweep, which did draw the square wave.
            const std::vector<double> values = TraceValues(first);
            EXPECT_GT(std::count_if(values.begin(), values.end(), [](double v) { return v >= 0; }),
                      900)
                << "no sweep at all";
        } else {
            // The edge's first sample and the one after it at the high
            // (rising) or low (falling) level, the one before the edge at the
            // other.
            const double high = c.rising ? 228 : 28;
            const size_t at = static_cast<size_t>(c.column);
            for (const std::vector<double>& values : Traces(window, 8, 350)) {
                EXPECT_NEAR(values[at + 1], high, 2);
                EXPECT_NEAR(values[at == 0 ? 0 : at - 2], at == 0 ? high : 256 - high, 2);
            }
        }
        EXPECT_TRUE(viewer->StillRunning()) << viewer->Log();
        StopViewer();
        board.reset();
    }
}

// A 40 Hz sine with noise of +-3 steps crosses 128 on its falling slope too:
// with a noise rejection of 8 steps every picture shows the rising slope,
// with none some show the falling one.
TEST_F(TriggerEndToEnd, NoiseRejectionHoldsANoisySineStill) {
    for (const char* hysteresis : {"8", "0"}) {
        SCOPED_TRACE(hysteresis);
        const std::string port = StartBoard({"--wave", "sine", "--frequency", "40", "--amplitude",
                                             "100", "--offset", "128", "--noise", "3"});
        ASSERT_FALSE(port.empty()) << board->Log();
        Window window = StartViewer(
            port, {"--trigger", "128", "--edge", "steigend", "--hysteresis", hysteresis});
        ASSERT_NE(window, 0u) << viewer->Log();
        int falling = 0;
        for (const std::vector<double>& values : Traces(window, 16, 190)) {
            EXPECT_NEAR(values[0], 128, 8);
            falling += values[300] < values[0] ? 1 : 0;
        }
        if (std::string(hysteresis) == "8")
            EXPECT_EQ(falling, 0);
        else
            EXPECT_GT(falling, 0);
        StopViewer();
        board.reset();
    }
}

// Pixels of the picture in none of the colours of the picture itself (white,
// grid, trace) nor near them: what the view draws over it.
int OverlayPixels(const std::vector<Rgb>& view, int x0, int y0, int width, int height) {
    int count = 0;
    for (int y = y0; y < y0 + height; ++y)
        for (int x = x0; x < x0 + width; ++x) {
            const Rgb& p = view[static_cast<size_t>(y) * ViewWidth + x];
            const bool white = p.r > 240 && p.g > 240 && p.b > 240;
            const bool grid = p.r == p.g && p.g == p.b;
            const bool trace = p.b > 200 && p.r < 80 && p.g < 80;
            count += white || grid || trace ? 0 : 1;
        }
    return count;
}

// Level 250 lies above a 28..228 sine: Auto keeps drawing sweeps of its own
// and marks them untriggered, Normal holds the first sweep.
TEST_F(TriggerEndToEnd, AutoKeepsDrawingAndMarksItsSweepsWhereNormalHolds) {
    for (const char* mode : {"auto", "normal"}) {
        SCOPED_TRACE(mode);
        const std::string port = StartBoard(
            {"--wave", "sine", "--frequency", "37", "--amplitude", "100", "--offset", "128"});
        ASSERT_FALSE(port.empty()) << board->Log();
        Window window =
            StartViewer(port, {"--trigger", "250", "--edge", "steigend", "--trigger-mode", mode});
        ASSERT_NE(window, 0u) << viewer->Log();
        Pause(1200);
        int changes = 0;
        std::vector<Rgb> last = View(window);
        int marked = 0;
        for (int i = 0; i < 6; ++i) {
            Pause(400);
            std::vector<Rgb> now = View(window);
            changes += Differences(now, last) > 100 ? 1 : 0;
            marked += OverlayPixels(now, 0, 0, 200, 40) > 30 ? 1 : 0;
            last = now;
        }
        if (std::string(mode) == "auto") {
            EXPECT_GE(changes, 3);
            EXPECT_EQ(marked, 6) << "the untriggered sweeps are not marked";
        } else {
            EXPECT_EQ(changes, 0);
            EXPECT_EQ(marked, 0);
        }
        StopViewer();
        board.reset();
    }
}

// Einzeln holds the first triggered sweep, with the pause toggle down, while
// the noisy signal goes on; chosen again from the picture's menu it takes
// the next one.
TEST_F(TriggerEndToEnd, SingleHoldsASweepAndArmsAgainFromTheMenu) {
    const std::string port = StartBoard({"--wave", "sine", "--frequency", "250", "--amplitude",
                                         "100", "--offset", "128", "--noise", "3"});
    ASSERT_FALSE(port.empty()) << board->Log();
    Window window = StartViewer(port, {"--trigger", "128", "--edge", "steigend", "--hysteresis",
                                       "8", "--trigger-mode", "einzeln"});
    ASSERT_NE(window, 0u) << viewer->Log();
    Pause(1500);
    const std::vector<Rgb> held = View(window);
    const std::vector<Rgb> pauseDown = screen.Grab(window, PauseX, PauseY, PauseWidth, BoxHeight);
    Pause(1000);
    EXPECT_EQ(Differences(View(window), held), 0) << "the held sweep changed";
    const std::vector<double> values = TraceValues(held);
    EXPECT_NEAR(values[0], 128, 8);
    EXPECT_GT(values[40], values[0] + 20);

    // The menu's entry "Trigger" (after "Datei") > "Einzeln neu starten",
    // the fifth of its submenu.
    ChooseFromMenu(window, 500, 120, {1, 4});
    Pause(1500);
    const std::vector<Rgb> next = View(window);
    EXPECT_GT(Differences(next, held), 50) << "no new sweep after arming again";
    // A triggered sweep of the sine, not anything else over the picture.
    const std::vector<double> nextValues = TraceValues(next);
    EXPECT_GT(std::count_if(nextValues.begin(), nextValues.end(), [](double v) { return v >= 0; }),
              900);
    EXPECT_NEAR(nextValues[0], 128, 8);
    EXPECT_GT(nextValues[40], nextValues[0] + 20);
    Pause(800);
    EXPECT_EQ(Differences(View(window), next), 0) << "the next sweep is not held";
    EXPECT_EQ(Differences(screen.Grab(window, PauseX, PauseY, PauseWidth, BoxHeight), pauseDown), 0)
        << "the pause toggle is not down";
}

// Dragging the level marker at the picture's right edge sets the threshold:
// the trigger box shows the number of the row it was dropped on.
TEST_F(TriggerEndToEnd, DraggingTheLevelMarkerSetsTheTriggerBox) {
    const std::string port = StartBoard(
        {"--wave", "sine", "--frequency", "250", "--amplitude", "100", "--offset", "128"});
    ASSERT_FALSE(port.empty()) << board->Log();
    // The box as it shows 200.
    Window window = StartViewer(port, {"--trigger", "200", "--edge", "steigend"});
    ASSERT_NE(window, 0u) << viewer->Log();
    Pause(800);
    const std::vector<Rgb> box200 =
        screen.Grab(window, TriggerBoxX, TriggerBoxY, TriggerBoxWidth, BoxHeight);
    StopViewer();
    board->Awaited("kurvomat-board: reader closed");

    window = StartViewer(port, {"--trigger", "128", "--edge", "steigend"});
    ASSERT_NE(window, 0u) << viewer->Log();
    Pause(800);
    const std::vector<Rgb> box128 =
        screen.Grab(window, TriggerBoxX, TriggerBoxY, TriggerBoxWidth, BoxHeight);
    EXPECT_GT(Differences(box128, box200), 10);
    // From the marker at row 255 - 128 to row 255 - 200.
    PointerAt(window, ViewWidth - 4, 255 - 128, "mousedown 1");
    for (int row = 255 - 128; row >= 255 - 200; row -= 8)
        PointerAt(window, ViewWidth - 4, row, "");
    PointerAt(window, ViewWidth - 4, 255 - 200, "mouseup 1");
    PointerAt(window, 500, 120, "");
    Pause(800);
    EXPECT_EQ(Differences(screen.Grab(window, TriggerBoxX, TriggerBoxY, TriggerBoxWidth, BoxHeight),
                          box200),
              0)
        << "the trigger box does not show 200";
    // And the sweeps start where the sine rises through 200.
    for (const std::vector<double>& values : Traces(window, 4, 200))
        EXPECT_NEAR(values[0], 200, 6);
}

} // namespace

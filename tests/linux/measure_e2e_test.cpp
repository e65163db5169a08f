// End to end on Linux: the measurements with the virtual board on an X
// display: the log's frequency, the readout over the picture and the time
// cursors placed with the mouse, read from the screen by the texts the
// viewer's own font draws.
#include "plot/glyphs.h"
#include "tests/linux/running.h"
#include "tests/linux/runtime_folder.h"
#include "tests/linux/screen.h"

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace {

using namespace testing_linux;

// Whether the text shows somewhere in the picture as the viewer's font draws
// it: dark glyph pixels on a light box, every pixel of its cells alike.
bool ShowsText(const std::vector<Rgb>& view, const Text& text) {
    const int width = TextWidth(text);
    Picture cells;
    cells.width = width;
    cells.height = GlyphHeight;
    cells.pixels.assign(static_cast<size_t>(width) * GlyphHeight * 3, 0xFF);
    PaintText(cells, 0, 0, text, 0);
    std::vector<bool> ink(static_cast<size_t>(width) * GlyphHeight);
    for (size_t i = 0; i < ink.size(); ++i)
        ink[i] = cells.pixels[i * 3] == 0;
    auto dark = [&](int x, int y) {
        const Rgb& p = view[static_cast<size_t>(y) * ViewWidth + x];
        return p.r < 100 && p.g < 100 && p.b < 100;
    };
    for (int top = 0; top + GlyphHeight <= ViewHeight; ++top)
        for (int left = 0; left + width <= ViewWidth; ++left) {
            bool same = true;
            for (int y = 0; y < GlyphHeight && same; ++y)
                for (int x = 0; x < width && same; ++x)
                    same = dark(left + x, top + y) == ink[static_cast<size_t>(y) * width + x];
            if (same)
                return true;
        }
    return false;
}

class MeasureEndToEnd : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(screen.ok()) << "no X display";
        ASSERT_FALSE(runtime.Path().empty());
        board.reset(
            new Running(KURVOMAT_BOARD, {"--wave", "sine", "--frequency", "250", "--amplitude",
                                         "100", "--offset", "128", "--quiet"}));
        port = board->Awaited("kurvomat-board: port ");
        ASSERT_FALSE(port.empty()) << board->Log();
    }
    Window StartViewer(const std::vector<std::string>& options) {
        std::vector<std::string> arguments{"--port", port, "--connect"};
        arguments.insert(arguments.end(), options.begin(), options.end());
        viewer.reset(new Running(KURVOMAT_VIEWER, arguments));
        return FindWindowTitled("^Kurvomat - ");
    }
    // Waits up to seconds for the text to show in the picture.
    bool Shows(Window window, const Text& text, int seconds) {
        for (int i = 0; i < seconds * 4; ++i) {
            if (ShowsText(screen.Grab(window, 0, 0, ViewWidth, ViewHeight), text))
                return true;
            Pause(250);
        }
        return false;
    }

    testing_linux::PrivateRuntimeFolder runtime;
    testing_linux::PrivateConfigFolder config;
    testing_linux::Screen screen;
    std::unique_ptr<Running> board;
    std::unique_ptr<Running> viewer;
    std::string port;
};

// The log's frequency of the board's 250 Hz sine lies within 1 % once the
// rate has been measured; the pseudo-terminal has no error counts.
TEST_F(MeasureEndToEnd, TheLogMeasuresTheBoardsSine) {
    const std::string log = runtime.Path() + "/messung.csv";
    Window window = StartViewer({"--measure-log", log});
    ASSERT_NE(window, 0u) << viewer->Log();
    std::vector<std::string> lines;
    for (int i = 0; i < 40 && lines.size() < 6; ++i) {
        Pause(250);
        std::ifstream file(log);
        lines.clear();
        for (std::string line; std::getline(file, line);)
            lines.push_back(line);
    }
    ASSERT_GE(lines.size(), 6u) << viewer->Log();
    EXPECT_EQ(lines[0], "time,frequency_hz,period_s,duty_percent,vpp_v,min_v,max_v,mean_v,"
                        "rms_v,framing_errors,parity_errors,overrun_errors");
    std::vector<std::string> fields;
    std::stringstream last(lines.back());
    for (std::string field; std::getline(last, field, ',');)
        fields.push_back(field);
    fields.resize(12);
    const double hertz = std::atof(fields[1].c_str());
    EXPECT_NEAR(hertz, 250, 2.5) << lines.back();
    EXPECT_NEAR(std::atof(fields[2].c_str()), 0.004, 0.00004) << lines.back();
    // 100 steps up and down of 5 V / 256 a step.
    EXPECT_NEAR(std::atof(fields[4].c_str()), 200 * 5.0 / 256, 0.03) << lines.back();
    EXPECT_EQ(fields[9] + fields[10] + fields[11], "") << lines.back();
}

// The readout shows over the picture; two time cursors placed with the mouse
// at columns 100 and 468 show 368 samples' time at the declared rate.
TEST_F(MeasureEndToEnd, TheReadoutAndTheTimeCursorsShowOnTheScreen) {
    Window window =
        StartViewer({"--measure", "--rate", "92160", "--trigger", "128", "--edge", "steigend"});
    ASSERT_NE(window, 0u) << viewer->Log();
    EXPECT_TRUE(Shows(window, u"Rate 92160 Werte/s angegeben", 10));
    EXPECT_TRUE(Shows(window, u"Leitungsfehler: \u2013", 2));
    EXPECT_TRUE(Shows(window, u"f = 250,0 Hz", 10));
    // "t" lets the left button place time cursors.
    PressKeys(window, "t");
    PointerAt(window, 100, 150, "click 1");
    PointerAt(window, 468, 150, "click 1");
    PointerAt(window, 500, 250, "");
    EXPECT_TRUE(Shows(window, u"\u0394t = 3,993 ms \u00B7 1/\u0394t = 250,4 Hz", 5));
    EXPECT_TRUE(viewer->StillRunning()) << viewer->Log();
}

} // namespace

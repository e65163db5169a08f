// End to end on Linux: the native viewer on an X display remembers its port,
// mode and trigger from one start to the next, in a home folder of the
// test's own; --defaults starts without them and leaves them alone; a damaged
// file is passed over with one line and written anew when the window closes.
#include "tests/linux/running.h"
#include "tests/linux/runtime_folder.h"
#include "tests/linux/screen.h"
#include "tests/support/close_request.h"

#include <X11/Xatom.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace testing_linux;

const int BoxY = 256 + 3, BoxHeight = 18;
const int PortBoxX = 480, PortBoxWidth = 70;
const int ModeBoxX = 720, ModeBoxWidth = 110;
const int TriggerBoxX = 840, TriggerBoxWidth = 50;

std::string FileText(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

// Asks the window to close as a window manager's close button does.
void AskToClose(Window window) {
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr)
        return;
    SendCloseRequest(display, window);
    XCloseDisplay(display);
}

class RememberedEndToEnd : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(screen.ok()) << "no X display";
        ASSERT_FALSE(runtime.Path().empty());
        ASSERT_FALSE(config.Home().empty());
        board.reset(new Running(KURVOMAT_BOARD, {"--wave", "sine", "--quiet"}));
        port = board->Awaited("kurvomat-board: port ");
        ASSERT_FALSE(port.empty()) << board->Log();
    }
    // Starts the viewer with these options; its window, 0 if none shows.
    Window Start(const std::vector<std::string>& options) {
        viewer.reset(new Running(KURVOMAT_VIEWER, options));
        return FindWindowTitled("^Kurvomat - ");
    }
    // Closes the viewer's window; its exit status.
    int Close(Window window) {
        AskToClose(window);
        for (int i = 0; i < 500 && viewer->StillRunning(); ++i)
            Pause(10);
        return viewer->Wait();
    }
    // The port, mode and trigger boxes as they show, once the window has
    // settled.
    std::vector<Rgb> Boxes(Window window) {
        Pause(500);
        std::vector<Rgb> boxes;
        for (auto box :
             {std::make_pair(PortBoxX, PortBoxWidth), std::make_pair(ModeBoxX, ModeBoxWidth),
              std::make_pair(TriggerBoxX, TriggerBoxWidth)}) {
            const std::vector<Rgb> pixels =
                screen.Grab(window, box.first, BoxY, box.second, BoxHeight);
            boxes.insert(boxes.end(), pixels.begin(), pixels.end());
        }
        return boxes;
    }

    // Before the board and the viewer start, which take them over.
    PrivateRuntimeFolder runtime;
    PrivateConfigFolder config;
    testing_linux::Screen screen;
    std::unique_ptr<Running> board;
    std::unique_ptr<Running> viewer;
    std::string port;
};

TEST_F(RememberedEndToEnd, ASecondStartShowsThePortModeAndTriggerOfTheFirst) {
    const std::vector<std::string> options = {"--port",      port,        "--mode",
                                              "Plot (0.1s)", "--trigger", "77"};
    Window window = Start(options);
    ASSERT_NE(window, 0u) << viewer->Log();
    const std::vector<Rgb> given = Boxes(window);
    ASSERT_FALSE(given.empty());
    EXPECT_EQ(Close(window), 0) << viewer->Log();
    const std::string remembered = FileText(config.SettingsFile());
    EXPECT_NE(remembered.find("\ntrigger=77\n"), std::string::npos) << remembered;

    window = Start({});
    ASSERT_NE(window, 0u) << viewer->Log();
    EXPECT_TRUE(Boxes(window) == given) << "the boxes show what the first start was given";
    EXPECT_EQ(Close(window), 0) << viewer->Log();
    EXPECT_EQ(viewer->Log(), "") << "nothing to complain about";

    // --defaults starts as a first start does and leaves the file alone.
    window = Start({"--defaults"});
    ASSERT_NE(window, 0u) << viewer->Log();
    EXPECT_FALSE(Boxes(window) == given) << "the built-in settings show";
    EXPECT_EQ(Close(window), 0) << viewer->Log();
    EXPECT_EQ(FileText(config.SettingsFile()), remembered);
}

TEST_F(RememberedEndToEnd, ADamagedFileIsPassedOverWithOneLineAndWrittenAnew) {
    std::filesystem::create_directories(config.Config() + "/kurvomat");
    std::ofstream(config.SettingsFile()) << "# Kurvomat-Einstellungen 1\ntrigger=77\nmode=Plot\n";
    const std::string expected = "kurvomat: " + config.SettingsFile() + ": beschädigt in Zeile 3";

    Window window = Start({"--defaults"});
    ASSERT_NE(window, 0u) << viewer->Log();
    const std::vector<Rgb> builtIn = Boxes(window);
    EXPECT_EQ(Close(window), 0) << viewer->Log();

    window = Start({});
    ASSERT_NE(window, 0u) << viewer->Log();
    EXPECT_TRUE(Boxes(window) == builtIn) << "nothing is taken from the damaged file";
    EXPECT_EQ(Close(window), 0) << viewer->Log();
    const std::string log = viewer->Log();
    EXPECT_EQ(log.rfind(expected, 0), 0u) << log;
    EXPECT_EQ(log.find('\n'), log.size() - 1) << log;
    EXPECT_EQ(FileText(config.SettingsFile()).rfind("# Kurvomat-Einstellungen 1\n", 0), 0u);
    EXPECT_NE(FileText(config.SettingsFile()).find("\nmode=Oszilloskop\n"), std::string::npos);
}

} // namespace

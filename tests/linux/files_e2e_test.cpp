// End to end on Linux: the viewer's files with the virtual board on an X
// display. A recording started with --record holds exactly the bytes the
// board sent, in both formats; a file that cannot be created refuses the
// start; Ctrl+S writes a PNG into the pictures folder whose pixels are the
// screen's; a recording played, in the viewer or by kurvomat-render, ends on
// the sweep the live stream ended on.
#include "tests/linux/running.h"
#include "tests/linux/runtime_folder.h"
#include "tests/linux/screen.h"
#include "tests/support/file_contents.h"
#include "tests/support/user_folders.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace testing_linux;
using testing_files::FileBytes;

const int BarTop = 256;
const int PauseX = 900, PauseY = BarTop + 3;
const size_t WavHeader = 44;

// The PNG's pixels row by row; empty if it is none.
std::vector<Rgb> PngPixels(const std::string& path, int* width, int* height) {
    std::vector<uint8_t> bytes;
    std::vector<Rgb> pixels;
    if (testing_files::ReadPng(path, PNG_FORMAT_RGB, width, height, &bytes))
        for (size_t i = 0; i + 2 < bytes.size(); i += 3)
            pixels.push_back({bytes[i], bytes[i + 1], bytes[i + 2]});
    return pixels;
}

// The line of the program's output that begins with prefix, waited for up to
// seconds; its rest, empty if none came.
std::string AwaitedLong(const Running& program, const std::string& prefix, int seconds) {
    for (int i = 0; i < seconds / 10 + 1; ++i) {
        const std::string rest = program.Awaited(prefix);
        if (!rest.empty())
            return rest;
    }
    return std::string();
}

class FilesEndToEnd : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(screen.ok()) << "no X display";
        ASSERT_FALSE(runtime.Path().empty());
    }
    std::string StartBoard(const std::vector<std::string>& options) {
        std::vector<std::string> arguments = options;
        arguments.push_back("--quiet");
        board.reset(new Running(KURVOMAT_BOARD, arguments));
        return board->Awaited("kurvomat-board: port ");
    }
    Window StartViewer(const std::string& port, const std::vector<std::string>& options) {
        std::vector<std::string> arguments{"--port", port, "--baud", "921600", "--connect"};
        arguments.insert(arguments.end(), options.begin(), options.end());
        return StartViewerWith(arguments);
    }
    // Starts the viewer once the last one's window is gone, so that it is
    // not mistaken for the new one's.
    Window StartViewerWith(const std::vector<std::string>& arguments) {
        if (viewer)
            viewer->Stop();
        for (int i = 0; shown != 0 && i < 100 && screen.Exists(shown); ++i)
            Pause(50);
        viewer.reset(new Running(KURVOMAT_VIEWER, arguments));
        shown = FindWindowTitled("^Kurvomat - ");
        return shown;
    }

    testing_linux::PrivateRuntimeFolder runtime;
    testing_files::UserFolders folders;
    testing_linux::Screen screen;
    std::unique_ptr<Running> board;
    std::unique_ptr<Running> viewer;
    Window shown = 0;
};

// A ramp whose length is no divisor of 256, so that a byte lost, doubled or
// moved shows.
std::vector<uint8_t> RampFile(size_t length) {
    std::vector<uint8_t> bytes(length);
    for (size_t i = 0; i < length; ++i)
        bytes[i] = uint8_t(i * 3 % 251);
    return bytes;
}

// Paced at 921600 baud the board drops what the viewer does not take in
// time (while its window opens): the file holds exactly the bytes it sent,
// as many as it counts. Unpaced, as fast as the viewer reads, the board
// sends the file's content from its start again and again, and the
// recording is exactly that.
TEST_F(FilesEndToEnd, ARecordingHoldsExactlyTheBytesTheBoardSentInBothFormats) {
    const std::vector<uint8_t> ramp = RampFile(1000);
    const std::string rampPath = folders.Home() + "/rampe.bin";
    std::ofstream(rampPath, std::ios::binary)
        .write(reinterpret_cast<const char*>(ramp.data()), std::streamsize(ramp.size()));
    struct {
        const char* pacing;
        size_t count;
    } runs[] = {{"", 460801}, {"--unpaced", 20000001}};
    for (const auto& run : runs)
        for (const char* name : {"aufnahme.wav", "aufnahme.bin"}) {
            SCOPED_TRACE(std::string(name) + " " + run.pacing);
            const std::string path = folders.Documents() + "/" + name;
            std::vector<std::string> options{"--file", rampPath, "--count",
                                             std::to_string(run.count)};
            if (run.pacing[0] != '\0')
                options.push_back(run.pacing);
            const std::string port = StartBoard(options);
            ASSERT_FALSE(port.empty());
            Window window = StartViewer(port, {"--record", path});
            ASSERT_NE(window, 0u);
            ASSERT_EQ(AwaitedLong(*board,
                                  "kurvomat-board: " + std::to_string(run.count) + " bytes sent",
                                  60),
                      "; waiting for the reader to close the port");
            // A quiet line puts every byte into the file; Ctrl+R then ends
            // the recording.
            const bool wav = std::string(name).find(".wav") != std::string::npos;
            const size_t header = wav ? WavHeader : 0;
            for (int i = 0; i < 100 && FileBytes(path).size() < header + run.count; ++i)
                Pause(100);
            PressKeys(window, "ctrl+r");
            ASSERT_NE(AwaitedLong(*viewer, "Aufnahme beendet: ", 20), "");
            viewer->Stop();
            board->Stop();

            const std::vector<uint8_t> file = FileBytes(path);
            ASSERT_EQ(file.size(), header + run.count + (wav ? run.count % 2 : 0));
            if (run.pacing[0] != '\0') {
                std::vector<uint8_t> expected(run.count);
                for (size_t i = 0; i < run.count; ++i)
                    expected[i] = ramp[i % ramp.size()];
                EXPECT_TRUE(std::equal(expected.begin(), expected.end(), file.begin() + header))
                    << "the file's content repeated";
            }
            if (!wav)
                continue;
            EXPECT_EQ(file[40] | file[41] << 8 | file[42] << 16 | uint32_t(file[43]) << 24,
                      run.count);
            if (system("command -v sox >/dev/null 2>&1") == 0) {
                const std::string rate = Output("sox --i -r '" + path + "' 2>&1");
                EXPECT_GT(atoi(rate.c_str()), 0) << "sox reads the rate: " << rate;
                EXPECT_EQ(atol(Output("sox --i -s '" + path + "' 2>&1").c_str()), long(run.count))
                    << "and the samples";
            }
        }
}

// A small file system of its own, mounted while the object lives (root
// only); Path is empty where it cannot be mounted.
class SmallFileSystem {
  public:
    explicit SmallFileSystem(const std::string& folder) {
        std::filesystem::create_directories(folder);
        if (system(("mount -t tmpfs -o size=1m tmpfs '" + folder + "' 2>/dev/null").c_str()) == 0)
            path = folder;
    }
    ~SmallFileSystem() {
        if (!path.empty())
            (void)!system(("umount -l '" + path + "'").c_str());
    }
    const std::string& Path() const { return path; }

  private:
    std::string path;
};

TEST_F(FilesEndToEnd, ARecordingOntoAFullFileSystemStopsWithItsMessageWhileTheViewerGoesOn) {
    SmallFileSystem small(folders.Home() + "/klein");
    if (small.Path().empty())
        GTEST_SKIP() << "no small file system can be mounted here (needs root)";
    const std::vector<uint8_t> ramp = RampFile(1000);
    const std::string rampPath = folders.Home() + "/rampe.bin";
    std::ofstream(rampPath, std::ios::binary)
        .write(reinterpret_cast<const char*>(ramp.data()), std::streamsize(ramp.size()));
    const std::string path = small.Path() + "/voll.wav";
    const std::string port = StartBoard({"--file", rampPath, "--unpaced", "--count", "5000000"});
    ASSERT_FALSE(port.empty());
    Window window = StartViewer(port, {"--record", path});
    ASSERT_NE(window, 0u);
    const std::string told = AwaitedLong(*viewer, "Die Aufnahme in ", 30);
    EXPECT_NE(told.find("Der Datenträger ist voll."), std::string::npos) << told;
    EXPECT_TRUE(viewer->StillRunning());
    // The message closed, the viewer reads the rest of the board's bytes.
    PressKeys(window, "Return");
    EXPECT_EQ(AwaitedLong(*board, "kurvomat-board: 5000000 bytes sent", 60),
              "; waiting for the reader to close the port");
    EXPECT_TRUE(viewer->StillRunning());
    // What was written is a whole WAV of the stream's first bytes.
    const std::vector<uint8_t> file = FileBytes(path);
    ASSERT_GT(file.size(), WavHeader + 100000);
    const size_t samples = file[40] | file[41] << 8 | file[42] << 16 | size_t(file[43]) << 24;
    EXPECT_EQ(samples, file.size() - WavHeader);
    bool same = true;
    for (size_t i = 0; i < samples && same; ++i)
        same = file[WavHeader + i] == ramp[i % ramp.size()];
    EXPECT_TRUE(same) << "the file's content repeated";
}

TEST_F(FilesEndToEnd, ARecordingFileThatCannotBeCreatedRefusesTheStartBeforeAnyWindow) {
    Running refused(KURVOMAT_VIEWER, {"--record", folders.Home() + "/fehlt/x.wav"});
    EXPECT_EQ(refused.Wait(), 2);
    const std::string log = refused.Log();
    EXPECT_NE(log.find("lässt sich nicht anlegen: Den Ordner gibt es nicht."), std::string::npos)
        << log;
}

TEST_F(FilesEndToEnd, CtrlSWritesAPngOfThePicturesPixelsOnTheScreen) {
    const std::string port = StartBoard(
        {"--wave", "sine", "--frequency", "250", "--amplitude", "100", "--offset", "128"});
    ASSERT_FALSE(port.empty());
    Window window = StartViewer(port, {"--trigger", "128", "--edge", "steigend"});
    ASSERT_NE(window, 0u);
    Pause(1500);
    // Held still: the picture stays as it is.
    PointerAt(window, PauseX + 10, PauseY + 8, "click 1");
    Pause(500);
    PressKeys(window, "ctrl+s");
    const std::string saved = AwaitedLong(*viewer, "Bild gespeichert: ", 20);
    ASSERT_EQ(saved.rfind(folders.Pictures() + "/kurvomat-", 0), 0u) << saved;
    int width = 0, height = 0;
    const std::vector<Rgb> png = PngPixels(saved, &width, &height);
    ASSERT_EQ(width, ViewWidth);
    ASSERT_EQ(height, ViewHeight);
    // The note of the save shows for a while over the picture; then the
    // screen is the picture saved.
    Pause(3500);
    const std::vector<Rgb> view = screen.Grab(window, 0, 0, ViewWidth, ViewHeight);
    const std::vector<double> trace = TraceValues(png);
    EXPECT_GT(std::count_if(trace.begin(), trace.end(), [](double v) { return v >= 0; }), 900)
        << "a trace in it";
    EXPECT_EQ(trace, TraceValues(view));
    EXPECT_EQ(Differences(png, view), 0);
}

// A noisy sine recorded live, then played: the viewer opening the recording
// and kurvomat-render end on the very picture the live stream ended on.
TEST_F(FilesEndToEnd, ARecordingPlayedEndsOnTheSweepTheLiveStreamEndedOn) {
    const std::vector<std::string> trigger{"--defaults", "--trigger",    "128", "--edge",
                                           "steigend",   "--hysteresis", "8"};
    const size_t count = 276480; // 3 s at 921600 baud
    const std::string port =
        StartBoard({"--wave", "sine", "--frequency", "250", "--amplitude", "100", "--offset", "128",
                    "--noise", "3", "--count", std::to_string(count)});
    ASSERT_FALSE(port.empty());
    const std::string path = folders.Documents() + "/live.bin";
    std::vector<std::string> options = trigger;
    options.insert(options.end(), {"--record", path});
    Window window = StartViewer(port, options);
    ASSERT_NE(window, 0u);
    ASSERT_EQ(AwaitedLong(*board, "kurvomat-board: " + std::to_string(count) + " bytes sent", 60),
              "; waiting for the reader to close the port");
    for (int i = 0; i < 100 && FileBytes(path).size() < count; ++i)
        Pause(100);
    PressKeys(window, "ctrl+r");
    ASSERT_NE(AwaitedLong(*viewer, "Aufnahme beendet: ", 20), "");
    // The note of the recording's end goes after a while.
    Pause(3500);
    const std::vector<Rgb> live = screen.Grab(window, 0, 0, ViewWidth, ViewHeight);
    viewer->Stop();
    board->Stop();
    const std::vector<double> trace = TraceValues(live);
    ASSERT_GT(std::count_if(trace.begin(), trace.end(), [](double v) { return v >= 0; }), 900);

    // The viewer plays it at the baud box's rate / 10, 3 s.
    std::vector<std::string> played = trigger;
    played.push_back(path);
    window = StartViewerWith(played);
    ASSERT_NE(window, 0u) << viewer->Log();
    std::vector<Rgb> view;
    for (int i = 0; i < 80 && Differences(view, live) != 0; ++i) {
        Pause(100);
        view = screen.Grab(window, 0, 0, ViewWidth, ViewHeight);
    }
    EXPECT_EQ(Differences(view, live), 0) << "the viewer's last sweep of the recording";
    viewer->Stop();

    // kurvomat-render, without a display.
    const std::string png = folders.Home() + "/gerendert.png";
    std::string command =
        std::string("env -u DISPLAY ") + KURVOMAT_RENDER + " '" + path + "' --png '" + png + "'";
    for (size_t i = 1; i < trigger.size(); ++i)
        command += " " + trigger[i];
    ASSERT_EQ(system(command.c_str()), 0) << command;
    int width = 0, height = 0;
    EXPECT_EQ(Differences(PngPixels(png, &width, &height), live), 0) << "the rendered picture";
}

} // namespace

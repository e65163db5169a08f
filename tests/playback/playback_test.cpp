// A recording played through the link: the bytes due by the clock at the
// recording's rate, held while the pause toggle is down, and at the end no
// more with the link open; opened from the command line and by a dropped
// file; and kurvomat-render's playback, whose last picture is the last sweep
// pixel for pixel.
#include "app/app.h"
#include "app/command_line.h"
#include "app/viewer.h"
#include "plot/overlay.h"
#include "plot/plot.h"
#include "serial/port.h"
#include "tests/playback/recording_files.h"
#include "tests/support/toolkit/headless.h"
#include "tests/support/toolkit/picture_access.h"
#include "tests/support/toolkit/probe.h"
#include "tools/render/render.h"

#include <gtest/gtest.h>

using namespace recording_files;

namespace {

std::string Show(const Text& text) {
    return Utf8FromText(text);
}

// A raw file of a ramp at 921600 baud: 92160 samples a second, 92.16 a ms.
class Playback : public ::testing::Test {
  protected:
    void SetUp() override { headless::Reset(); }
    void TearDown() override { ClosePort(); }
    Folder folder;
};

TEST_F(Playback, TheBytesDueFollowTheClockAtTheRecordingsRate) {
    const Bytes ramp = Ramp(100000);
    const std::string file = folder.Write("ramp.raw", ramp);
    ASSERT_EQ(OpenPort(TextFromUtf8(file), 921600), 1) << Show(LastOpenFailure());
    EXPECT_GE(PortDescriptor(), 0) << "a timer wakes the rest while bytes are to come";
    EXPECT_EQ(WaitingBytes(), 0u) << "nothing is due before time passes";
    struct {
        uint32_t ms;  // clock moved
        bool held;    // the pause toggle down
        uint32_t due; // bytes due then, in all
    } steps[] = {
        {10, false, 921},     // 10 ms * 92.16
        {5, false, 1382},     // 15 ms
        {100, true, 1382},    // held: the time stands still
        {5, false, 1843},     // 20 ms played
        {2000, false, 100000} // beyond the end: all, no more
    };
    size_t read = 0;
    for (const auto& s : steps) {
        SCOPED_TRACE(s.due);
        HoldPlayback(s.held);
        headless::AdvanceTick(s.ms);
        const uint32_t waiting = WaitingBytes();
        EXPECT_EQ(read + waiting, s.due);
        Bytes got(waiting);
        EXPECT_EQ(ReadPort(got.data(), waiting), waiting);
        EXPECT_TRUE(std::equal(got.begin(), got.end(), ramp.begin() + long(read)))
            << "the bytes as they are in the file";
        read += waiting;
    }
    headless::AdvanceTick(1000);
    EXPECT_EQ(WaitingBytes(), 0u) << "at the end the port stays open with nothing to read";
    EXPECT_NE(WaitingBytes(), PortLost);
}

TEST_F(Playback, AWaveFilePlaysAtItsOwnRate) {
    const Bytes samples = Ramp(500);
    const std::string file =
        folder.Write("a.wav", Wave({Chunk("fmt ", Format(1, 1, 8000, 8)), Chunk("data", samples)}));
    ASSERT_EQ(OpenPort(TextFromUtf8(file), 921600), 1);
    headless::AdvanceTick(25);
    EXPECT_EQ(WaitingBytes(), 200u) << "8 a ms, whatever the baud rate";
    Bytes got(200);
    ASSERT_EQ(ReadPort(got.data(), 200), 200u);
    EXPECT_TRUE(std::equal(got.begin(), got.end(), samples.begin())) << "no header byte played";
}

// The program on the in-memory back end with the termios port: a recording
// from the command line, and one dropped on the view.
class PlayedProgram : public Playback {
  protected:
    void SetUp() override {
        Playback::SetUp();
        StartUp();
        StartViewerExtras();
    }
    void TearDown() override {
        ShutDown();
        Playback::TearDown();
    }
    static void Passes(int count, uint32_t ms) {
        for (int i = 0; i < count; ++i) {
            headless::AdvanceTick(ms);
            RunPass();
            RunViewerPass();
        }
    }
};

TEST_F(PlayedProgram, ARecordingOnTheCommandLineIsPlayedAsThePortAndHeldByPause) {
    folder.Write("ramp.raw", Ramp(20000));
    CommandLine line = ReadCommandLine({u"--open", TextFromUtf8(folder.path + "/ramp.raw")});
    ASSERT_EQ(line.Action, StartViewer);
    ASSERT_EQ(CheckRecording(&line), Text());
    ApplyCommandLine(line);
    Passes(1, 0);
    EXPECT_EQ(App.Connected, 1);
    EXPECT_EQ(Show(ControlText(PortCombo)), folder.path + "/ramp.raw") << "the box shows the file";
    EXPECT_EQ(headless::WatchedDescriptor(), PortDescriptor());
    Passes(1, 10);
    EXPECT_EQ(App.AvailableCount, 921u);
    SetControlState(PauseButton, 1);
    Passes(1, 10);
    Passes(5, 10);
    EXPECT_EQ(App.AvailableCount, 0u) << "pause holds the recording";
    // A pass that finds the toggle changed counts the time before it as it
    // was: 20 ms played before the hold (1843 bytes), none while held.
    SetControlState(PauseButton, 0);
    Passes(1, 10);
    EXPECT_EQ(App.AvailableCount, 0u);
    Passes(1, 10);
    EXPECT_EQ(App.AvailableCount, 921u); // 2764 due at 30 ms
    EXPECT_EQ(App.RxBuffer[0], uint8_t(1843)) << "it goes on where it was";
    Passes(30, 10);
    EXPECT_EQ(App.Connected, 1) << "the link stays open at the end";
    EXPECT_EQ(ControlState(ConnectButton), 1);
}

TEST_F(PlayedProgram, ARelativePathIsMadeAbsoluteAndABadFileIsRefusedBeforeStart) {
    const std::string here = std::filesystem::current_path();
    std::filesystem::current_path(folder.path);
    folder.Write("r.raw", Ramp(10));
    CommandLine line = ReadCommandLine({u"r.raw"});
    EXPECT_EQ(CheckRecording(&line), Text());
    EXPECT_EQ(Show(line.Recording), folder.path + "/r.raw");
    CommandLine missing = ReadCommandLine({u"fehlt.wav"});
    EXPECT_EQ(Show(CheckRecording(&missing)), "Die Datei „fehlt.wav“ gibt es nicht.");
    std::filesystem::current_path(here);
}

TEST_F(PlayedProgram, AFileDroppedOnTheViewIsPlayedAndABadOneIsToldInAMessage) {
    const std::string file = folder.Write("ramp.raw", Ramp(20000));
    ProbeDropFile(TextFromUtf8(folder.path));
    Passes(1, 0);
    ASSERT_EQ(headless::Messages().size(), 1u);
    EXPECT_EQ(Show(headless::Messages()[0].text),
              "„" + folder.path + "“ ist ein Ordner, keine Aufnahme.");
    EXPECT_EQ(App.Connected, 0);
    ProbeDropFile(TextFromUtf8(file));
    Passes(1, 0);
    EXPECT_EQ(App.Connected, 1);
    EXPECT_EQ(Show(ControlText(PortCombo)), file);
    Passes(1, 10);
    EXPECT_EQ(App.AvailableCount, 921u);
    // Another file dropped while one plays starts it from its beginning.
    const std::string other = folder.Write("other.raw", Ramp(20000, 3));
    ProbeDropFile(TextFromUtf8(other));
    Passes(1, 0);
    EXPECT_EQ(Show(ControlText(PortCombo)), other);
    Passes(1, 5);
    EXPECT_EQ(App.AvailableCount, 460u);
    EXPECT_EQ(App.RxBuffer[1], 3) << "the new file from its first byte";
}

// kurvomat-render's playback of a ramp that turns steeper in its last part:
// the picture at the end is the last sweep, a ramp of step 2 from the sample
// after the trigger's 128, exactly as drawn from those samples.
TEST_F(Playback, RenderingARampEndsWithItsLastSweepPixelForPixel) {
    Bytes file = Ramp(50000);
    const Bytes steeper = Ramp(20000, 2);
    file.insert(file.end(), steeper.begin(), steeper.end());
    const std::string path = folder.Write("ramp.raw", file);
    RenderLine line =
        ReadRenderLine({TextFromUtf8(path), u"--png", u"x.png", u"--trigger", u"128"});
    ASSERT_EQ(line.Viewer.Action, StartViewer) << Utf8FromText(line.Viewer.Answer);
    ASSERT_EQ(CheckRecording(&line.Viewer), Text());
    Picture shown;
    Text problem;
    ASSERT_TRUE(PlayToEnd(line, &shown, &problem)) << Utf8FromText(problem);
    const Picture* held = HeldForView();
    ASSERT_NE(held, nullptr);
    const Bytes last = held->pixels;
    const int Reference = 7;
    CreatePicture(Reference, 1000, 256);
    BeginDrawing(Reference);
    DrawBlankGrid();
    for (int x = 0; x < 1000; ++x)
        DrawTraceSegment(x, x == 0 ? 0 : (130 + 2 * (x - 1)) % 256, (130 + 2 * x) % 256);
    EndDrawing();
    const Bytes& expected = PictureByNumber(Reference)->pixels;
    EXPECT_TRUE(last == expected);
    // The picture it writes: the same, with the level marker drawn over the
    // rightmost columns and the position marker over the top five rows, and
    // nothing else.
    ASSERT_EQ(shown.width, 1000);
    ASSERT_EQ(shown.height, 256);
    size_t differing = 0, outsideTheMarkers = 0;
    for (size_t i = 0; i < expected.size(); ++i)
        if (shown.pixels[i] != expected[i]) {
            ++differing;
            if (static_cast<int>(i / 3 % 1000) < 1000 - LevelMarkerWidth && i / 3 / 1000 >= 5)
                ++outsideTheMarkers;
        }
    EXPECT_GT(differing, 0u) << "the markers";
    EXPECT_EQ(outsideTheMarkers, 0u);
    ShutDown();
}

TEST(RenderLine, ItsOwnOptionsTheViewersAndWhatItRefuses) {
    struct {
        std::vector<Text> arguments;
        const char* problem; // empty: read
    } cases[] = {
        {{u"a.raw", u"--png", u"b.png", u"--measure", u"--mode", u"Oszilloskop"}, ""},
        {{u"--png=b.png", u"--open", u"a.raw"}, ""},
        {{u"a.raw"}, "--png BILD.png fehlt"},
        {{u"--png", u"b.png"}, "keine Aufnahme angegeben"},
        {{u"a.raw", u"--png"}, "--png braucht einen Wert"},
        {{u"a.raw", u"--png", u"b.png", u"--connect"},
         "--port und --connect gelten nur für kurvomat; kurvomat-render spielt eine Aufnahme ab"},
        {{u"a.raw", u"--png", u"b.png", u"--trigger", u"300"},
         "--trigger braucht eine Zahl von 0 bis 255 oder „aus“, nicht „300“"},
    };
    for (const auto& c : cases) {
        RenderLine line = ReadRenderLine(c.arguments);
        const std::string problem = c.problem;
        EXPECT_EQ(line.Viewer.Action, problem.empty() ? StartViewer : RefuseCommandLine) << problem;
        EXPECT_EQ(Utf8FromText(line.Viewer.Problem), problem);
        const std::string answer = Utf8FromText(line.Viewer.Answer);
        EXPECT_TRUE(problem.empty() || answer.rfind("kurvomat-render: " + problem, 0) == 0)
            << answer;
    }
    EXPECT_EQ(ReadRenderLine({u"a", u"--measure", u"--png", u"p"}).Measure, true);
    EXPECT_EQ(ReadRenderLine({u"a", u"--png", u"p"}).Png, "p");
}

} // namespace

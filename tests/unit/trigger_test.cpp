// The trigger beyond the rule of the controls: crossing edges with noise
// rejection, Auto and Einzeln, and the trigger position. Each shown sweep is
// compared, pixel for pixel, with the sweep drawn from the samples expected.
#include "app/settings.h"
#include "plot/trigger.h"
#include "serial/serial.h"
#include "tests/support/fresh_machine.h"
#include "tests/unit/plot_fixture.h"

#include <cmath>

namespace {

// A square wave of 368 samples a period (250 Hz at 92160 values a second),
// low first.
std::vector<uint8_t> Square(size_t count, uint8_t low = 28, uint8_t high = 228) {
    std::vector<uint8_t> wave(count);
    for (size_t i = 0; i < count; ++i)
        wave[i] = (i % 368) < 184 ? low : high;
    return wave;
}

// A ramp 0, 1, ..., 255, again and again.
std::vector<uint8_t> Ramp(size_t count) {
    std::vector<uint8_t> ramp(count);
    for (size_t i = 0; i < count; ++i)
        ramp[i] = static_cast<uint8_t>(i % 256);
    return ramp;
}

// A sine of 40 Hz at 92160 values a second, 128 +- 100, with noise of +-3
// steps from a fixed sequence.
std::vector<uint8_t> NoisySine(size_t count) {
    std::vector<uint8_t> wave(count);
    uint32_t seed = 12345;
    for (size_t i = 0; i < count; ++i) {
        seed = seed * 1103515245u + 12345u;
        const int noise = static_cast<int>((seed >> 16) % 7) - 3;
        const double clean = 128.0 + 100.0 * std::sin(2.0 * M_PI * 40.0 * i / 92160.0);
        wave[i] = static_cast<uint8_t>(std::lround(clean) + noise);
    }
    return wave;
}

// The sweeps handed to the view, each as the trace's value at two columns.
struct SweepSeen {
    int early;
    int late;
};
std::vector<SweepSeen> sweepsSeen;
int seenEarly = 0, seenLate = 0;
// The pixels every sweep handed over should have; those that differ counted.
std::vector<uint8_t> expectedSweep;
int unexpectedSweeps = 0;

int ValueAt(const Picture* picture, int x) {
    for (int y = 0; y < 256; ++y) {
        const uint8_t* pixel = &picture->pixels[(static_cast<size_t>(y) * 1000 + x) * 3];
        if (pixel[0] == 0xFF && pixel[1] == 0 && pixel[2] == 0)
            return 255 - y;
    }
    return -1;
}

void NoteSweep(int picture) {
    if (picture != WorkCanvas)
        return;
    const Picture* shown = PictureByNumber(picture);
    // The first sweep after start-up runs free.
    if (!expectedSweep.empty() && !sweepsSeen.empty() && shown->pixels != expectedSweep)
        ++unexpectedSweeps;
    const int early = ValueAt(shown, seenEarly);
    if (early >= 0)
        sweepsSeen.push_back({early, ValueAt(shown, seenLate)});
}

class TriggerSettings : public PlotProgram {
  protected:
    void SetUp() override {
        PlotProgram::SetUp();
        sweepsSeen.clear();
        expectedSweep.clear();
        unexpectedSweeps = 0;
    }
    // Counts the sweeps handed over from now on, noting the trace at two
    // columns of each.
    static void WatchSweeps(int early, int late) {
        seenEarly = early;
        seenLate = late;
        ViewOverlay overlay;
        overlay.handed = NoteSweep;
        SetViewOverlay(PlotView, overlay);
        sweepsSeen.clear();
    }
    // The stream in chunks of the given size.
    static void Feed(const std::vector<uint8_t>& stream, size_t chunk, uint32_t msPerChunk = 0) {
        for (size_t at = 0; at < stream.size(); at += chunk) {
            const size_t end = std::min(stream.size(), at + chunk);
            ScopeChunk(std::vector<uint8_t>(stream.begin() + static_cast<long>(at),
                                            stream.begin() + static_cast<long>(end)));
            headless::AdvanceTick(msPerChunk);
        }
    }
    // The pixels of the sweep of stream[first .. first + 1000].
    static std::vector<uint8_t> SweepOf(const std::vector<uint8_t>& stream, size_t first) {
        const int Reference = 7;
        CreatePicture(Reference, 1000, 256);
        BeginDrawing(Reference);
        DrawBlankGrid();
        for (int x = 0; x < 1000; ++x)
            DrawTraceSegment(x, x == 0 ? 0 : stream[first + x - 1], stream[first + x]);
        BeginDrawing(WorkCanvas);
        return Pixels(Reference);
    }
    // Whether LastFrame shows that sweep.
    static bool LastFrameShows(const std::vector<uint8_t>& stream, size_t first) {
        return SweepOf(stream, first) == Pixels(LastFrame);
    }
    // The first index from which on stream[i - 1] < level <= stream[i].
    static size_t RisingCrossing(const std::vector<uint8_t>& stream, int level, size_t from) {
        for (size_t i = std::max<size_t>(from, 1); i < stream.size(); ++i)
            if (stream[i - 1] < level && stream[i] >= level)
                return i;
        return 0;
    }
};

// The square wave's edges jump over the level: the rule of the controls finds
// no sample equal to it and freezes after the first sweep; a crossing edge
// starts every sweep at its crossing, at the column the position gives.
TEST_F(TriggerSettings, SquareWaveTriggersAtItsCrossingAtThePositionsColumn) {
    struct Case {
        int32_t edge;
        int32_t position;
        int column;       // where the crossing sample stands
        size_t sweeps;    // sweeps handed over after the first one; 0: frozen
        uint8_t crossing; // the value of the sample that crosses
    };
    const Case cases[] = {
        {EdgeExact, 0, 0, 0, 0},        {EdgeRising, 0, 0, 10, 228},
        {EdgeFalling, 0, 0, 10, 28},    {EdgeRising, 50, 500, 10, 228},
        {EdgeFalling, 25, 250, 10, 28}, {EdgeRising, 75, 750, 10, 228},
        {EdgeRising, 10, 100, 10, 228},
    };
    const std::vector<uint8_t> stream = Square(368 * 60);
    for (const Case& c : cases) {
        SCOPED_TRACE("edge " + std::to_string(c.edge) + " position " + std::to_string(c.position));
        TearDown();
        SetUp();
        Settings.Edge = c.edge;
        Settings.Position = c.position;
        SetControlText(TriggerCombo, u"128");
        // Sample for sample, every sweep: one from a crossing, less the
        // columns of the position.
        const size_t crossing = c.edge == EdgeFalling ? 368 * 10 : 368 * 10 + 184;
        WatchSweeps(0, 1);
        expectedSweep = SweepOf(stream, crossing - static_cast<size_t>(c.column));
        Feed(stream, 777);
        if (c.sweeps == 0) {
            EXPECT_EQ(sweepsSeen.size(), 1u); // the first sweep, free
            continue;
        }
        EXPECT_GE(sweepsSeen.size(), c.sweeps);
        EXPECT_EQ(unexpectedSweeps, 0);
        EXPECT_EQ(Trigger.ShownKind, SweepTriggered);
    }
}

// A sweep that ends just before a crossing: the next sweep starts with that
// crossing, whether the two samples come in one chunk or in two.
TEST_F(TriggerSettings, CrossingRightAfterASweepAndAcrossChunksStartsTheNext) {
    for (size_t cut : {size_t(1001), size_t(1000), size_t(1002), size_t(1)}) {
        SCOPED_TRACE(cut);
        TearDown();
        SetUp();
        Settings.Edge = EdgeRising;
        SetControlText(TriggerCombo, u"100");
        // The first sweep (free) ends on 10; the next sample crosses 100.
        std::vector<uint8_t> stream(1001, 10);
        for (int i = 0; i < 1001; ++i)
            stream.push_back(static_cast<uint8_t>(200 - i % 7));
        Feed(std::vector<uint8_t>(stream.begin(), stream.begin() + static_cast<long>(cut)), cut);
        Feed(std::vector<uint8_t>(stream.begin() + static_cast<long>(cut), stream.end()), 500);
        EXPECT_TRUE(LastFrameShows(stream, 1001));
    }
}

// On a noisy sine the noise crosses the level on the falling slope too: with
// a hysteresis wider than the noise every sweep starts on the rising slope,
// without it some start on the falling one.
TEST_F(TriggerSettings, HysteresisKeepsNoiseOnTheFallingSlopeFromTriggering) {
    const std::vector<uint8_t> wave = NoisySine(92160 * 3);
    for (int32_t hysteresis : {8, 0}) {
        SCOPED_TRACE(hysteresis);
        TearDown();
        SetUp();
        Settings.Edge = EdgeRising;
        Settings.Hysteresis = hysteresis;
        SetControlText(TriggerCombo, u"128");
        WatchSweeps(0, 300);
        Feed(wave, 4096);
        ASSERT_GE(sweepsSeen.size(), 100u);
        size_t falling = 0;
        for (size_t i = 1; i < sweepsSeen.size(); ++i) {
            // Where it crosses, noise and all.
            EXPECT_NEAR(sweepsSeen[i].early, 128, 6);
            falling += sweepsSeen[i].late < sweepsSeen[i].early ? 1 : 0;
        }
        if (hysteresis == 8)
            EXPECT_EQ(falling, 0u);
        else
            EXPECT_GT(falling, 10u);
    }
}

// The falling edge is the mirror: a hysteresis above the level.
TEST_F(TriggerSettings, FallingEdgeWaitsUntilTheSignalWasAboveLevelPlusHysteresis) {
    Settings.Edge = EdgeFalling;
    Settings.Hysteresis = 5;
    SetControlText(TriggerCombo, u"100");
    ScopeChunk(std::vector<uint8_t>(1001, 50)); // first sweep
    // Above by 4 only, then down: no trigger; above by 5, then down: trigger.
    ScopeChunk({104, 100, 99, 104, 98});
    EXPECT_EQ(App.SweepPos, 0);
    ScopeChunk({105, 101, 100, 77});
    EXPECT_EQ(App.SweepPos, 2);
    EXPECT_EQ(Steps.ScopePrev, 77);
}

// A level outside 0 to 255 is never crossed.
TEST_F(TriggerSettings, CrossingLevelOutsideTheSamplesNeverTriggers) {
    for (int32_t edge : {EdgeRising, EdgeFalling})
        for (const char16_t* level : {u"300", u"-1", u"0", u"255"}) {
            TearDown();
            SetUp();
            Settings.Edge = edge;
            Settings.Hysteresis = 0;
            SetControlText(TriggerCombo, level);
            ScopeChunk(std::vector<uint8_t>(1001, 50)); // first sweep
            ScopeChunk(Ramp(2000));
            const bool reachable = (edge == EdgeRising && level == Text(u"255")) ||
                                   (edge == EdgeFalling && level == Text(u"0"));
            EXPECT_EQ(App.SweepPos != 0, reachable) << Utf8FromText(level);
        }
}

// With the trigger "aus" the sweeps follow one another under every edge.
TEST_F(TriggerSettings, TriggerOffRunsFreeUnderACrossingEdge) {
    Settings.Edge = EdgeRising;
    const std::vector<uint8_t> stream = Ramp(3003);
    Feed(stream, 100);
    EXPECT_TRUE(LastFrameShows(stream, 2002));
    EXPECT_EQ(App.SweepPos, 0);
}

// Auto draws a sweep of its own once no trigger has come for AutoWait ms and
// marks it untriggered; Normal waits; a trigger that comes in time wins.
TEST_F(TriggerSettings, AutoDrawsUntriggeredSweepsWhereNormalWaits) {
    struct Case {
        int32_t edge;
        int32_t mode;
        const char16_t* level;
        bool sweeps;
        int32_t kind;
    };
    const Case cases[] = {
        {EdgeRising, TriggerNormal, u"250", false, SweepFree},
        {EdgeRising, TriggerAuto, u"250", true, SweepUntriggered},
        {EdgeExact, TriggerNormal, u"250", false, SweepFree},
        {EdgeExact, TriggerAuto, u"250", true, SweepUntriggered},
        {EdgeRising, TriggerAuto, u"128", true, SweepTriggered},
    };
    // A triangle 28..228 of 400 samples a period.
    std::vector<uint8_t> wave(92160 * 2);
    for (size_t i = 0; i < wave.size(); ++i) {
        const int phase = static_cast<int>(i % 400);
        wave[i] = static_cast<uint8_t>(28 + (phase < 200 ? phase : 400 - phase));
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(Utf8FromText(c.level) + " mode " + std::to_string(c.mode));
        TearDown();
        SetUp();
        Settings.Edge = c.edge;
        Settings.TriggerMode = c.mode;
        SetControlText(TriggerCombo, c.level);
        ScopeChunk(std::vector<uint8_t>(1001, 20)); // the first sweep, free
        WatchSweeps(0, 1);
        // 9216 samples every 100 ms: two seconds.
        Feed(wave, 9216, 100);
        EXPECT_EQ(!sweepsSeen.empty(), c.sweeps);
        if (!c.sweeps)
            continue;
        EXPECT_EQ(Trigger.ShownKind, c.kind);
        if (c.kind == SweepUntriggered) {
            // One sweep each time AutoWait has passed, no more.
            EXPECT_GE(sweepsSeen.size(), 3u);
            EXPECT_LE(sweepsSeen.size(), 4u);
        }
    }
}

// Auto's wait counts from the end of the last sweep, at any uptime.
TEST_F(TriggerSettings, AutoWaitsAutoWaitMillisecondsAfterTheLastSweep) {
    for (uint32_t start : {5000u, 0x7FFFFF00u, 0xFFFFFF00u}) {
        SCOPED_TRACE(start);
        TearDown();
        SetUp();
        headless::SetTick(start);
        Settings.TriggerMode = TriggerAuto;
        Settings.Edge = EdgeRising;
        SetControlText(TriggerCombo, u"250");
        ScopeChunk(std::vector<uint8_t>(1001, 20));
        ASSERT_EQ(App.SweepPos, 0);
        headless::AdvanceTick(AutoWait - 1);
        ScopeChunk({30, 31});
        EXPECT_EQ(App.SweepPos, 0);
        headless::AdvanceTick(1);
        ScopeChunk({32, 33});
        EXPECT_EQ(App.SweepPos, 2);
        EXPECT_EQ(Trigger.SweepKind, SweepUntriggered);
    }
}

// Einzeln holds the first triggered sweep with the pause toggle down while
// the signal changes, and takes the next one once armed again.
TEST_F(TriggerSettings, SingleHoldsOneTriggeredSweepUntilArmedAgain) {
    for (int32_t edge : {EdgeRising, EdgeExact}) {
        SCOPED_TRACE(edge);
        TearDown();
        SetUp();
        Settings.Edge = edge;
        Settings.TriggerMode = TriggerSingle;
        Settings.Position = 25;
        SetControlText(TriggerCombo, u"128");
        const std::vector<uint8_t> first = Ramp(256 * 20);
        Feed(first, 300);
        EXPECT_EQ(ControlState(PauseButton), 1);
        EXPECT_EQ(Trigger.SingleHeld, 1);
        // The crossing (128, or 129 after an equal 128) at column 250.
        const size_t start = (edge == EdgeRising ? 128 : 129) + 256 * 4 - 250;
        EXPECT_TRUE(LastFrameShows(first, start));
        const std::vector<uint8_t> held = Pixels(LastFrame);
        // The signal changes; the picture stays.
        std::vector<uint8_t> second(5000);
        for (size_t i = 0; i < second.size(); ++i)
            second[i] = static_cast<uint8_t>(2 * i % 256);
        Feed(second, 300);
        EXPECT_EQ(Pixels(LastFrame), held);
        // Armed again, from the menu or by releasing the pause toggle.
        if (edge == EdgeRising)
            ArmSingle();
        else
            SetControlState(PauseButton, 0);
        Feed(second, 300);
        EXPECT_NE(Pixels(LastFrame), held);
        EXPECT_EQ(ControlState(PauseButton), 1);
        EXPECT_EQ(Trigger.SingleHeld, 1);
        EXPECT_EQ(Trigger.ShownKind, SweepTriggered);
    }
}

// With the trigger off every sweep is taken, whether it starts in the middle
// of a chunk or with the first byte of one.
TEST_F(TriggerSettings, SingleWithTheTriggerOffHoldsTheNextSweepWhereverItStarts) {
    for (int32_t edge : {EdgeExact, EdgeRising}) {
        for (size_t chunk : {1000u, 1001u, 77u}) {
            SCOPED_TRACE(std::to_string(edge) + ", chunks of " + std::to_string(chunk));
            TearDown();
            SetUp();
            Settings.Edge = edge;
            Settings.TriggerMode = TriggerSingle;
            const std::vector<uint8_t> stream = Ramp(5 * 1001);
            Feed(stream, chunk);
            EXPECT_EQ(Trigger.SingleHeld, 1);
            EXPECT_EQ(ControlState(PauseButton), 1);
            EXPECT_TRUE(LastFrameShows(stream, 0)) << "the first sweep held";
        }
    }
}

// Samples kept from before the stream broke off (another mode, a new link)
// never stand before a trigger of the new stream: the history starts anew.
TEST_F(TriggerSettings, TheHistoryStartsAnewWhenTheStreamBreaksOff) {
    for (bool newLink : {false, true}) {
        SCOPED_TRACE(newLink ? "a new link" : "another mode and back");
        TearDown();
        SetUp();
        Settings.Edge = EdgeRising;
        Settings.Position = 50;
        SetControlText(TriggerCombo, u"128");
        Feed(std::vector<uint8_t>(3000, 200), 500);
        if (newLink) {
            AddWorkingPort(u"\\Device\\Serial0", u"COM3");
            SetControlText(PortCombo, u"COM3");
            SetControlState(ConnectButton, 1);
            UpdateLink();
        } else {
            EnterPlotMode(u"schneller Plot");
            EnterPlotMode(u"Oszilloskop");
        }
        // The crossings at 128 and 384 come too early for 500 samples before
        // them; the one at 640 starts the first sweep shown, all of the ramp.
        WatchSweeps(0, 999);
        const std::vector<uint8_t> stream = Ramp(640 + 501);
        Feed(stream, 100);
        ASSERT_EQ(sweepsSeen.size(), 1u);
        EXPECT_EQ(sweepsSeen[0].early, 640 - 500);
        EXPECT_TRUE(LastFrameShows(stream, 640 - 500));
    }
}

// Just after start-up too few samples came before a trigger for the
// position: it waits for a trigger with its history complete.
TEST_F(TriggerSettings, PositionWaitsForEnoughSamplesBeforeTheTrigger) {
    for (int32_t edge : {EdgeRising, EdgeExact}) {
        SCOPED_TRACE(edge);
        TearDown();
        SetUp();
        Settings.Edge = edge;
        Settings.Position = 75;
        SetControlText(TriggerCombo, u"128");
        std::vector<uint8_t> stream(1001, 0); // the first sweep, free
        const std::vector<uint8_t> ramp = Ramp(2048);
        stream.insert(stream.end(), ramp.begin(), ramp.end());
        Feed(stream, 64);
        // The last sweep shows 750 samples of the ramp before its crossing
        // (128, or 129 after an equal 128), as every sweep of the ramp does.
        const size_t crossing = 1001 + 256 * 3 + (edge == EdgeRising ? 128 : 129);
        EXPECT_TRUE(LastFrameShows(stream, crossing - 750));
    }
    // A fresh history: the trigger 100 samples in is not taken.
    TearDown();
    SetUp();
    Trigger.HistoryCount = 0;
    Settings.Edge = EdgeRising;
    Settings.Position = 50;
    SetControlText(TriggerCombo, u"128");
    App.TriggerArmed = 0;
    ScopeChunk(Ramp(256));
    EXPECT_EQ(App.SweepPos, 0);
    // The crossings at 384 and 640 samples in: the first still too early,
    // the second starts the sweep, which has drawn 500 + 384 columns.
    ScopeChunk(Ramp(256 * 3));
    EXPECT_EQ(App.SweepPos, 500 + 1024 - 640);
}

} // namespace

namespace {

// The samples of the sweep last handed over are kept, replayed ones included,
// for the measurements of the sweep on screen.
TEST_F(TriggerSettings, TheShownSweepsSamplesAreKept) {
    Settings.Edge = EdgeRising;
    Settings.Position = 10;
    SetControlText(TriggerCombo, u"128");
    const std::vector<uint8_t> ramp = Ramp(256 * 12);
    Feed(ramp, 333);
    ASSERT_EQ(Trigger.ShownCount, HistoryLength);
    // Every sweep begins 100 samples before a crossing at 128.
    for (int32_t x = 0; x < HistoryLength; ++x)
        EXPECT_EQ(Trigger.ShownSamples[static_cast<size_t>(x)], (128 - 100 + x) % 256) << x;
}

} // namespace

// The view's overlay on the in-memory back end: the trigger's markers, the
// notes on the sweep shown and the afterglow, seen as the view paints them,
// while the pictures handed to it keep their own pixels.
#include "app/settings.h"
#include "plot/cursors.h"
#include "plot/glyphs.h"
#include "plot/modes.h"
#include "plot/overlay.h"
#include "plot/readout.h"
#include "plot/trigger.h"
#include "tests/unit/plot_fixture.h"

#include <algorithm>
#include <set>

namespace {

// Orange as the overlay paints its markers; anything else is not a marker.
bool IsMarker(Colour colour) {
    const int red = colour & 0xFF, green = colour >> 8 & 0xFF, blue = colour >> 16 & 0xFF;
    return red > 0xC0 && green > 0x40 && green < 0xA0 && blue < 0x40;
}

class Overlay : public PlotProgram {
  protected:
    void SetUp() override {
        PlotProgram::SetUp();
        Settings = SettingsRecord();
        ResetTrigger();
        ClearAfterglow();
        // The readout and the cursors paint over the view too: none of an
        // earlier test's.
        ResetReadout();
        Cursors = CursorState();
        StartOverlay();
    }
    void TearDown() override {
        Settings = SettingsRecord();
        ResetTrigger();
        ClearAfterglow();
        PlotProgram::TearDown();
    }

    // What the view paints, whole: the picture shown with the overlay's
    // compose over it, as the probe does for one pixel.
    static Picture View() {
        Picture shown = *PictureByNumber(ProbeShownPicture());
        ComposeOverlay(shown);
        return shown;
    }
    static Colour ColourOf(const Picture& picture, int x, int y) {
        const uint8_t* pixel = &picture.pixels[(static_cast<size_t>(y) * picture.width + x) * 3];
        return pixel[2] | static_cast<Colour>(pixel[1]) << 8 | static_cast<Colour>(pixel[0]) << 16;
    }
    // The pixels the overlay changed, as "x,y".
    static std::set<std::string> Changed() {
        const Picture view = View();
        const int shown = ProbeShownPicture();
        std::set<std::string> changed;
        for (int y = 0; y < view.height; ++y)
            for (int x = 0; x < view.width; ++x)
                if (ColourOf(view, x, y) != PixelAt(shown, x, y))
                    changed.insert(std::to_string(x) + "," + std::to_string(y));
        return changed;
    }
    static bool ChangedAt(const std::set<std::string>& changed, int x, int y) {
        return changed.count(std::to_string(x) + "," + std::to_string(y)) != 0;
    }
    // One whole sweep of the oscilloscope mode at a constant value, handed
    // to the view (the trigger off: every sample is drawn). The in-memory view
    // reads the picture it was handed as it is now, and WorkCanvas already
    // holds the next sweep's blank grid, so the sweep is handed once more in
    // LastFrame, as the idle refresh does.
    static void Sweep(uint8_t value) {
        ScopeChunk(std::vector<uint8_t>(1001, value));
        EndDrawing();
        ShowPicture(LastFrame);
        BeginDrawing(WorkCanvas);
    }
};

// ---- markers -------------------------------------------------------------------

struct MarkerCase {
    int threshold;
    int32_t position; // percent
};

TEST_F(Overlay, MarkersShowTheThresholdsRowAndTheTriggersColumn) {
    const MarkerCase cases[] = {{0, 0},   {1, 10},   {31, 25},  {100, 50}, {128, 75},
                                {200, 0}, {254, 50}, {255, 25}, {64, 10}};
    for (const MarkerCase& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << "threshold " << c.threshold << ", " << c.position << " %");
        SetControlText(TriggerCombo, IntText(c.threshold));
        Settings.Position = c.position;
        const int row = 255 - c.threshold;
        const int column = c.position * 10;
        const std::set<std::string> changed = Changed();
        ASSERT_FALSE(changed.empty());
        // Every changed pixel is orange and lies in one of the two markers.
        const Picture view = View();
        for (const std::string& point : changed) {
            const int x = std::stoi(point.substr(0, point.find(',')));
            const int y = std::stoi(point.substr(point.find(',') + 1));
            EXPECT_TRUE(IsMarker(ColourOf(view, x, y))) << point;
            const bool level = x >= 990 && x <= 999 && y >= row - 4 && y <= row + 4;
            const bool position = x >= column - 4 && x <= column + 4 && y >= 0 && y <= 4;
            EXPECT_TRUE(level || position) << point;
        }
        // The level marker points left: its tip one pixel at the threshold's
        // row in column 990, its base nine rows high in column 999.
        EXPECT_TRUE(IsMarker(ProbeViewPixel(990, row)));
        EXPECT_FALSE(ChangedAt(changed, 990, row - 1));
        EXPECT_FALSE(ChangedAt(changed, 990, row + 1));
        EXPECT_FALSE(ChangedAt(changed, 989, row));
        for (int y = std::max(row - 4, 0); y <= std::min(row + 4, 255); ++y)
            EXPECT_TRUE(IsMarker(ProbeViewPixel(999, y))) << y;
        // The position marker points down from the top edge.
        for (int x = std::max(column - 4, 0); x <= column + 4; ++x)
            EXPECT_TRUE(IsMarker(ProbeViewPixel(x, 0))) << x;
        EXPECT_TRUE(IsMarker(ProbeViewPixel(column, 4)));
        EXPECT_FALSE(ChangedAt(changed, column + 1, 4));
        EXPECT_FALSE(ChangedAt(changed, column, 5));
    }
}

struct NoMarkerCase {
    const char16_t* mode;
    const char16_t* trigger;
};

TEST_F(Overlay, NoMarkersWithTheTriggerOffAThresholdNoSampleReachesOrInAnotherMode) {
    const NoMarkerCase cases[] = {
        {u"Oszilloskop", u"aus"},    {u"Oszilloskop", u"256"}, {u"Oszilloskop", u"-1"},
        {u"schneller Plot", u"128"}, {u"Plot (0.5s)", u"0"},   {u"Plot (5.0s)", u"255"},
    };
    Sweep(100);
    for (const NoMarkerCase& c : cases) {
        SCOPED_TRACE(Utf8FromText(c.mode) + " / " + Utf8FromText(c.trigger));
        SetControlText(ModeCombo, c.mode);
        SetControlText(TriggerCombo, c.trigger);
        EXPECT_TRUE(Changed().empty());
        EXPECT_FALSE(OnLevelMarker(995, 255 - 128));
    }
    // The trigger test reads the low 32 bits of the number, and so does the
    // marker: 2^32 + 128 is 128.
    SetControlText(ModeCombo, PlotModes[StartMode].text);
    SetControlText(TriggerCombo, u"4294967424");
    EXPECT_TRUE(IsMarker(ProbeViewPixel(990, 127)));
}

TEST_F(Overlay, ThePicturesHandedKeepTheirOwnPixels) {
    Settings.Afterglow = AfterglowEndless;
    Settings.Position = 50;
    SetControlText(TriggerCombo, u"aus");
    Sweep(200);
    Sweep(128);
    SetControlText(TriggerCombo, u"100");
    Trigger.ShownKind = SweepUntriggered;
    Trigger.SingleHeld = 1;
    const std::vector<uint8_t> lastFrame = Pixels(LastFrame);
    const std::vector<uint8_t> workCanvas = Pixels(WorkCanvas);
    // The view shows the markers, the notes and the glow ...
    EXPECT_TRUE(IsMarker(ProbeViewPixel(990, 155)));
    EXPECT_TRUE(IsMarker(ProbeViewPixel(500, 0)));
    EXPECT_NE(ProbeViewPixel(510, 55), WhiteColour);
    EXPECT_GT(Changed().size(), 100u);
    // ... and the pictures do not.
    EXPECT_EQ(PixelAt(LastFrame, 990, 155), WhiteColour);
    EXPECT_EQ(PixelAt(ProbeShownPicture(), 500, 0), GridColour);
    EXPECT_EQ(PixelAt(ProbeShownPicture(), 510, 55), WhiteColour);
    EXPECT_EQ(Pixels(LastFrame), lastFrame);
    EXPECT_EQ(Pixels(WorkCanvas), workCanvas);
}

struct GrabCase {
    int x;
    int y;
    bool grabs;
};

TEST_F(Overlay, LevelMarkerIsGrabbedInItsColumnsWithinAFewRows) {
    SetControlText(TriggerCombo, u"100"); // row 155
    const GrabCase cases[] = {
        {990, 155, true},   {999, 155, true},  {995, 149, true},  {995, 161, true},
        {990, 152, true},   {995, 148, false}, {995, 162, false}, {989, 155, false},
        {1000, 155, false}, {500, 155, false}, {995, 0, false},   {995, 255, false},
    };
    for (const GrabCase& c : cases)
        EXPECT_EQ(OnLevelMarker(c.x, c.y), c.grabs) << c.x << "," << c.y;
    // At the picture's edge the marker is grabbed on the rows it has.
    SetControlText(TriggerCombo, u"0");
    EXPECT_TRUE(OnLevelMarker(995, 255));
    EXPECT_TRUE(OnLevelMarker(995, 250));
    EXPECT_FALSE(OnLevelMarker(995, 155));
    SetControlText(TriggerCombo, u"aus");
    EXPECT_FALSE(OnLevelMarker(995, 255));
}

// ---- notes on the sweep shown ------------------------------------------------

// How many pixels a text's glyphs have.
size_t GlyphPixels(const Text& text) {
    Picture picture;
    picture.width = TextWidth(text);
    picture.height = GlyphHeight;
    picture.pixels.assign(static_cast<size_t>(picture.width) * picture.height * 3, 0xFF);
    PaintText(picture, 0, 0, text, 0);
    size_t count = 0;
    for (size_t i = 0; i < picture.pixels.size(); i += 3)
        count += picture.pixels[i] == 0;
    return count;
}

struct NoteCase {
    int32_t shownKind;
    int32_t singleHeld;
    int pauseDown;
    std::vector<const char16_t*> notes;
};

TEST_F(Overlay, NotesTellAnUntriggeredSweepAndAHeldSingleInTheTopLeftCorner) {
    const NoteCase cases[] = {
        {SweepFree, 0, 0, {}},
        {SweepTriggered, 0, 0, {}},
        {SweepUntriggered, 0, 0, {u"ungetriggert"}},
        {SweepTriggered, 1, 1, {u"Einzeln \u2013 angehalten"}},
        {SweepUntriggered, 1, 1, {u"ungetriggert", u"Einzeln \u2013 angehalten"}},
        // The pause toggle released while no byte came: the hold is over.
        {SweepTriggered, 1, 0, {}},
    };
    Sweep(250); // the trace runs through the corner, under the notes
    for (const NoteCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "kind " << c.shownKind << ", held " << c.singleHeld
                                        << ", pause " << c.pauseDown);
        Trigger.ShownKind = c.shownKind;
        Trigger.SingleHeld = c.singleHeld;
        SetControlState(PauseButton, c.pauseDown);
        const Picture view = View();
        size_t glyphPixels = 0;
        for (const char16_t* note : c.notes)
            glyphPixels += GlyphPixels(note);
        // The notes' letters are dark; nothing else the view shows is.
        size_t dark = 0;
        const std::set<std::string> changed = Changed();
        for (const std::string& point : changed) {
            const int x = std::stoi(point.substr(0, point.find(',')));
            const int y = std::stoi(point.substr(point.find(',') + 1));
            EXPECT_TRUE(x < 200 && y < 60) << point;
            const Colour colour = ColourOf(view, x, y);
            if ((colour & 0xFF) < 0x60 && (colour >> 8 & 0xFF) < 0x60 && (colour >> 16) < 0x60)
                ++dark;
        }
        EXPECT_EQ(dark, glyphPixels);
        EXPECT_EQ(changed.empty(), c.notes.empty());
    }
    // Only in the oscilloscope mode.
    SetControlText(ModeCombo, u"schneller Plot");
    EXPECT_TRUE(Changed().empty());
}

// ---- afterglow -------------------------------------------------------------------

// Column 510 is off the grid; rows 55 and 205 are the samples 200 and 50.
const int GlowX = 510;
const int OldRow = 55;
const int NewRow = 205;

struct GlowCase {
    int32_t afterglow;
    uint32_t stillGlowsAfter; // ms
    uint32_t goneAfter;       // ms; 0: never
};

TEST_F(Overlay, AfterglowKeepsTheLastSweepsAndFadesThemWithTime) {
    const GlowCase cases[] = {
        {AfterglowShort, 300, 600},
        {AfterglowLong, 2500, 3200},
        {AfterglowEndless, 1000000, 0},
    };
    for (const GlowCase& c : cases) {
        SCOPED_TRACE(Utf8FromText(AfterglowNames[c.afterglow]));
        ClearAfterglow();
        Settings.Afterglow = c.afterglow;
        Sweep(200);
        Sweep(50);
        // The sweep shown no longer has the old one, the view does, lighter
        // than the trace; the new trace and the grid stay exact.
        ASSERT_EQ(PixelAt(ProbeShownPicture(), GlowX, OldRow), WhiteColour);
        const Colour fresh = ProbeViewPixel(GlowX, OldRow);
        EXPECT_NE(fresh, WhiteColour);
        EXPECT_NE(fresh, TraceColour);
        EXPECT_EQ(fresh >> 16, 0xFFu); // blue, as the trace
        EXPECT_EQ(ProbeViewPixel(500, OldRow), GridColour);
        EXPECT_EQ(ProbeViewPixel(GlowX, NewRow), TraceColour);
        EXPECT_EQ(ProbeViewPixel(GlowX, OldRow - 1), WhiteColour);
        headless::AdvanceTick(c.stillGlowsAfter);
        const Colour later = ProbeViewPixel(GlowX, OldRow);
        EXPECT_NE(later, WhiteColour);
        if (c.goneAfter == 0) {
            EXPECT_EQ(later, fresh);
        } else {
            // Lighter: its red (and green) has moved towards white.
            EXPECT_GT(later & 0xFF, fresh & 0xFF);
            headless::AdvanceTick(c.goneAfter - c.stillGlowsAfter);
            EXPECT_EQ(ProbeViewPixel(GlowX, OldRow), WhiteColour);
        }
        EXPECT_EQ(ProbeViewPixel(GlowX, NewRow), TraceColour);
        ClearAfterglow();
        EXPECT_EQ(ProbeViewPixel(GlowX, OldRow), WhiteColour);
    }
}

TEST_F(Overlay, AfterglowFadesByTheTimePassedNotByHowOftenTheViewPaints) {
    Settings.Afterglow = AfterglowShort;
    Sweep(200);
    Sweep(50);
    headless::AdvanceTick(250);
    const Colour once = ProbeViewPixel(GlowX, OldRow);
    EXPECT_EQ(ProbeViewPixel(GlowX, OldRow), once);
    ClearAfterglow();
    Sweep(200);
    Sweep(50);
    Colour often = 0;
    for (int i = 0; i < 25; ++i) {
        headless::AdvanceTick(10);
        for (int look = 0; look < 3; ++look)
            often = ProbeViewPixel(GlowX, OldRow);
    }
    EXPECT_EQ(often, once);
    EXPECT_NE(once, WhiteColour);
}

// Sweeps kept while nothing is painted (kurvomat-render paints once, at the
// end) fade from when they came, not from the last paint.
TEST_F(Overlay, AfterglowOfSweepsKeptLongAfterTheLastPaintIsFresh) {
    Settings.Afterglow = AfterglowLong;
    Sweep(120);
    ProbeViewPixel(GlowX, OldRow); // a paint
    headless::AdvanceTick(10000);
    Sweep(200);
    Sweep(50);
    const Colour kept = ProbeViewPixel(GlowX, OldRow);
    ClearAfterglow();
    Sweep(200);
    Sweep(50);
    EXPECT_EQ(kept, ProbeViewPixel(GlowX, OldRow));
    EXPECT_NE(kept, WhiteColour);
}

// The same sweep again after its glow has faded glows anew; while it has
// not faded, the same sweep again changes nothing.
TEST_F(Overlay, ASweepRepeatedAfterItsGlowFadedGlowsAnew) {
    Settings.Afterglow = AfterglowShort;
    Sweep(200);
    Sweep(50);
    const Colour fresh = ProbeViewPixel(GlowX, OldRow);
    Sweep(50);
    headless::AdvanceTick(400);
    const Colour faded = ProbeViewPixel(GlowX, OldRow);
    ASSERT_NE(faded, fresh);
    // 50 again, then 200: the glow of 50 is fresh, as 200's was.
    Sweep(50);
    Sweep(200);
    EXPECT_EQ(ProbeViewPixel(GlowX, NewRow), fresh);
}

TEST_F(Overlay, AfterglowKeepsOnlyTheOscilloscopesSweeps) {
    Settings.Afterglow = AfterglowEndless;
    EnterPlotMode(u"schneller Plot");
    for (int i = 0; i < 1001; ++i)
        PlotChunk({200});
    // A sweep of the oscilloscope after the mode change: the plot's trace at
    // row 55 was never kept, so nothing glows there.
    EnterPlotMode(PlotModes[StartMode].text);
    Sweep(50);
    EXPECT_EQ(ProbeViewPixel(GlowX, OldRow), WhiteColour);
    EXPECT_EQ(ProbeViewPixel(GlowX, NewRow), TraceColour);
    // The glow kept shows in the oscilloscope mode only.
    Sweep(100);
    EXPECT_NE(ProbeViewPixel(GlowX, NewRow), WhiteColour);
    SetControlText(ModeCombo, u"schneller Plot");
    EXPECT_TRUE(Changed().empty());
}

TEST_F(Overlay, AfterglowOffShowsThePictureAsHandedAndForgetsTheGlow) {
    Sweep(200);
    Sweep(50);
    EXPECT_TRUE(Changed().empty());
    // Turned on, then off: the glow is emptied and does not come back.
    Settings.Afterglow = AfterglowEndless;
    Sweep(200);
    Sweep(50);
    EXPECT_NE(ProbeViewPixel(GlowX, OldRow), WhiteColour);
    Settings.Afterglow = AfterglowOff;
    EXPECT_TRUE(Changed().empty());
    Settings.Afterglow = AfterglowEndless;
    EXPECT_EQ(ProbeViewPixel(GlowX, OldRow), WhiteColour);
    // Off asks for no repaints.
    Settings.Afterglow = AfterglowOff;
    const int refreshes = ProbeRefreshCount();
    Sweep(200);
    Sweep(50);
    headless::AdvanceTick(100);
    ProbeViewPixel(GlowX, OldRow);
    EXPECT_EQ(ProbeRefreshCount(), refreshes);
}

struct RepaintCase {
    int32_t afterglow;
    bool repaints;
};

TEST_F(Overlay, AFadingGlowAsksForRepaintsAtAModestRate) {
    const RepaintCase cases[] = {
        {AfterglowShort, true}, {AfterglowLong, true}, {AfterglowEndless, false}};
    for (const RepaintCase& c : cases) {
        SCOPED_TRACE(c.afterglow);
        ClearAfterglow();
        Settings.Afterglow = c.afterglow;
        Sweep(200);
        Sweep(50);
        const int before = ProbeRefreshCount();
        ProbeViewPixel(GlowX, OldRow);
        EXPECT_EQ(ProbeRefreshCount(), before + (c.repaints ? 1 : 0));
        // Paints soon after ask for no more; once the rate allows, one more.
        headless::AdvanceTick(10);
        ProbeViewPixel(GlowX, OldRow);
        ProbeViewPixel(GlowX, OldRow);
        EXPECT_EQ(ProbeRefreshCount(), before + (c.repaints ? 1 : 0));
        headless::AdvanceTick(40);
        ProbeViewPixel(GlowX, OldRow);
        EXPECT_EQ(ProbeRefreshCount(), before + (c.repaints ? 2 : 0));
    }
    // Faded out: no more asked.
    Settings.Afterglow = AfterglowShort;
    ClearAfterglow();
    Sweep(200);
    headless::AdvanceTick(1000);
    ProbeViewPixel(GlowX, OldRow);
    const int faded = ProbeRefreshCount();
    headless::AdvanceTick(100);
    ProbeViewPixel(GlowX, OldRow);
    EXPECT_EQ(ProbeRefreshCount(), faded);
}

} // namespace

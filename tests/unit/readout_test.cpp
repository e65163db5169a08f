// The readout and the cursors over the picture, driven pass by pass through
// the in-memory back end: the texts for given readings and line health, the
// box shown only while switched on and never drawn into the pictures, the
// cursors placed, moved and cleared with the mouse and the keys, the reference
// voltage from the menu, and the warning of climbing framing errors.
#include "app/app.h"
#include "app/settings.h"
#include "app/viewer.h"
#include "plot/cursors.h"
#include "plot/overlay.h"
#include "plot/readout.h"
#include "tests/support/fresh_machine.h"
#include "tests/support/toolkit/headless.h"
#include "tests/support/toolkit/picture_access.h"
#include "tests/support/toolkit/probe.h"
#include "tests/unit/viewer_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

std::string Show(const Text& text) {
    return Utf8FromText(text);
}

std::vector<std::string> Show(const std::vector<Text>& lines) {
    std::vector<std::string> shown;
    for (const Text& line : lines)
        shown.push_back(Show(line));
    return shown;
}

Text T(const char* utf8) {
    return TextFromUtf8(utf8);
}

bool Has(const std::vector<Text>& lines, const std::string& line) {
    return std::find(lines.begin(), lines.end(), T(line.c_str())) != lines.end();
}

// ---- texts -------------------------------------------------------------------------

TEST(ReadoutTexts, NumbersWithADecimalCommaAndTheirUnits) {
    EXPECT_EQ(Show(DecimalText(3.906, 2)), "3,91");
    EXPECT_EQ(Show(DecimalText(-0.25, 1)), "-0,2") << "rounded half to even, as FloatText does";
    EXPECT_EQ(Show(DecimalText(92160, 0)), "92160");
    struct {
        double value;
        bool hertz;
        const char* text;
    } cases[] = {
        {250, true, "250,0 Hz"},
        {92160, true, "92,16 kHz"},
        {1.5, true, "1,500 Hz"},
        {0.004, false, "4,000 ms"},
        {2.5, false, "2,500 s"},
        {0.0000125, false, "12,50 µs"},
        {-0.0125, false, "-12,50 ms"},
        {0, false, "0,000 µs"},
        // Rounded up to the next digit or unit, still four digits.
        {999.97, true, "1,000 kHz"},
        {99.996, true, "100,0 Hz"},
        {0.0099996, false, "10,00 ms"},
        {9.99949, true, "9,999 Hz"},
        {1e12, true, "1000000,0 MHz"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Show(c.hertz ? HertzText(c.value) : SecondsText(c.value)), c.text) << c.value;
    EXPECT_EQ(Show(VoltsText(1.953125)), "1,95 V");
}

TEST(ReadoutTexts, ANumberIsReadWithACommaOrAPointAndNothingElse) {
    struct {
        const char* text;
        bool read;
        double value;
    } cases[] = {
        {"2,56", true, 2.56}, {" 3.3 ", false, 0}, {"5", true, 5},      {",5", true, 0.5},
        {"", false, 0},       {"abc", false, 0},   {"1,2,3", false, 0}, {"-1", false, 0},
        {"2,5 V", false, 0},  {"1e3", false, 0},   {",", false, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        double value = -1;
        EXPECT_EQ(DecimalValue(T(c.text), &value), c.read);
        EXPECT_DOUBLE_EQ(value, c.read ? c.value : -1);
    }
}

TEST(ReadoutTexts, TheMeasurementsTheRateAndTheLinesHealth) {
    Readings full;
    full.Levels = true;
    full.Minimum = 0.0195;
    full.Maximum = 3.925;
    full.PeakToPeak = 3.9055;
    full.Mean = 1.953;
    full.Rms = 2.7621;
    full.Frequency = true;
    full.Hertz = 250;
    full.PeriodSeconds = 0.004;
    full.DutyPercent = 50;
    full.Rate = 92160;
    LineHealth counted;
    counted.Counted = true;
    counted.Framing = 12;
    counted.Parity = 0;
    counted.Overrun = 3;
    EXPECT_EQ(Show(MeasurementLines(full, counted)),
              (std::vector<std::string>{"f = 250,0 Hz", "T = 4,000 ms", "Tastgrad 50,0 %",
                                        "Uss = 3,91 V", "Min 0,02 V · Max 3,92 V",
                                        "Mittel 1,95 V · Eff 2,76 V", "Rate 92160 Werte/s gemessen",
                                        "Rahmenfehler 12 · Parität 0 · Überlauf 3"}));

    // Nothing measured yet, the rate declared, a driver without counts, and
    // the warning.
    Readings none;
    none.Rate = 9600.4;
    none.RateDeclared = true;
    LineHealth uncounted;
    uncounted.RateWarning = true;
    EXPECT_EQ(Show(MeasurementLines(none, uncounted)),
              (std::vector<std::string>{"f = –", "T = –", "Tastgrad –", "Uss = –", "Min – · Max –",
                                        "Mittel – · Eff –", "Rate 9600 Werte/s angegeben",
                                        "Leitungsfehler: –", "Baudrate falsch?"}));
    none.Rate = 0;
    EXPECT_TRUE(Has(MeasurementLines(none, LineHealth()), "Rate –"));
}

// ---- the viewer --------------------------------------------------------------------

// The rows of the position marker at the top edge.
const int PositionRows = 5;

class ReadoutView : public ViewerProgram {
  protected:
    void SetUp() override {
        ViewerProgram::SetUp();
        Pass();
    }
    // One pass of the Linux viewer's loop, after every action of the user
    // that waits has been gathered.
    static void Pass() {
        ProbeDrainEvents();
        ViewerProgram::Pass();
    }
    // Passes until the readout has read the values again.
    static void PassAfter(uint32_t milliseconds) {
        headless::AdvanceTick(milliseconds);
        Pass();
    }
    static void Connect() {
        ProbeClick(ConnectButton);
        Pass();
        Pass();
        ASSERT_EQ(App.Connected, 1);
    }
    static void Choose(const char* label) {
        ASSERT_TRUE(ProbeChooseMenuEntry(T(label)));
        Pass();
    }
    static void Click(int x, int y) {
        ProbeMouse(ViewPress, x, y);
        ProbeMouse(ViewRelease, x, y);
        Pass();
    }
    // What the view paints, whole, and the pixels in which it differs from
    // the picture handed over.
    static Picture View() {
        Picture shown = *PictureByNumber(ProbeShownPicture());
        ComposeOverlay(shown);
        return shown;
    }
    static int ChangedPixels(int left, int top, int right, int bottom) {
        const Picture view = View();
        const int shown = ProbeShownPicture();
        int changed = 0;
        for (int y = top; y < bottom; ++y)
            for (int x = left; x < right; ++x) {
                const uint8_t* p = &view.pixels[(static_cast<size_t>(y) * view.width + x) * 3];
                const Colour colour =
                    p[2] | static_cast<Colour>(p[1]) << 8 | static_cast<Colour>(p[0]) << 16;
                changed += colour != PixelAt(shown, x, y) ? 1 : 0;
            }
        return changed;
    }
};

TEST_F(ReadoutView, TheBoxShowsOnlyWhileSwitchedOnInTheTopRightCornerAndNeverInThePictures) {
    const Picture lastFrame = *PictureByNumber(LastFrame);
    const Picture workCanvas = *PictureByNumber(WorkCanvas);
    EXPECT_TRUE(Readout.Lines.empty());
    EXPECT_EQ(ChangedPixels(0, 0, 1000, 256), 0) << "off at the start";

    const int refreshes = ProbeRefreshCount();
    ProbePressKey('v');
    Pass();
    EXPECT_EQ(Settings.Measure, 1);
    EXPECT_GT(ProbeRefreshCount(), refreshes);
    ASSERT_FALSE(Readout.Lines.empty());
    EXPECT_TRUE(Has(Readout.Lines, "Leitungsfehler: –")) << "no link";
    EXPECT_TRUE(Has(Readout.Lines, "f = –"));
    // The box: its right edge clear of the level marker's columns, its top
    // clear of the position marker's rows; the rest of the picture as handed.
    const int right = 1000 - ReadoutRightGap;
    const int left = right - TextBoxWidth(Readout.Lines);
    const int bottom = ReadoutTop + TextBoxHeight(Readout.Lines);
    EXPECT_LT(right, 1000 - LevelMarkerWidth);
    EXPECT_GT(ChangedPixels(left, ReadoutTop, right, bottom),
              (right - left) * (bottom - ReadoutTop) / 2)
        << "the light box stands out against the white and the grid";
    EXPECT_EQ(ChangedPixels(0, 0, 1000, 256), ChangedPixels(left, ReadoutTop, right, bottom));
    EXPECT_EQ(PictureByNumber(LastFrame)->pixels, lastFrame.pixels);
    EXPECT_EQ(PictureByNumber(WorkCanvas)->pixels, workCanvas.pixels);

    // The menu's check mark, and off again from the menu.
    bool marked = false;
    for (const ViewMenuEntry& entry : ProbeViewMenu())
        if (entry.label == T("Messen/Messwerte anzeigen"))
            marked = entry.mark == MenuCheckOn;
    EXPECT_TRUE(marked);
    Choose("Messen/Messwerte anzeigen");
    EXPECT_EQ(Settings.Measure, 0);
    EXPECT_TRUE(Readout.Lines.empty());
    EXPECT_EQ(ChangedPixels(0, 0, 1000, 256), 0);

    // Switched on from outside the menu (the command line).
    Settings.Measure = 1;
    Pass();
    EXPECT_FALSE(Readout.Lines.empty());
}

TEST_F(ReadoutView, TheLinesHealthAndTheWarningOfClimbingFramingErrors) {
    Settings.Measure = 1;
    Connect();
    PassAfter(ReadoutInterval);
    EXPECT_TRUE(Has(Readout.Lines, "Leitungsfehler: –")) << "a driver without counts";

    fake::SetLineHealth(true, 2, 1, 0);
    PassAfter(ReadoutInterval);
    EXPECT_TRUE(Has(Readout.Lines, "Rahmenfehler 2 · Parität 1 · Überlauf 0"));
    EXPECT_FALSE(Has(Readout.Lines, "Baudrate falsch?"));

    // The texts are computed at most every ReadoutInterval ms.
    fake::SetLineHealth(true, 3, 1, 0);
    const int refreshes = ProbeRefreshCount();
    PassAfter(ReadoutInterval - 1);
    EXPECT_TRUE(Has(Readout.Lines, "Rahmenfehler 2 · Parität 1 · Überlauf 0"));
    EXPECT_EQ(ProbeRefreshCount(), refreshes);
    PassAfter(1);
    EXPECT_TRUE(Has(Readout.Lines, "Rahmenfehler 3 · Parität 1 · Überlauf 0"));
    EXPECT_GT(ProbeRefreshCount(), refreshes) << "the view paints the new lines";

    // A few new framing errors within a window of a second are no warning;
    // more are. The windows follow each other from the first count read.
    struct {
        int64_t framing;
        bool warned;
    } steps[] = {
        {3, false}, {3, false}, {3, false}, // the first window ends
        {4, false}, {5, false}, {6, false}, // three new in the second
        {9, true},                          // three more: climbing
        {9, true},  {9, true},  {9, true},  // held through the third window
        {9, false},                         // which passed calm
        {20, true},                         // eleven at once
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.framing);
        fake::SetLineHealth(true, step.framing, 1, 0);
        PassAfter(ReadoutInterval);
        EXPECT_EQ(Has(Readout.Lines, "Baudrate falsch?"), step.warned);
    }

    // Hidden, the readout leaves the driver alone; shown again, it starts a
    // new window and no warning of before comes back with it.
    Choose("Messen/Messwerte anzeigen");
    const int reads = fake::Port().healthReads;
    for (int i = 0; i < 8; ++i)
        PassAfter(ReadoutInterval);
    EXPECT_EQ(fake::Port().healthReads, reads);
    Choose("Messen/Messwerte anzeigen");
    EXPECT_GT(fake::Port().healthReads, reads);
    EXPECT_TRUE(Has(Readout.Lines, "Rahmenfehler 20 · Parität 1 · Überlauf 0"));
    EXPECT_FALSE(Has(Readout.Lines, "Baudrate falsch?"));

    // Disconnected, the counts are gone.
    ProbeClick(ConnectButton);
    Pass();
    Pass();
    PassAfter(ReadoutInterval);
    EXPECT_TRUE(Has(Readout.Lines, "Leitungsfehler: –"));
    EXPECT_FALSE(Has(Readout.Lines, "Baudrate falsch?"));
}

// ---- the cursors --------------------------------------------------------------------

TEST_F(ReadoutView, TimeCursorsShowTheTimeBetweenTwoColumns) {
    Settings.DeclaredRate = 92160;
    Click(100, 128);
    EXPECT_FALSE(AnyCursorPlaced()) << "the left button places nothing until chosen";
    EXPECT_TRUE(Readout.Lines.empty());

    ProbePressKey('t');
    Pass();
    Click(100, 128);
    EXPECT_TRUE(AnyCursorPlaced());
    // 100 columns at 92160 values a second: 1.0851 ms; no sweep shown yet.
    EXPECT_EQ(Show(Readout.Lines), std::vector<std::string>{"t1 = 1,085 ms · –"});
    Click(284, 40);
    // 184 columns apart: 1.99653 ms, 500.87 Hz.
    EXPECT_EQ(Show(Readout.Lines),
              (std::vector<std::string>{"t1 = 1,085 ms · –", "t2 = 3,082 ms · –",
                                        "Δt = 1,997 ms · 1/Δt = 500,9 Hz"}));

    // A press near a cursor grabs it; the drag moves it.
    ProbeMouse(ViewPress, 282, 200);
    ProbeMouse(ViewDrag, 192, 10);
    Pass();
    // 92 columns apart: 998.26 µs, 1001.7 Hz.
    EXPECT_TRUE(Has(Readout.Lines, "Δt = 998,3 µs · 1/Δt = 1,002 kHz"));
    ProbeMouse(ViewRelease, 192, 10);
    ProbeMouse(ViewDrag, 500, 10);
    Pass();
    EXPECT_TRUE(Has(Readout.Lines, "t2 = 2,083 ms · –")) << "released, it stays";

    // Both placed, a press elsewhere moves the nearer one there: t2, 42
    // columns off against t1's 50; 50 columns apart: 542.53 µs, 1843.2 Hz.
    Click(150, 100);
    EXPECT_EQ(Show(Readout.Lines),
              (std::vector<std::string>{"t1 = 1,085 ms · –", "t2 = 1,628 ms · –",
                                        "Δt = 542,5 µs · 1/Δt = 1,843 kHz"}));

    // The lines in the view: dashed, over the picture only.
    const Picture lastFrame = *PictureByNumber(LastFrame);
    int lit = 0;
    for (int y = 0; y < 256; ++y)
        lit += ChangedPixels(150, y, 151, y + 1);
    EXPECT_GT(lit, 256 / 2);
    EXPECT_LT(lit, 256);
    // Beside them, only the box with their lines in the top right corner.
    const int boxLeft = 1000 - ReadoutRightGap - TextBoxWidth(Readout.Lines);
    const int boxBottom = ReadoutTop + TextBoxHeight(Readout.Lines);
    EXPECT_EQ(ChangedPixels(151, 0, boxLeft, 256), 0);
    EXPECT_EQ(ChangedPixels(151, boxBottom, 1000, 256), 0);
    EXPECT_GT(ChangedPixels(boxLeft, ReadoutTop, 1000, boxBottom), 0);
    EXPECT_EQ(ChangedPixels(0, 0, 100, 256), 0);
    EXPECT_EQ(PictureByNumber(LastFrame)->pixels, lastFrame.pixels);
}

TEST_F(ReadoutView, LevelCursorsShowTheirVoltagesAndTheLevelMarkerStillDrags) {
    ProbeTypeText(TriggerCombo, u"128");
    Pass();
    Choose("Cursor/Pegel");
    Click(500, 55);  // v = 200: 3.906 V at 5 V
    Click(500, 155); // v = 100: 1.953 V
    EXPECT_EQ(Show(Readout.Lines),
              (std::vector<std::string>{"U1 = 3,91 V", "U2 = 1,95 V", "ΔU = 1,95 V"}));
    Choose("Messen/Referenzspannung/3,3 V");
    EXPECT_EQ(Show(Readout.Lines),
              (std::vector<std::string>{"U1 = 2,58 V", "U2 = 1,29 V", "ΔU = 1,29 V"}));

    // A press on the level marker drags the level, no cursor.
    ProbeMouse(ViewPress, 995, 127);
    ProbeMouse(ViewDrag, 995, 100);
    ProbeMouse(ViewRelease, 995, 100);
    Pass();
    EXPECT_EQ(Show(ControlText(TriggerCombo)), "155");
    EXPECT_EQ(Show(Readout.Lines),
              (std::vector<std::string>{"U1 = 2,58 V", "U2 = 1,29 V", "ΔU = 1,29 V"}));

    // With the readout on, the cursors' lines follow the measurements.
    Choose("Cursor/Zeit");
    Click(10, 10);
    ProbePressKey('v');
    Pass();
    EXPECT_EQ(Show(Readout.Lines.back()), "ΔU = 1,29 V");
    EXPECT_TRUE(Has(Readout.Lines, "t1 = – · –")) << "no rate measured yet";
    EXPECT_TRUE(Has(Readout.Lines, "f = –"));

    // Delete takes every cursor away; what the button places stays.
    ProbePressKey(ViewKeyDelete);
    Pass();
    EXPECT_FALSE(AnyCursorPlaced());
    EXPECT_FALSE(Has(Readout.Lines, "ΔU = 1,29 V"));
    EXPECT_EQ(Cursors.Placing, CursorTime);
    ProbePressKey('v');
    Pass();
    EXPECT_TRUE(Readout.Lines.empty());
    EXPECT_EQ(ChangedPixels(0, PositionRows, 1000 - LevelMarkerWidth, 256), 0)
        << "the trigger's markers alone";
}

// ---- the reference voltage --------------------------------------------------------

TEST_F(ReadoutView, TheReferenceVoltageFromTheMenuOrTheUsersOwn) {
    auto marked = [] {
        std::vector<std::string> on;
        for (const ViewMenuEntry& entry : ProbeViewMenu())
            if (entry.mark == MenuRadioOn && Show(entry.label).rfind("Messen/", 0) == 0)
                on.push_back(Show(entry.label));
        return on;
    };
    EXPECT_EQ(marked(), std::vector<std::string>{"Messen/Referenzspannung/5,0 V"});
    struct {
        const char* label;
        double volts;
    } fixed[] = {{"3,3 V", 3.3}, {"1,1 V", 1.1}, {"5,0 V", 5.0}};
    for (const auto& c : fixed) {
        Choose((std::string("Messen/Referenzspannung/") + c.label).c_str());
        EXPECT_DOUBLE_EQ(Settings.ReferenceVolts, c.volts);
        EXPECT_EQ(marked(),
                  std::vector<std::string>{std::string("Messen/Referenzspannung/") + c.label});
    }

    // "Andere …" asks, showing the voltage now.
    ProbeAnswerNextQuestion(u" 2,56 ", true);
    Choose("Messen/Referenzspannung/Andere …");
    EXPECT_EQ(Show(ProbeLastQuestion()),
              (std::vector<std::string>{"Referenzspannung", "Referenzspannung in Volt:", "5,00"}));
    EXPECT_DOUBLE_EQ(Settings.ReferenceVolts, 2.56);
    EXPECT_EQ(marked(), std::vector<std::string>{"Messen/Referenzspannung/Andere …"});
    EXPECT_TRUE(headless::Messages().empty());

    // Cancelled, or not a voltage: nothing changes; the latter is told.
    struct {
        const char* typed;
        bool confirm;
        bool told;
    } refused[] = {{"3,3", false, false}, {"abc", true, true}, {"0", true, true},
                   {"30,5", true, true},  {"", true, true},    {"-2", true, true}};
    for (const auto& c : refused) {
        SCOPED_TRACE(c.typed);
        const size_t messages = headless::Messages().size();
        ProbeAnswerNextQuestion(T(c.typed), c.confirm);
        Choose("Messen/Referenzspannung/Andere …");
        EXPECT_DOUBLE_EQ(Settings.ReferenceVolts, 2.56);
        ASSERT_EQ(headless::Messages().size(), messages + (c.told ? 1 : 0));
        if (c.told) {
            EXPECT_EQ(Show(headless::Messages().back().title), "Referenzspannung");
            EXPECT_NE(Show(headless::Messages().back().text).find(c.typed), std::string::npos);
        }
    }
    ProbeAnswerNextQuestion(u"3.3", true);
    Choose("Messen/Referenzspannung/Andere …");
    EXPECT_EQ(marked(), std::vector<std::string>{"Messen/Referenzspannung/3,3 V"})
        << "a voltage the menu offers is marked there";
}

} // namespace

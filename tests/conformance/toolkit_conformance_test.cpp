// The toolkit conformance suite: the same cases for every back end (the
// headless one natively, Win32 under Wine, FLTK under Xvfb). It talks to the
// toolkit through toolkit.h only and looks at the result through the probe.
#include "app/toolkit/toolkit.h"
#include "tests/conformance/toolkit_fixture.h"
#include "tests/support/toolkit/picture_access.h"
#include "tests/support/toolkit/probe.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

namespace {

using namespace fixture;

// Turns a toolkit Text into UTF-8 so that checks compare against narrow literals and failures
// print readable text.
std::string Show(const Text& text) {
    return Utf8FromText(text);
}

using Toolkit = ToolkitWindow;

// The fixture opened this window with 1000 by 279 and the title below; the client area must keep
// exactly that size and must not be resizable.
TEST_F(Toolkit, WindowHasItsTitleAndFixedClientSize) {
    EXPECT_EQ(Show(ProbeWindowTitle(Window)), "Prüfung - 1.0");
    // Both start at 0, so a probe that writes nothing fails the checks below.
    int width = 0, height = 0;
    ProbeClientSize(Window, &width, &height);
    EXPECT_EQ(width, 1000);
    EXPECT_EQ(height, 279);
    EXPECT_FALSE(ProbeWindowResizable(Window));

    // Window + 1 is 21, a number the fixture does not use; a second main window is refused with 0,
    // leaves the first one's title alone, and the refused number reads back with an empty title.
    EXPECT_EQ(OpenWindow(Window + 1, u"Zweites Fenster", 200, 100), 0) << "one main window";
    EXPECT_EQ(Show(ProbeWindowTitle(Window)), "Prüfung - 1.0");
    EXPECT_EQ(Show(ProbeWindowTitle(Window + 1)), "");
}

// The fixture created each control in the window at its own x with y 3 and height 18, then moved
// it into the status bar; the rectangle must come back unchanged and the parent must now be Bar.
TEST_F(Toolkit, ControlsKeepTheirCoordinatesInsideTheStatusBar) {
    struct Expected {
        int control, x, width;
        ControlKind kind;
    } expected[] = {{Edit, 480, 70, EditableCombo},
                    {Toggle, 640, 70, ToggleButton},
                    {List, 720, 110, DropDownList},
                    {Other, 900, 50, ToggleButton}};
    for (const Expected& e : expected) {
        // Tags every failure in this pass with the control's number, since the checks are the same
        // for all four.
        SCOPED_TRACE(e.control);
        int x = 0, y = 0, width = 0, height = 0;
        ProbeControlRect(e.control, &x, &y, &width, &height);
        EXPECT_EQ(x, e.x);
        EXPECT_EQ(y, 3);
        EXPECT_EQ(width, e.width);
        EXPECT_EQ(height, 18);
        EXPECT_EQ(ProbeControlParent(e.control), Bar);
        EXPECT_EQ(ProbeControlKind(e.control), e.kind);
    }
}

TEST_F(Toolkit, StatusFieldsTakeTextsFlagsAndABar) {
    // These are the edges the fixture handed to SetStatusFields, so there are five fields with
    // indices 0 to 4.
    EXPECT_EQ(ProbeStatusFieldEdges(), (std::vector<int>{70, 170, 270, 390, 470}));
    StatusText(0, u"0 FPS", StatusCentred);
    StatusText(3, u"COM-Auslastung: ", StatusRightAligned | StatusNoBorder);
    // Field 4 gets value 7 on a scale from 0 to 10.
    StatusProgress(4, 7, 0, 10);
    // Drains the event queue before reading back, so a back end that applies status changes
    // through its message loop has done so.
    ProbeDrainEvents();
    EXPECT_EQ(Show(ProbeStatusText(0)), "0 FPS");
    EXPECT_EQ(ProbeStatusFlags(0), StatusCentred);
    EXPECT_EQ(Show(ProbeStatusText(3)), "COM-Auslastung: ");
    EXPECT_EQ(ProbeStatusFlags(3), StatusRightAligned | StatusNoBorder);
    int value = -1, minimum = -1, maximum = -1;
    ProbeStatusProgress(4, &value, &minimum, &maximum);
    EXPECT_EQ(value, 7);
    EXPECT_EQ(minimum, 0);
    EXPECT_EQ(maximum, 10);
    // A value beyond the maximum and a maximum of 0 are taken without harm.
    StatusProgress(4, 92160, 0, 0);
    StatusText(1, u"1 Werte/s", StatusCentred);
    EXPECT_EQ(Show(ProbeStatusText(1)), "1 Werte/s");
}

// An editable combo's text is independent of its items: setting a text equal to an item selects
// nothing, and typed text is never trimmed, parsed or matched.
TEST_F(Toolkit, EditableComboHoldsAnyText) {
    AddItem(Edit, u"100");
    AddItem(Edit, u"921600");
    SetControlText(Edit, u"921600");
    EXPECT_EQ(Show(ControlText(Edit)), "921600");
    EXPECT_EQ(ProbeSelectedItem(Edit), -1) << "setting the text selects no item";

    // Selecting item 0 copies its text "100" into the box, replacing "921600".
    SetControlState(Edit, 0);
    EXPECT_EQ(Show(ControlText(Edit)), "100");

    // The cases cover an empty text, leading spaces with trailing words, a "$" prefix, non-ASCII
    // letters, 300 characters and a leading tab; each must read back exactly as typed.
    const Text typed[] = {u"", u"  115200 mehr", u"$80", u"äöüß µ", Text(300, u'9'), u"\t-1"};
    for (const Text& text : typed) {
        ProbeTypeText(Edit, text);
        ProbeDrainEvents();
        EXPECT_EQ(ControlText(Edit), text) << Show(text);
    }
    // Typing adds no items; the two added at the start stay as they were.
    EXPECT_EQ(ProbeControlItems(Edit), (std::vector<Text>{u"100", u"921600"}));
}

// A drop-down list has no free text: SetControlText selects the first item equal to the text
// regardless of case, and ControlText then gives the item's own spelling.
TEST_F(Toolkit, DropDownListSelectsByTextIgnoringCase) {
    EXPECT_EQ(Show(ControlText(List)), "") << "nothing selected yet";
    for (const char16_t* item : {u"Oszilloskop", u"schneller Plot", u"Plot (0.01s)"})
        AddItem(List, item);
    SetControlText(List, u"Oszilloskop");
    EXPECT_EQ(Show(ControlText(List)), "Oszilloskop");
    EXPECT_EQ(ProbeSelectedItem(List), 0);

    // "SCHNELLER plot" matches "schneller Plot", and the box shows the item's spelling, not the
    // one passed in.
    SetControlText(List, u"SCHNELLER plot");
    EXPECT_EQ(Show(ControlText(List)), "schneller Plot");

    SetControlText(List, u"gibt es nicht");
    EXPECT_EQ(Show(ControlText(List)), "schneller Plot") << "no match leaves the selection";

    // Simulates the user picking item 2; the drain lets the pick's events reach the control before
    // it is read.
    ProbePickItem(List, 2);
    ProbeDrainEvents();
    EXPECT_EQ(Show(ControlText(List)), "Plot (0.01s)");

    SetControlState(List, 0);
    EXPECT_EQ(Show(ControlText(List)), "Oszilloskop");
}

// ControlState and SetControlState on combo boxes: the selected item's index
// both ways, -1 for none; a number that names no item changes nothing.
TEST_F(Toolkit, ComboStateIsTheSelectedItemsIndex) {
    // Both combo kinds must follow the same state rules, checked in one loop.
    for (int combo : {Edit, List}) {
        SCOPED_TRACE(combo);
        EXPECT_EQ(ControlState(combo), -1) << "no items, nothing selected";
        SetControlState(combo, 0);
        EXPECT_EQ(ControlState(combo), -1) << "no item 0 yet";
        for (const char16_t* item : {u"aus", u"64", u"128"})
            AddItem(combo, item);
        EXPECT_EQ(ControlState(combo), -1) << "adding selects nothing";
        struct {
            int value, state;
            const char* text;
        } steps[] = {{2, 2, "128"}, {0, 0, "aus"}, {3, 0, "aus"}, {-1, 0, "aus"}, {1, 1, "64"}};
        for (const auto& step : steps) {
            SetControlState(combo, step.value);
            EXPECT_EQ(ControlState(combo), step.state) << step.value;
            EXPECT_EQ(Show(ControlText(combo)), step.text) << step.value;
        }
        ProbePickItem(combo, 2);
        ProbeDrainEvents();
        EXPECT_EQ(ControlState(combo), 2) << "a pick by the user";
    }
    // After the loop both combos hold three items with item 2 picked.
    SetControlText(Edit, u"115200");
    EXPECT_EQ(ControlState(Edit), -1) << "a text set by the program selects no item";
    // Item 1 is selected first so that the typing below has a selection to let go of.
    SetControlState(Edit, 1);
    ProbeTypeText(Edit, u"9600");
    ProbeDrainEvents();
    EXPECT_EQ(ControlState(Edit), -1) << "typing lets go of the item";
    // "AUS" matches item 0, "aus", so a list's text setter does select an item, unlike the
    // editable combo's.
    SetControlText(List, u"AUS");
    EXPECT_EQ(ControlState(List), 0) << "a list selects by text";
}

// A toggle button's state is 1 while down and 0 while up; each click flips it.
TEST_F(Toolkit, ToggleButtonStaysDownUntilClickedAgain) {
    EXPECT_EQ(ControlState(Toggle), 0);
    ProbeClick(Toggle);
    ProbeDrainEvents();
    EXPECT_EQ(ControlState(Toggle), 1);
    EXPECT_EQ(ControlState(Other), 0) << "a click touches one button only";

    ProbeClick(Toggle);
    ProbeDrainEvents();
    EXPECT_EQ(ControlState(Toggle), 0);

    // The click puts it down again so that the next line has something to bring up.
    ProbeClick(Toggle);
    ProbeDrainEvents();
    SetControlState(Toggle, 0);
    EXPECT_EQ(ControlState(Toggle), 0) << "SetControlState 0 brings it up";

    // On a button the text is its caption: setting it changes what the button shows and
    // ControlText returns it.
    SetControlText(Toggle, u"Trennen");
    EXPECT_EQ(Show(ProbeControlCaption(Toggle)), "Trennen");
    EXPECT_EQ(Show(ControlText(Toggle)), "Trennen");
}

// A second disable must leave it disabled, not flip it back, and disabling one control leaves the
// others enabled.
TEST_F(Toolkit, DisableControlSetsTheEnabledFlag) {
    DisableControl(Edit, 1);
    EXPECT_FALSE(ProbeControlEnabled(Edit));
    DisableControl(Edit, 1);
    EXPECT_FALSE(ProbeControlEnabled(Edit));
    DisableControl(Edit, 0);
    EXPECT_TRUE(ProbeControlEnabled(Edit));
    EXPECT_TRUE(ProbeControlEnabled(List));
}

TEST_F(Toolkit, ToolTipsAreAttached) {
    SetToolTip(Edit, u"verfügbare COM-Ports");
    SetToolTip(Toggle, u"Verbindung mit COM-Gerät herstellen");
    EXPECT_EQ(Show(ProbeToolTip(Edit)), "verfügbare COM-Ports");
    EXPECT_EQ(Show(ProbeToolTip(Toggle)), "Verbindung mit COM-Gerät herstellen");
}

// Tab order follows creation order Edit, Toggle, List, Other and wraps around; ProbeTab(true) goes
// backwards. Traced: with Other disabled, forward from List wraps to Edit, and backward from Edit
// skips Other to reach List.
TEST_F(Toolkit, TabMovesThroughEnabledControlsInOrder) {
    ProbeFocus(Edit);
    EXPECT_EQ(ProbeTab(false), Toggle);
    EXPECT_EQ(ProbeTab(false), List);
    DisableControl(Other, 1);
    EXPECT_EQ(ProbeTab(false), Edit) << "a disabled control is skipped";
    EXPECT_EQ(ProbeTab(true), List);
    EXPECT_EQ(ProbeTab(true), Toggle);
}

// PollEvent gives 0 when nothing waits; a close request is reported but the toolkit must not close
// the window by itself.
TEST_F(Toolkit, PollEventReportsNothingWhenIdleAndACloseRequestWithoutClosing) {
    ProbeDrainEvents();
    EXPECT_EQ(PollEvent(), 0);
    EXPECT_EQ(PollEvent(), 0);

    ProbeRequestClose(Window);
    std::vector<int> codes = ProbeDrainEvents();
    // Other event codes may come along with the close request, so only CloseRequest codes are
    // counted, and there must be exactly one.
    int closes = 0;
    for (int code : codes)
        closes += code == CloseRequest ? 1 : 0;
    EXPECT_EQ(closes, 1);
    EXPECT_EQ(Show(ProbeWindowTitle(Window)), "Prüfung - 1.0") << "the window stays open";
    ProbeClick(Toggle);
    ProbeDrainEvents();
    EXPECT_EQ(ControlState(Toggle), 1) << "and keeps working";
}

// New pictures start black, and FillBox takes x, y, width, height clipped to the 1000 by 256
// picture. Traced: the box at INT_MIN with width INT_MAX ends at INT_MIN + INT_MAX = -1, so it
// covers no pixel; for the box at (990, 250) the sum 990 + INT_MAX does not fit in an int, yet the
// box must reach the right and bottom edges, turning (999, 255) green while (989, 255) stays
// white.
TEST_F(Toolkit, NewPictureIsBlackAndFillBoxClipsToIt) {
    EXPECT_EQ(PixelAt(Front, 0, 0), 0u);
    EXPECT_EQ(PixelAt(Front, 999, 255), 0u);
    BeginDrawing(Front);
    FillBox(0, 0, 1000, 300, 0xFFFFFF);
    FillBox(INT_MIN, INT_MIN, INT_MAX, INT_MAX, 0x123456);
    FillBox(990, 250, INT_MAX, INT_MAX, 0x00FF00);
    FillBox(5, 5, -3, 10, 0x0000FF);
    EndDrawing();
    EXPECT_EQ(PixelAt(Front, 0, 255), 0xFFFFFFu);
    EXPECT_EQ(PixelAt(Front, 500, 100), 0xFFFFFFu);
    EXPECT_EQ(PixelAt(Front, 999, 255), 0x00FF00u);
    EXPECT_EQ(PixelAt(Front, 989, 255), 0xFFFFFFu);
    EXPECT_EQ(PixelAt(Front, 5, 5), 0xFFFFFFu) << "a negative width fills nothing";
    // Three bytes per pixel, and the picture is 256 rows high, not the 300 the first FillBox asked
    // for.
    EXPECT_EQ(PictureByNumber(Front)->pixels.size(), 1000u * 256u * 3u);
}

// DrawLine sets both end points and clips the line itself, not its end points. Traced: (-1, 100)
// to (0, 50) has only (0, 50) inside the picture; clamping the ends to x 0 would draw a vertical
// line from y 50 to 100, which the loop at x 0 below rejects. The INT_MIN and INT_MAX lines run
// along y = x and along x + y = -1, and none of the pixels read below lies on either.
TEST_F(Toolkit, DrawLineIncludesBothEndsAndClipsBeforeDrawing) {
    BeginDrawing(Front);
    FillBox(0, 0, 1000, 256, 0xFFFFFF);
    DrawLine(10, 20, 13, 20, 0xFF0000);
    DrawLine(-1, 100, 0, 50, 0x0000FF);     // shrinks to (0, 50)
    DrawLine(999, 70, 1000, 200, 0x00FF00); // shrinks to (999, 70)
    DrawLine(0, 255, 0, 255, 0x00FFFF);
    DrawLine(INT_MIN, INT_MIN, INT_MAX, INT_MAX, 0x111111);
    DrawLine(INT_MAX, INT_MIN, INT_MIN, INT_MAX, 0x222222);
    DrawLine(-5, -5, -1, -1, 0x333333);
    EndDrawing();
    for (int x = 10; x <= 13; ++x)
        EXPECT_EQ(PixelAt(Front, x, 20), 0xFF0000u) << x;
    EXPECT_EQ(PixelAt(Front, 9, 20), 0xFFFFFFu);
    EXPECT_EQ(PixelAt(Front, 14, 20), 0xFFFFFFu);
    EXPECT_EQ(PixelAt(Front, 0, 50), 0x0000FFu);
    for (int y = 51; y < 256; ++y)
        ASSERT_NE(PixelAt(Front, 0, y), 0x0000FFu) << y;
    EXPECT_EQ(PixelAt(Front, 999, 70), 0x00FF00u);
    for (int y = 71; y < 256; ++y)
        ASSERT_NE(PixelAt(Front, 999, y), 0x00FF00u) << y;
    EXPECT_EQ(PixelAt(Front, 0, 255), 0x00FFFFu);
}

// From (99, 255) to (100, 0) the line rises 255 rows over one column; each row must get exactly
// one pixel, none doubled and none missing, and the four columns 98 to 101 leave room for where
// the step falls.
TEST_F(Toolkit, SteepLineSetsOnePixelInEveryRow) {
    BeginDrawing(Front);
    FillBox(0, 0, 1000, 256, 0xFFFFFF);
    DrawLine(99, 255, 100, 0, 0xFF0000);
    EndDrawing();
    for (int y = 0; y < 256; ++y) {
        int set = 0;
        for (int x = 98; x <= 101; ++x)
            set += PixelAt(Front, x, y) == 0xFF0000u ? 1 : 0;
        EXPECT_EQ(set, 1) << "row " << y;
    }
}

// CopyPicture takes source then destination; drawing on Front afterwards must not show in Back, so
// the copy shares no pixels.
TEST_F(Toolkit, CopyPictureMakesAnIndependentCopy) {
    BeginDrawing(Front);
    FillBox(0, 0, 1000, 256, 0xFFFFFF);
    EndDrawing();
    CopyPicture(Front, Back);
    BeginDrawing(Front);
    DrawLine(0, 0, 999, 0, 0xFF0000);
    EndDrawing();
    EXPECT_EQ(PixelAt(Back, 500, 0), 0xFFFFFFu);
    EXPECT_EQ(PixelAt(Front, 500, 0), 0xFF0000u);
}

// The view was created 1000 by 300 over a 1000 by 256 picture and must take the picture's size.
TEST_F(Toolkit, ShowPictureRepaintsTheViewAtThePicturesSize) {
    int width = 0, height = 0;
    ProbeViewSize(&width, &height);
    EXPECT_EQ(width, 1000);
    EXPECT_EQ(height, 256) << "the view takes the picture's size, not the requested 300";

    BeginDrawing(Back);
    FillBox(0, 0, 1000, 256, 0xFFFFFF);
    DrawLine(0, 128, 999, 128, 0xFF0000);
    EndDrawing();
    // The paint count from before ShowPicture, so the check below sees that showing led to at
    // least one new paint.
    int paints = ProbePaintCount();
    ShowPicture(Back);
    ProbeDrainEvents();
    EXPECT_EQ(ProbeShownPicture(), Back);
    EXPECT_GT(ProbePaintCount(), paints);
    EXPECT_EQ(ProbeViewPixel(500, 128), 0xFF0000u);
    EXPECT_EQ(ProbeViewPixel(500, 127), 0xFFFFFFu);
    EXPECT_EQ(ProbeViewPixel(999, 255), 0xFFFFFFu);
}

// While Front is open between BeginDrawing and EndDrawing, showing it and copying from it are both
// refused and each counts one rule break, so Back stays shown and the count is 2.
TEST_F(Toolkit, APictureOpenForDrawingIsNeitherShownNorCopied) {
    ShowPicture(Back);
    BeginDrawing(Front);
    ShowPicture(Front);
    CopyPicture(Front, Back);
    EndDrawing();
    EXPECT_EQ(ProbeShownPicture(), Back);
    EXPECT_EQ(PictureRuleBreaks(), 2);
    // Resets the count because the fixture's TearDown expects no rule breaks.
    ClearPictureRuleBreaks();
}

TEST_F(Toolkit, DelayWaitsAndTickCountFollows) {
    // The tick count may step in coarse increments (Wine's does), so the wait
    // is long and the bound generous: a Delay that does not wait fails it.
    uint32_t before = TickCount();
    // Asks for a wait of 100; the check below requires that at least 60 of it show in the tick
    // count.
    Delay(100);
    uint32_t elapsed = TickCount() - before; // wraps like the program's own tests
    EXPECT_GE(elapsed, 60u);
}

// A wait for input never loses a window event: one that is waiting ends it
// (or the back end does not wait at all) and takes effect.
TEST_F(Toolkit, WaitForInputKeepsTheEventThatEndsIt) {
    WatchInput(-1);
    ProbeClick(Toggle);
    // The click is queued before the wait, so the wait must end early, or not wait at all, and
    // must leave the click in the queue; the drain then applies it and the toggle reads down.
    WaitForInput(5000);
    ProbeDrainEvents();
    EXPECT_EQ(ControlState(Toggle), 1);
    // With nothing pending, a wait of 0 must itself queue no event.
    WaitForInput(0);
    EXPECT_EQ(PollEvent(), 0) << "nothing more came";
}

// ---- lists read again while the program runs -------------------------------

// What the refresher below puts into the combo it serves, and how often it ran.
std::vector<Text> FreshItems;
// Counts the refresher's calls, so tests can tell when the toolkit ran it; RefreshedCombo starts
// at -1 until a test names its combo.
int Refreshes = 0;
int RefreshedCombo = -1;

// Empties the combo and refills it from FreshItems, so after each run the items equal FreshItems.
void RefreshFromFreshItems() {
    ++Refreshes;
    ClearItems(RefreshedCombo);
    for (const Text& item : FreshItems)
        AddItem(RefreshedCombo, item);
}

// The globals above live for the whole program, so each test starts them over after the usual
// window set-up.
class ListRefresh : public ToolkitWindow {
  protected:
    void SetUp() override {
        ToolkitWindow::SetUp();
        FreshItems.clear();
        Refreshes = 0;
        RefreshedCombo = -1;
    }
};

// Item 1, "ttyACM0", is selected in both combos before they are emptied, so the checks show what
// each kind keeps of a selected item.
TEST_F(ListRefresh, ClearItemsEmptiesTheListAndKeepsTheEditText) {
    for (const char16_t* item : {u"ttyUSB0", u"ttyACM0"}) {
        AddItem(Edit, item);
        AddItem(List, item);
    }
    SetControlState(Edit, 1);
    SetControlState(List, 1);
    ClearItems(Edit);
    ClearItems(List);
    EXPECT_TRUE(ProbeControlItems(Edit).empty());
    EXPECT_TRUE(ProbeControlItems(List).empty());
    // The editable combo keeps the text item 1 put into it, while its state drops to -1 because
    // the item is gone.
    EXPECT_EQ(Show(ControlText(Edit)), "ttyACM0") << "the box keeps its text";
    EXPECT_EQ(ControlState(Edit), -1);
    EXPECT_EQ(Show(ControlText(List)), "") << "a list has nothing left to show";
    EXPECT_EQ(ControlState(List), -1);

    // The combos take new items as before.
    AddItem(Edit, u"pts/3");
    AddItem(List, u"pts/3");
    EXPECT_EQ(ProbeControlItems(Edit), std::vector<Text>{u"pts/3"});
    SetControlState(Edit, 0);
    SetControlText(List, u"PTS/3");
    EXPECT_EQ(Show(ControlText(Edit)), "pts/3");
    EXPECT_EQ(Show(ControlText(List)), "pts/3");
    // A button has no items; clearing them must leave its caption, the fixture's "Verbinden", in
    // place.
    ClearItems(Toggle);
    EXPECT_EQ(Show(ControlText(Toggle)), "Verbinden") << "a button has no items";
}

// Registering a refresher runs nothing; each time the list opens it runs once before the list is
// shown, and it never touches the text in the box.
TEST_F(ListRefresh, TheListIsReadAgainEachTimeItOpens) {
    AddItem(Edit, u"ttyS0");
    SetControlText(Edit, u"pts/7");
    RefreshedCombo = Edit;
    SetListRefresher(Edit, RefreshFromFreshItems);
    EXPECT_EQ(Refreshes, 0) << "registering does not refresh";

    FreshItems = {u"ttyUSB0", u"ttyACM0"};
    // ProbeOpenList returns the entries the opened list shows, here exactly what the refresher put
    // in.
    EXPECT_EQ(ProbeOpenList(Edit), FreshItems);
    EXPECT_EQ(Refreshes, 1);
    EXPECT_EQ(Show(ControlText(Edit)), "pts/7") << "the text in the box stays";

    FreshItems = {u"ttyACM0", u"ttyACM1", u"pts/7"}; // one unplugged, two new
    EXPECT_EQ(ProbeOpenList(Edit), FreshItems);
    EXPECT_EQ(Refreshes, 2);
    EXPECT_EQ(Show(ControlText(Edit)), "pts/7");
    ProbePickItem(Edit, 1);
    ProbeDrainEvents();
    EXPECT_EQ(Show(ControlText(Edit)), "ttyACM1") << "a fresh item is picked like any other";

    // A disabled combo does not open, so the refresher does not run and Refreshes stays at 2.
    DisableControl(Edit, 1);
    EXPECT_TRUE(ProbeOpenList(Edit).empty()) << "a disabled combo does not open";
    DisableControl(Edit, 0);
    EXPECT_EQ(Refreshes, 2);

    // A null refresher removes it; the list then shows the items the last refresh left.
    SetListRefresher(Edit, nullptr);
    FreshItems = {u"ttyUSB9"};
    EXPECT_EQ(ProbeOpenList(Edit), (std::vector<Text>{u"ttyACM0", u"ttyACM1", u"pts/7"}));
    EXPECT_EQ(Refreshes, 2) << "taken away, it runs no more";

    // Another combo opens with its own items, untouched by the refresher.
    AddItem(List, u"Oszilloskop");
    EXPECT_EQ(ProbeOpenList(List), std::vector<Text>{u"Oszilloskop"});
    EXPECT_EQ(Refreshes, 2);
}

// A description replaces an item's text only in the opened list; the item keeps its own text, and
// picking or selecting it puts that text in the box.
TEST_F(ListRefresh, TheListShowsDescriptionsAndPickingTakesTheItemText) {
    const std::vector<Text> items = {u"ttyACM0", u"pts/3", u"ttyS0"};
    for (const Text& item : items)
        AddItem(Edit, item);
    SetItemDescription(Edit, 0, u"/dev/ttyACM0 – Arduino Uno");
    SetItemDescription(Edit, 1, u"/dev/pts/3 – virtuelle Platine");
    // Only items 0 to 2 exist, so indices 3 and -1 must be ignored.
    SetItemDescription(Edit, 3, u"kein solcher Eintrag");
    SetItemDescription(Edit, -1, u"kein solcher Eintrag");
    std::vector<Text> described = {u"/dev/ttyACM0 – Arduino Uno", u"/dev/pts/3 – virtuelle Platine",
                                   u"ttyS0"};
    EXPECT_EQ(ProbeOpenList(Edit), described);
    EXPECT_EQ(ProbeControlItems(Edit), items) << "the items keep their own texts";

    ProbePickItem(Edit, 1);
    ProbeDrainEvents();
    EXPECT_EQ(Show(ControlText(Edit)), "pts/3") << "the box takes the item's text";
    EXPECT_EQ(ControlState(Edit), 1);
    SetControlState(Edit, 0);
    EXPECT_EQ(Show(ControlText(Edit)), "ttyACM0");
    EXPECT_EQ(ControlState(Edit), 0);

    // An empty description shows the item's own text again.
    SetItemDescription(Edit, 0, u"");
    described[0] = u"ttyACM0";
    EXPECT_EQ(ProbeOpenList(Edit), described) << "an empty description shows the item's text again";

    // A drop-down list takes no descriptions: it shows what it selects.
    AddItem(List, u"Oszilloskop");
    SetItemDescription(List, 0, u"Oszilloskop mit Trigger");
    SetControlState(List, 0);
    EXPECT_EQ(ProbeOpenList(List), std::vector<Text>{u"Oszilloskop"});
    EXPECT_EQ(Show(ControlText(List)), "Oszilloskop");
}

// ---- the picture view's extras ----------------------------------------------

class ViewExtras : public ToolkitWindow {
  protected:
    // Tests on a back end without the view's extras stop here as skipped, not failed.
    void SetUp() override {
        ToolkitWindow::SetUp();
        if (!ProbeViewExtrasOffered())
            GTEST_SKIP() << "the back end leaves the view's extras out";
    }
};

// Added to a key number to mean that key with Ctrl held, as in Ctrl + 's'.
const int Ctrl = ViewKeyCtrl;

// A menu as the viewer gives it: the entries of the submenu "Trigger" are not
// given one after the other, and the labels carry what FLTK would read as
// marks of its own.
const std::vector<ViewMenuEntry> Menu = {
    {u"Bild speichern unter…", Ctrl + 's', 11, MenuPlain, true},
    {u"Trigger/Flanke/steigend", 0, 21, MenuRadioOn, false},
    {u"Trigger/Flanke/fallend", 0, 22, MenuRadioOff, false},
    {u"Zoom/0 %", '0', 31, MenuPlain, false},
    {u"Trigger/Vor- & Nachlauf", 'v', 23, MenuCheckOn, true},
    {u"Raster_fein", 'r', 41, MenuCheckOff, false},
    {u"Anhalten", ViewKeyEscape, 51, MenuPlain, false},
    {u"Marken löschen", ViewKeyDelete, 52, MenuPlain, false},
};

// An entry as text: path, key, mark, divider and command.
std::string Describe(const ViewMenuEntry& entry) {
    // One line per entry with every field, so a failed comparison of two menus shows which entry
    // differs.
    return Show(entry.label) + " key " + std::to_string(entry.key) + " mark " +
           std::to_string(entry.mark) + (entry.dividerAfter ? " divider" : "") + " command " +
           std::to_string(entry.command);
}

std::vector<std::string> Describe(const std::vector<ViewMenuEntry>& entries) {
    std::vector<std::string> described;
    for (const ViewMenuEntry& entry : entries)
        described.push_back(Describe(entry));
    return described;
}

// The inputs waiting for the program, as text.
std::vector<std::string> TakeInputs() {
    // Drains window events first so the inputs the probe caused have reached the view's queue,
    // then takes every waiting input; mouse inputs show as their kind number followed by the
    // point.
    ProbeDrainEvents();
    std::vector<std::string> inputs;
    ViewInput input;
    while (TakeViewInput(&input)) {
        if (input.kind == ViewCommand)
            inputs.push_back("command " + std::to_string(input.command));
        else if (input.kind == ViewDrop)
            inputs.push_back("drop " + Utf8FromText(input.path));
        else
            inputs.push_back(std::to_string(input.kind) + " at " + std::to_string(input.x) + "," +
                             std::to_string(input.y));
    }
    return inputs;
}

TEST_F(ViewExtras, TheMenuShowsItsEntriesUnderTheirPathsWithMarksKeysAndDividers) {
    EXPECT_TRUE(ProbeViewMenu().empty());
    SetViewMenu(View, Menu);
    // View + 1, 48, names no view, so this menu must not appear.
    SetViewMenu(View + 1, {{u"Fremd", 'f', 99}});
    // The entries of one submenu together, where its first entry comes; the
    // menu does not show the commands.
    std::vector<ViewMenuEntry> shown;
    // Traced: entry 4, "Trigger/Vor- & Nachlauf", comes before entry 3, "Zoom/0 %", because the
    // Trigger submenu is shown whole where its first entry, index 1, stands.
    for (size_t index : {0, 1, 2, 4, 3, 5, 6, 7}) {
        shown.push_back(Menu[index]);
        // The probe reports no commands, so the expected entries carry 0.
        shown.back().command = 0;
    }
    EXPECT_EQ(Describe(ProbeViewMenu()), Describe(shown));

    SetViewMenu(View, {{u"Raster_fein", 'r', 41, MenuCheckOn, false}});
    EXPECT_EQ(Describe(ProbeViewMenu()),
              std::vector<std::string>{Describe({u"Raster_fein", 'r', 0, MenuCheckOn, false})})
        << "a new menu replaces the old one";
}

TEST_F(ViewExtras, ChoosingAnEntryOrPressingItsKeyGivesItsCommandOnce) {
    SetViewMenu(View, Menu);
    // A button takes no text, so plain keys reach the menu instead of an edit field.
    ProbeFocus(Toggle); // no text is being typed
    EXPECT_TRUE(TakeInputs().empty());
    for (const ViewMenuEntry& entry : Menu) {
        SCOPED_TRACE(Show(entry.label));
        const std::vector<std::string> once = {"command " + std::to_string(entry.command)};
        EXPECT_TRUE(ProbeChooseMenuEntry(entry.label));
        EXPECT_EQ(TakeInputs(), once);
        // An entry without a key gets 'x', a key no entry has, and must give nothing.
        ProbePressKey(entry.key == 0 ? 'x' : entry.key);
        EXPECT_EQ(TakeInputs(), entry.key == 0 ? std::vector<std::string>() : once);
    }
    EXPECT_FALSE(ProbeChooseMenuEntry(u"Trigger")) << "a submenu is no entry";
    EXPECT_FALSE(ProbeChooseMenuEntry(u"Flanke/steigend")) << "only the whole path names it";
    // 's' alone must not trigger Ctrl + 's', and Ctrl + 'r' must not trigger 'r'.
    ProbePressKey('s');
    ProbePressKey(Ctrl + 'r');
    EXPECT_TRUE(TakeInputs().empty()) << "Ctrl belongs to the key";

    // Two at once wait in order.
    ProbePressKey('r');
    EXPECT_TRUE(ProbeChooseMenuEntry(u"Zoom/0 %"));
    EXPECT_EQ(TakeInputs(), (std::vector<std::string>{"command 41", "command 31"}));
}

TEST_F(ViewExtras, PlainKeysGoIntoAnEditFieldAndCtrlKeysStillReachTheMenu) {
    SetViewMenu(View, Menu);
    ProbeFocus(Edit);
    // With the editable combo focused, 'r', '0' and Delete are typed into it and trigger none of
    // their menu entries.
    for (int key : {int('r'), int('0'), ViewKeyDelete})
        ProbePressKey(key);
    EXPECT_TRUE(TakeInputs().empty());
    ProbePressKey(Ctrl + 's');
    EXPECT_EQ(TakeInputs(), std::vector<std::string>{"command 11"});

    ProbeFocus(Toggle);
    ProbePressKey('r');
    EXPECT_EQ(TakeInputs(), std::vector<std::string>{"command 41"}) << "a button takes no text";
}

TEST_F(ViewExtras, TheLeftButtonGivesPressDragAndReleaseInPictureCoordinates) {
    // Each point is clamped into the picture, 0 to 999 across and 0 to 255 down. Traced: (1200,
    // -5) gives (999, 0), (-30, 400) gives (0, 255) and (1100, 40) gives (999, 40).
    ProbeMouse(ViewPress, 10, 20);
    ProbeMouse(ViewDrag, 500, 100);
    ProbeMouse(ViewDrag, 1200, -5);
    ProbeMouse(ViewDrag, -30, 400);
    ProbeMouse(ViewRelease, 1100, 40);
    const std::string press = std::to_string(ViewPress), drag = std::to_string(ViewDrag),
                      release = std::to_string(ViewRelease);
    EXPECT_EQ(TakeInputs(), (std::vector<std::string>{press + " at 10,20", drag + " at 500,100",
                                                      drag + " at 999,0", drag + " at 0,255",
                                                      release + " at 999,40"}));
    // The far corner is inside the picture and comes through unchanged.
    ProbeMouse(ViewPress, 999, 255);
    ProbeMouse(ViewRelease, 999, 255);
    EXPECT_EQ(TakeInputs(),
              (std::vector<std::string>{press + " at 999,255", release + " at 999,255"}));
}

TEST_F(ViewExtras, AFileDroppedOnTheViewGivesItsPath) {
    // A path with spaces and non-ASCII letters must arrive whole, and two drops in the order they
    // came.
    ProbeDropFile(u"/tmp/Messung 1/ä.wav");
    ProbeDropFile(u"/b.raw");
    EXPECT_EQ(TakeInputs(), (std::vector<std::string>{"drop /tmp/Messung 1/ä.wav", "drop /b.raw"}));
}

// What the overlay's functions saw.
std::vector<int> HandedPictures;
// The corner pixel of each picture at the moment it was handed over, showing that handed sees what
// was drawn before ShowPicture.
std::vector<Colour> HandedCorners;
// The colour ComposeBox paints; tests change it between views.
Colour OverlayColour = 0;

void NoteHanded(int picture) {
    HandedPictures.push_back(picture);
    HandedCorners.push_back(PixelAt(picture, 0, 0));
}

// A 10 x 10 box at (100, 50) over the picture.
void ComposeBox(Picture& shown) {
    for (int y = 50; y < 60; ++y) {
        for (int x = 100; x < 110; ++x) {
            // Pixels are stored row by row, three bytes each, with the index computed in size_t;
            // traced, (100, 50) in a picture 1000 wide starts at byte (50 * 1000 + 100) * 3 =
            // 150300.
            uint8_t* pixel = &shown.pixels[(static_cast<size_t>(y) * shown.width + x) * 3];
            // The top byte of the colour goes first and the low byte last, so the view reads back
            // OverlayColour unchanged at these pixels.
            pixel[0] = static_cast<uint8_t>(OverlayColour >> 16);
            pixel[1] = static_cast<uint8_t>(OverlayColour >> 8);
            pixel[2] = static_cast<uint8_t>(OverlayColour);
        }
    }
}

// Paints the whole 1000 by 256 picture inside BeginDrawing and EndDrawing, so no rule break is
// counted.
void Fill(int picture, Colour colour) {
    BeginDrawing(picture);
    FillBox(0, 0, 1000, 256, colour);
    EndDrawing();
}

// handed must run at every ShowPicture, also when the same picture is shown twice, and receive the
// number of the picture shown.
TEST_F(ViewExtras, HandedRunsAtEveryShowPictureWithThePictureHandedOver) {
    HandedPictures.clear();
    HandedCorners.clear();
    ViewOverlay overlay;
    overlay.handed = NoteHanded;
    SetViewOverlay(View, overlay);
    Fill(Back, 0x0000FF);
    ShowPicture(Back);
    Fill(Front, 0x00FF00);
    ShowPicture(Front);
    ShowPicture(Front);
    EXPECT_EQ(HandedPictures, (std::vector<int>{Back, Front, Front}));
    EXPECT_EQ(HandedCorners, (std::vector<Colour>{0x0000FF, 0x00FF00, 0x00FF00}));

    // An overlay with neither function set removes the overlay, so showing Back adds no fourth
    // call.
    SetViewOverlay(View, ViewOverlay());
    ShowPicture(Back);
    EXPECT_EQ(HandedPictures.size(), 3u) << "an overlay with neither function is taken away";
}

// Turns a list of Texts into UTF-8 strings so vectors compare against literals.
std::vector<std::string> ShowAll(const std::vector<Text>& texts) {
    std::vector<std::string> shown;
    for (const Text& text : texts)
        shown.push_back(Show(text));
    return shown;
}

// The probe answers the next question in advance: OK puts the typed text, even an empty one, into
// the answer and AskText returns true; cancel returns false and leaves "5,00". Each time, the
// question's title, prompt and starting answer must be recorded.
TEST_F(ViewExtras, AQuestionGivesTheTextTypedOnOkAndNothingWhenCancelled) {
    struct {
        const char* typed;
        bool confirm;
    } cases[] = {{"2,56", true}, {"Äpfel & @ 1/2", true}, {"", true}, {"3,3", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        Text answer = u"5,00";
        ProbeAnswerNextQuestion(TextFromUtf8(c.typed), c.confirm);
        EXPECT_EQ(AskText(u"Referenzspannung", u"Referenzspannung in Volt:", &answer), c.confirm);
        EXPECT_EQ(Show(answer), c.confirm ? c.typed : "5,00");
        EXPECT_EQ(
            ShowAll(ProbeLastQuestion()),
            (std::vector<std::string>{"Referenzspannung", "Referenzspannung in Volt:", "5,00"}));
    }
    EXPECT_EQ(ProbeWindowTitle(Window), u"Prüfung - 1.0") << "the main window stays";
}

// compose draws on a copy of the picture, and the view shows that copy; the picture itself keeps
// its grey.
TEST_F(ViewExtras, TheViewShowsWhatComposeLeavesAndThePictureStaysAsItIs) {
    const Colour grey = 0x404040, red = 0x0000FF, green = 0x00FF00;
    Fill(Front, grey);
    OverlayColour = red;
    ViewOverlay overlay;
    overlay.compose = ComposeBox;
    SetViewOverlay(View, overlay);
    ShowPicture(Front);
    ProbeDrainEvents();
    // The box covers x 100 to 109 and y 50 to 59, so (110, 59) is just outside it.
    EXPECT_EQ(ProbeViewPixel(100, 50), red);
    EXPECT_EQ(ProbeViewPixel(109, 59), red);
    EXPECT_EQ(ProbeViewPixel(110, 59), grey);
    EXPECT_EQ(ProbeViewPixel(5, 5), grey);
    EXPECT_EQ(PixelAt(Front, 105, 55), grey) << "the overlay draws over a copy";

    // The overlay changed with no picture handed over.
    int refreshes = ProbeRefreshCount();
    OverlayColour = green;
    RefreshView(View);
    ProbeDrainEvents();
    EXPECT_EQ(ProbeRefreshCount(), refreshes + 1);
    EXPECT_EQ(ProbeViewPixel(105, 55), green);
    EXPECT_EQ(PixelAt(Front, 105, 55), grey);
    // View + 1 names no view, so the refresh count must not move.
    RefreshView(View + 1);
    EXPECT_EQ(ProbeRefreshCount(), refreshes + 1) << "no such view";

    SetViewOverlay(View, ViewOverlay());
    ShowPicture(Front);
    ProbeDrainEvents();
    EXPECT_EQ(ProbeViewPixel(105, 55), grey) << "without an overlay the picture as it is";
}

TEST_F(ViewExtras, TheFileChooserGivesThePathChosenAndNothingWhenCancelled) {
    Text title, pattern, proposal;
    bool save = false;
    // The probe returns how many file choosers have opened so far and writes the last one's title,
    // pattern, save flag and proposed path; the count before this test is the base.
    const int before = ProbeFileChoosers(&title, &pattern, &save, &proposal);
    ProbeAnswerFileChooser(true, u"/tmp/kurvomat-gewählt.png");
    Text path = u"/tmp/kurvomat-vorschlag.png";
    // The chooser answers with the path given to the probe, which replaces the proposal, and
    // ChooseFile returns true.
    EXPECT_TRUE(ChooseFile(u"Bild speichern unter", u"*.png", true, &path));
    EXPECT_EQ(Show(path), "/tmp/kurvomat-gewählt.png");
    EXPECT_EQ(ProbeFileChoosers(&title, &pattern, &save, &proposal), before + 1);
    EXPECT_EQ(Show(title), "Bild speichern unter");

    ProbeAnswerFileChooser(false, Text());
    path = u"/tmp/kurvomat-vorschlag.png";
    // A cancelled chooser returns false but still counts as opened.
    EXPECT_FALSE(ChooseFile(u"Aufnahme speichern unter", u"*.{wav,bin}", true, &path));
    EXPECT_EQ(ProbeFileChoosers(&title, &pattern, &save, &proposal), before + 2);
    EXPECT_EQ(Show(title), "Aufnahme speichern unter");
}

// The texts are the toolkit's own code: they must come out the same on every
// build.
TEST(ToolkitTexts, NumbersGiveTheSameTextOnEveryBuild) {
    // The texts come from the toolkit's own code, checked to the character, down to the most
    // negative 64-bit integer.
    EXPECT_EQ(Show(IntText(0)), "0");
    EXPECT_EQ(Show(IntText(-92160)), "-92160");
    EXPECT_EQ(Show(IntText(INT64_MIN)), "-9223372036854775808");
    struct {
        float value;
        int decimals;
        const char* text;
    } floats[] = {{800.0f, 2, "800.00"},   {266.666666f, 2, "266.67"},
                  {0.5425347f, 2, "0.54"}, {50.050049f, 2, "50.05"},
                  {0.125f, 2, "0.12"},     {0.375f, 2, "0.38"},
                  {-0.001f, 2, "-0.00"},   {1e30f, 2, "1000000015047466219876688855040.00"},
                  {2.5f, 0, "2"},          {1.0f / 3.0f, 7, "0.3333333"}};
    // Traced: 0.125 gives "0.12", 0.375 gives "0.38" and 2.5 with no decimals gives "2", so an
    // exact tie goes to the even digit; -0.001 keeps its sign as "-0.00", and 1e30f prints the
    // float's exact value.
    for (const auto& f : floats)
        EXPECT_EQ(Show(FloatText(f.value, f.decimals)), f.text) << f.value;
    // TextValue skips leading white space and stops at the first character that is not part of the
    // number; traced from these cases, "$" reads hexadecimal ("$80" is 128, negated to -128), "%"
    // reads binary ("%101" is 5), and a text with no number gives 0.
    EXPECT_EQ(TextValue(u"  115200 mehr"), 115200);
    EXPECT_EQ(TextValue(u"\t-$80"), -128);
    EXPECT_EQ(TextValue(u"%101"), 5);
    EXPECT_EQ(TextValue(u"aus"), 0);
}

} // namespace

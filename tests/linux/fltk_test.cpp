// The FLTK back end beyond the shared conformance suite: one X event per
// PollEvent, no close on Escape, the colours the picture view paints, the
// window's place and the modal message box.
#include "app/toolkit/toolkit.h"
#include "tests/conformance/toolkit_fixture.h"
#include "tests/support/toolkit/fltk_access.h"
#include "tests/support/toolkit/probe.h"

#include <gtest/gtest.h>

#include <FL/Fl.H>
#include <FL/Fl_Double_Window.H>
#include <FL/Fl_Input.H>
#include <FL/Fl_Input_Choice.H>
#include <FL/Fl_Menu_Button.H>
#include <FL/Fl_Window.H>
#include <FL/fl_draw.H>
#include <FL/x.H>

#include <X11/keysym.h>

#include <chrono>
#include <string>
#include <vector>

#include <unistd.h>

namespace {

using fixture::Edit;
using fixture::Front;
using fixture::Other;
using fixture::Toggle;
using fixture::ToolkitWindow;

class Fltk : public ToolkitWindow {
  protected:
    // A key pressed and released over the window, as the X server sends it.
    void PressKey(KeySym key) {
        Fl_Window* window = fltk::WindowWidget();
        XEvent event = {};
        event.xkey.display = fl_display;
        event.xkey.window = fl_xid(window);
        event.xkey.root = DefaultRootWindow(fl_display);
        event.xkey.keycode = XKeysymToKeycode(fl_display, key);
        event.xkey.same_screen = True;
        for (int type : {KeyPress, KeyRelease}) {
            event.xkey.type = type;
            XSendEvent(fl_display, event.xkey.window, True,
                       type == KeyPress ? KeyPressMask : KeyReleaseMask, &event);
        }
        XFlush(fl_display);
    }
};

// ---- a combo's list read again just before it opens ---------------------------

int ListRefreshes = 0;

// The open list is closed again as Escape does, once it is up.
void CloseTheOpenList(void*) {
    Fl::e_keysym = FL_Escape;
    if (Fl::grab())
        Fl::handle(FL_KEYBOARD, Fl::grab());
}

void RefreshWithABoard() {
    ++ListRefreshes;
    ClearItems(Edit);
    AddItem(Edit, u"pts/4");
}

// A press and release of the left button at a point of the window, as the X
// server sends them.
void ClickAt(int x, int y) {
    Window xid = fl_xid(fltk::WindowWidget());
    XEvent event = {};
    event.xbutton.display = fl_display;
    event.xbutton.window = xid;
    event.xbutton.root = DefaultRootWindow(fl_display);
    event.xbutton.x = x;
    event.xbutton.y = y;
    Window child = 0;
    XTranslateCoordinates(fl_display, xid, event.xbutton.root, x, y, &event.xbutton.x_root,
                          &event.xbutton.y_root, &child);
    event.xbutton.button = Button1;
    event.xbutton.same_screen = True;
    for (int type : {ButtonPress, ButtonRelease}) {
        event.xbutton.type = type;
        event.xbutton.state = type == ButtonRelease ? Button1Mask : 0;
        XSendEvent(fl_display, xid, True, type == ButtonPress ? ButtonPressMask : ButtonReleaseMask,
                   &event);
    }
    XFlush(fl_display);
}

TEST_F(Fltk, AClickOnTheArrowReadsTheListAgainBeforeItOpens) {
    ListRefreshes = 0;
    AddItem(Edit, u"ttyS0");
    SetControlText(Edit, u"ttyUSB3");
    SetListRefresher(Edit, RefreshWithABoard);
    auto* edit = static_cast<Fl_Input_Choice*>(fltk::Control(Edit)->widget);

    // A click into the text opens no list.
    ClickAt(edit->input()->x() + 5, edit->input()->y() + edit->input()->h() / 2);
    ProbeDrainEvents();
    EXPECT_EQ(ListRefreshes, 0);

    // A click on the arrow: the list is read again, opens, and closes
    // without a pick.
    Fl_Widget* arrow = edit->menubutton();
    Fl::add_timeout(0.3, CloseTheOpenList);
    ClickAt(arrow->x() + arrow->w() / 2, arrow->y() + arrow->h() / 2);
    ProbeDrainEvents();
    EXPECT_EQ(ListRefreshes, 1);
    EXPECT_EQ(ProbeControlItems(Edit), std::vector<Text>{u"pts/4"});
    EXPECT_EQ(Utf8FromText(ControlText(Edit)), "ttyUSB3") << "the text in the box stays";
    Fl::remove_timeout(CloseTheOpenList);
}

// ---- the picture view's extras -------------------------------------------------

// The open menu is worked with the keys once it is up: Down to its first
// entry, Return to choose it.
void ChooseTheFirstEntryOfTheOpenMenu(void*) {
    Fl_Window* menu = Fl::grab();
    if (!menu)
        return;
    for (int key : {FL_Down, FL_Enter}) {
        Fl::e_keysym = key;
        Fl::handle(FL_KEYBOARD, menu);
    }
}

// What a drop on the view gives: the first file of a list of addresses, its
// escapes undone, or a whole path; a text that is neither gives nothing.
TEST_F(Fltk, ADroppedTextGivesAWholePathOrNothing) {
    const struct {
        std::string dropped;
        const char* path; // nullptr: no input
    } cases[] = {
        {"file:///tmp/Messung%201/%C3%A4.wav\r\n", "/tmp/Messung 1/ä.wav"},
        {"file://localhost/b.raw\r\nfile:///c.raw\r\n", "/b.raw"},
        {"/tmp/aufnahme.wav", "/tmp/aufnahme.wav"},
        {"aufnahme.wav", nullptr},
        {"", nullptr},
    };
    Fl_Widget* view = fltk::ViewWidget();
    ASSERT_NE(view, nullptr);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.dropped);
        std::string text = c.dropped;
        view->handle(FL_DND_ENTER);
        view->handle(FL_DND_RELEASE);
        Fl::e_text = &text[0];
        Fl::e_length = static_cast<int>(text.size());
        view->handle(FL_PASTE);
        Fl::e_text = nullptr;
        Fl::e_length = 0;
        ViewInput input;
        const bool taken = TakeViewInput(&input);
        EXPECT_EQ(taken, c.path != nullptr);
        if (taken && c.path != nullptr) {
            EXPECT_EQ(input.kind, ViewDrop);
            EXPECT_EQ(Utf8FromText(input.path), c.path);
        }
    }
}

TEST_F(Fltk, ARightClickOnTheViewOpensItsMenu) {
    SetViewMenu(fixture::View, {{u"Bild speichern unter…", ViewKeyCtrl + 's', 11},
                                {u"Trigger/Flanke/steigend", 0, 21, MenuRadioOn}});
    Window xid = fl_xid(fltk::WindowWidget());
    XEvent event = {};
    event.xbutton.type = ButtonPress;
    event.xbutton.display = fl_display;
    event.xbutton.window = xid;
    event.xbutton.root = DefaultRootWindow(fl_display);
    event.xbutton.x = 200;
    event.xbutton.y = 100;
    Window child = 0;
    XTranslateCoordinates(fl_display, xid, event.xbutton.root, 200, 100, &event.xbutton.x_root,
                          &event.xbutton.y_root, &child);
    event.xbutton.button = Button3;
    event.xbutton.same_screen = True;
    XSendEvent(fl_display, xid, True, ButtonPressMask, &event);
    XFlush(fl_display);
    Fl::add_timeout(0.3, ChooseTheFirstEntryOfTheOpenMenu);
    ProbeDrainEvents();
    Fl::remove_timeout(ChooseTheFirstEntryOfTheOpenMenu);
    ViewInput input;
    ASSERT_TRUE(TakeViewInput(&input));
    EXPECT_EQ(input.kind, ViewCommand);
    EXPECT_EQ(input.command, 11);
    EXPECT_FALSE(TakeViewInput(&input));
}

TEST_F(Fltk, AClickOnThePictureEndsTypingAndTheKeysReachTheMenuAgain) {
    SetViewMenu(fixture::View, {{u"Raster", 'r', 41}});
    ProbeFocus(Edit);
    ProbePressKey('r');
    ViewInput input;
    EXPECT_FALSE(TakeViewInput(&input)) << "typed into the edit field";
    ProbeMouse(ViewPress, 300, 100);
    ProbeMouse(ViewRelease, 300, 100);
    ProbePressKey('r');
    std::vector<int> kinds;
    while (TakeViewInput(&input))
        kinds.push_back(input.kind == ViewCommand ? input.command : input.kind);
    EXPECT_EQ(kinds, (std::vector<int>{ViewPress, ViewRelease, 41}));
}

TEST_F(Fltk, PollEventTakesOneEventAtATime) {
    // Two clicks: a press and a release each, all four queued at once.
    ProbeClick(Toggle);
    ProbeClick(Other);
    XSync(fl_display, False);
    EXPECT_NE(PollEvent(), 0);
    EXPECT_EQ(ControlState(Other), 0) << "the second click waits for later polls";
    std::vector<int> rest = ProbeDrainEvents();
    EXPECT_GE(rest.size(), 3u);
    EXPECT_EQ(ControlState(Toggle), 1);
    EXPECT_EQ(ControlState(Other), 1);
    EXPECT_EQ(PollEvent(), 0) << "nothing left";
}

TEST_F(Fltk, EscapeDoesNotAskToCloseTheWindow) {
    ProbeFocus(Toggle);
    PressKey(XK_Escape);
    for (int code : ProbeDrainEvents())
        EXPECT_NE(code, CloseRequest);
    ProbeRequestClose(fixture::Window);
    int closes = 0;
    for (int code : ProbeDrainEvents())
        closes += code == CloseRequest ? 1 : 0;
    EXPECT_EQ(closes, 1) << "the close box still asks";
}

// Through memory shared with the X server (which Xvfb offers) and through a
// plain image, as on a remote display.
TEST_F(Fltk, ViewPaintsEachColourInPlace) {
    const Colour red = 0x0000FF, green = 0x00FF00, blue = 0xFF0000, mixed = 0x123456;
    for (bool shared : {true, false}) {
        SCOPED_TRACE(shared ? "shared memory" : "plain image");
        ReleaseWindow(fixture::Window);
        fltk::AllowSharedMemory(shared);
        SetUp();
        BeginDrawing(Front);
        FillBox(0, 0, 250, 256, red);
        FillBox(250, 0, 250, 256, green);
        FillBox(500, 0, 250, 256, blue);
        FillBox(750, 0, 250, 256, mixed);
        EndDrawing();
        ShowPicture(Front);
        EXPECT_EQ(ProbeViewPixel(0, 0), red);
        EXPECT_EQ(ProbeViewPixel(300, 100), green);
        EXPECT_EQ(ProbeViewPixel(600, 200), blue);
        EXPECT_EQ(ProbeViewPixel(999, 255), mixed);
        EXPECT_EQ(fltk::ImageInSharedMemory(), shared);
    }
    fltk::AllowSharedMemory(true);
}

// Hand-overs come faster than the screen shows them: the view paints at most
// one a frame, and the last one handed over is the one on screen, as it was
// handed over, though the picture was drawn on right after.
TEST_F(Fltk, ViewPaintsAtTheScreensPaceAndEndsOnTheLastHandOver) {
    ProbePaintCount(); // the fixture's own hand-over is painted
    int paints = fltk::PaintCount();
    const int HandOvers = 200;
    for (int i = 0; i < HandOvers; ++i) {
        BeginDrawing(Front);
        FillBox(0, 0, 1000, 256, 0xFFFFFF);
        DrawLine(i, 0, i, 255, 0xFF0000);
        EndDrawing();
        ShowPicture(Front);
        PollEvent();
    }
    BeginDrawing(Front);
    DrawLine(0, 100, 999, 100, 0x00FF00);
    EndDrawing();
    int painted = ProbePaintCount() - paints;
    EXPECT_GE(painted, 1);
    EXPECT_LT(painted, HandOvers);
    EXPECT_EQ(ProbeViewPixel(HandOvers - 1, 50), 0xFF0000u);
    EXPECT_EQ(ProbeViewPixel(HandOvers - 2, 50), 0xFFFFFFu);
    EXPECT_EQ(ProbeViewPixel(500, 100), 0xFFFFFFu) << "drawn after the hand-over";
}

// The window is exposed again (another window lay over it): FLTK's own
// drawing paints the held picture too.
TEST_F(Fltk, AnExposedViewShowsTheHeldPicture) {
    BeginDrawing(Front);
    FillBox(0, 0, 1000, 256, 0x00FFFF);
    EndDrawing();
    ShowPicture(Front);
    ProbePaintCount();
    BeginDrawing(Front);
    FillBox(0, 0, 1000, 256, 0x000000);
    EndDrawing();
    XClearArea(fl_display, fl_xid(fltk::WindowWidget()), 0, 0, 1000, 256, True);
    ProbeDrainEvents();
    EXPECT_EQ(ProbeViewPixel(10, 10), 0x00FFFFu);
}

// WaitForInput: one wait on the window, the watched descriptor and FLTK's
// timers. The limits are far from the times a working wait takes.
class FltkWait : public Fltk {
  protected:
    void SetUp() override {
        Fltk::SetUp();
        ASSERT_EQ(pipe(ends), 0);
    }
    void TearDown() override {
        WatchInput(-1);
        close(ends[0]);
        close(ends[1]);
        Fltk::TearDown();
    }
    // Milliseconds a WaitForInput of limit took.
    static double TimedWait(int limit) {
        auto start = std::chrono::steady_clock::now();
        WaitForInput(limit);
        return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
            .count();
    }
    int ends[2] = {-1, -1};
};

TEST_F(FltkWait, EndsWhenTheWatchedDescriptorHasInput) {
    WatchInput(ends[0]);
    ASSERT_EQ(write(ends[1], "x", 1), 1);
    EXPECT_LT(TimedWait(5000), 2500);
    EXPECT_GE(TimedWait(0), 0) << "a limit of 0 returns";
}

TEST_F(FltkWait, EndsWhenAWindowEventArrives) {
    WatchInput(ends[0]);
    ProbeClick(Toggle);
    EXPECT_LT(TimedWait(5000), 2500);
    ProbeDrainEvents();
    EXPECT_EQ(ControlState(Toggle), 1) << "the click is not lost";
}

TEST_F(FltkWait, WaitsForTheLimitWhenNothingComes) {
    WatchInput(ends[0]);
    EXPECT_GE(TimedWait(60), 50);
    WatchInput(-1);
    ASSERT_EQ(write(ends[1], "x", 1), 1);
    EXPECT_GE(TimedWait(60), 50) << "a descriptor no longer watched does not end it";
}

TEST_F(FltkWait, ACloseRequestHandledWhileWaitingIsReportedOnce) {
    ProbeRequestClose(fixture::Window);
    TimedWait(5000);
    int closes = 0;
    for (int code : ProbeDrainEvents())
        closes += code == CloseRequest ? 1 : 0;
    EXPECT_EQ(closes, 1);
}

TEST_F(Fltk, WindowStandsInTheMiddleOfTheScreen) {
    Fl_Window* window = fltk::WindowWidget();
    int x = 0, y = 0;
    ::Window child = 0;
    XTranslateCoordinates(fl_display, fl_xid(window), DefaultRootWindow(fl_display), 0, 0, &x, &y,
                          &child);
    int screenX = 0, screenY = 0, screenWidth = 0, screenHeight = 0;
    Fl::screen_xywh(screenX, screenY, screenWidth, screenHeight, 0);
    // A window manager's frame may shift the client area a little.
    EXPECT_NEAR(x + 500, screenX + screenWidth / 2, 30);
    EXPECT_NEAR(y + 140, screenY + screenHeight / 2, 40);
}

// The longest texts the program puts into the baud box and the figures'
// field show in full.
TEST_F(Fltk, LongestTextsFitTheirBoxes) {
    SetControlText(fixture::Edit, u"1843200");
    Fl_Input_Choice* edit = dynamic_cast<Fl_Input_Choice*>(fltk::Control(fixture::Edit)->widget);
    ASSERT_NE(edit, nullptr);
    Fl_Input* input = edit->input();
    fl_font(input->textfont(), input->textsize());
    // The cursor's place after the last digit needs a pixel or two.
    EXPECT_LE(fl_width("1843200") + 2, input->w() - Fl::box_dw(input->box()));
    EXPECT_LE(input->x() + input->w(), edit->menubutton()->x()) << "beside the arrow";

    StatusText(1, u"184320 Werte/s", StatusCentred);
    ProbeDrainEvents();
    const fltk_backend::StatusFieldWidget* field = fltk_backend::objects.fields[1];
    fl_font(FL_HELVETICA, field->FontSize);
    EXPECT_LE(fl_width("184320 Werte/s"), field->TextRoom());
    EXPECT_EQ(field->w(), 98);
}

std::string seenTitle;
bool seenModal = false;

// Looks at the message box and closes it as the user would.
void CloseMessageBox(void*) {
    Fl_Window* box = nullptr;
    for (Fl_Window* window = Fl::first_window(); window; window = Fl::next_window(window))
        if (window != fltk::WindowWidget())
            box = window;
    if (!box)
        return;
    seenTitle = box->label() ? box->label() : "";
    seenModal = box->modal() != 0;
    box->hide();
}

TEST_F(Fltk, MessageBoxIsModalWithItsTitleAndReturnsWhenClosed) {
    seenTitle.clear();
    seenModal = false;
    Fl::add_timeout(0.3, CloseMessageBox);
    ShowMessage(u"Kurvomat - 1.0.0.1", u"Name:\t\tKurvomat\r\nZeile zwei mit @ und &");
    Fl::remove_timeout(CloseMessageBox);
    EXPECT_EQ(seenTitle, "Kurvomat - 1.0.0.1");
    EXPECT_TRUE(seenModal);
    EXPECT_EQ(ControlState(Toggle), 0) << "the main window is untouched";
}

} // namespace

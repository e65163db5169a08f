// The FLTK back end's inner records (fltk.cpp): the widgets behind the object
// numbers and the state the back end keeps for the controls, the status bar
// and the picture view. Shared with the back end's inspection code for tests
// (tests/support/toolkit/fltk_access.cpp); the program reaches the back end
// through toolkit.h only.
#pragma once

#include "app/toolkit/toolkit.h"

#include <FL/Fl_Group.H>
#include <FL/Fl_Menu_Item.H>
#include <FL/Fl_Widget.H>
#include <FL/Fl_Window.H>

#include <deque>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace fltk_backend {

// The main window; notes when it was first painted. It has no back buffer:
// the picture view paints straight into it (fltk_paint.cpp).
class PaintedWindow : public Fl_Window {
  public:
    PaintedWindow(int x, int y, int width, int height) : Fl_Window(x, y, width, height) {}
    bool painted = false;

  protected:
    void draw() override;
};

// Paints the pixels held for it (HoldForView) at its top-left corner, with
// the overlay drawn over them (fltk_paint.cpp); turns the mouse on it into
// view inputs and opens its menu on a right click (fltk.cpp).
class PictureView : public Fl_Widget {
  public:
    PictureView(int x, int y, int width, int height) : Fl_Widget(x, y, width, height) {}
    int picture = -1;
    int handle(int event) override;

  protected:
    void draw() override;
};

class StatusFieldWidget : public Fl_Widget {
  public:
    StatusFieldWidget(int x, int y, int width, int height) : Fl_Widget(x, y, width, height) {}
    // The text's size, small enough for "184320 Werte/s" in its 98 pixels,
    // and the width it may take.
    static const int FontSize = 11;
    int TextRoom() const { return w() - 6; }
    Text text;
    std::string utf8;
    int flags = 0;

  protected:
    void draw() override;
};

// A smooth bar; any value and range are taken, the bar shows the value
// clamped into the range.
class LoadBarWidget : public Fl_Widget {
  public:
    LoadBarWidget(int x, int y, int width, int height) : Fl_Widget(x, y, width, height) {}
    int value = 0;
    int minimum = 0;
    int maximum = 100;

  protected:
    void draw() override;
};

struct ControlRecord {
    ControlKind kind = ToggleButton;
    Fl_Widget* widget = nullptr;      // Fl_Input_Choice, Fl_Choice or Fl_Toggle_Button
    Fl_Widget* focusTarget = nullptr; // the widget that takes the keyboard focus
    int parent = -1;                  // number of the window or the status bar
    int selected = -1;                // editable combo: item last picked, -1 after typing
    int order = 0;                    // place in the tab order
    std::vector<Text> items;
    std::deque<std::string> itemTexts; // UTF-8, put into the box when picked
    std::vector<Fl_Menu_Item> menu;
    // Lists read again while the program runs: what the open list shows of
    // each item (its description, or its text; UTF-8, referenced by the
    // menu), and the function called just before the list opens.
    std::vector<Text> descriptions;
    std::deque<std::string> shownTexts;
    void (*refresher)() = nullptr;
};

// The list of a combo is about to open: its refresher reads the items again.
void ListAboutToOpen(ControlRecord* record);

struct Objects {
    int windowNumber = -1;
    PaintedWindow* window = nullptr;
    int barNumber = -1;
    Fl_Group* statusBar = nullptr;
    std::vector<StatusFieldWidget*> fields;
    std::map<int, LoadBarWidget*> loadBars; // by field
    std::map<int, std::unique_ptr<ControlRecord>> controls;
    int viewNumber = -1;
    PictureView* view = nullptr;
    int nextOrder = 0;
    bool closeRequested = false;
    // The view's extras: its menu as given, the items FLTK shows for it (with
    // their texts, UTF-8), the inputs waiting for the program, the overlay.
    std::vector<ViewMenuEntry> viewMenu;
    std::vector<Fl_Menu_Item> viewMenuItems;
    std::deque<std::string> viewMenuTexts;
    std::deque<ViewInput> viewInputs;
    ViewOverlay overlay;
};

extern Objects objects;

// ---- the picture view's painting (fltk_paint.cpp) ------------------------
// A hand-over to the view: painted now if a frame's time has passed since the
// last paint, else by PaintViewIfDue when it has.
void HandOverToView();
// Paints a waiting hand-over once its time has come.
void PaintViewIfDue();
// Milliseconds until a waiting hand-over is due; -1 if none waits.
int PaintDueIn();
bool PaintWaiting();
// Frees the view's image (the window is released).
void ReleaseViewPainting();

// ---- what the back end tells ----------------------------------------------
// The program links definitions that do nothing and let the view paint
// through shared memory (fltk_quiet.cpp, in the back end's library); test
// programs link definitions that record instead
// (tests/support/toolkit/fltk_watch.cpp).

// The view was painted.
void NoteViewPainted();
// RefreshView was called for the view.
void NoteViewRefreshed();
// The view's image was made, in memory shared with the X server or not.
void NoteViewImage(bool sharedMemory);
// Whether the view may paint through memory shared with the X server.
bool SharedMemoryWanted();

} // namespace fltk_backend

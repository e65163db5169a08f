// The Linux back end of the toolkit operations, over FLTK 1.3 on X11.
//
// The window, the status bar with its fields and load bar, the controls and
// the picture view are FLTK widgets; the pictures themselves live in
// picture.cpp, and the view paints the pixels handed over to it at the
// screen's pace, straight into the window (fltk_paint.cpp).
//
// PollEvent takes at most one X event from the display connection and hands
// it to FLTK (fl_handle), as FLTK's own loop does for each event. Only when
// no X event is queued does it run FLTK's timers (tooltips) with Fl::wait(0);
// should events arrive in the microseconds between the two, that Fl::wait(0)
// handles them too, and PollEvent reports LASTEvent for them, so that the
// program does not rest before it has seen their effect. Both end with
// Fl::flush(), which paints what changed; a hand-over to the picture view
// whose time has come is painted too (fltk_paint.cpp).
//
// Implements every toolkit operation for one main window with one status bar,
// controls of the three kinds and one picture view, all keyed by the numbers
// the caller gives, the picture view's extras included: its menu is an FLTK
// popup menu built from the entries' paths, opened by a right click on the
// view; an entry's key chooses it through the window's event dispatch while
// no combo's edit field has the focus (with Ctrl, even then), and a click on
// the picture takes the focus out of an edit field; the left button on the
// view gives press, drag and release, a file dropped on the view its path
// (the first of a list; FLTK's drag and drop); the inputs wait in a queue
// filled while PollEvent and WaitForInput let FLTK handle the events. The
// overlay's handed runs at every ShowPicture, its compose at every paint
// (fltk_paint.cpp). Leaves out: resizing (the window has a fixed size), a
// second main window, event codes of its own (PollEvent returns the X
// event's type, CloseRequest only for the close request), the keys' German
// names beyond "Strg" in the menu (FLTK names Escape and Delete), and the
// picture's paint while the menu is open (FLTK's menu runs its own loop).
// AskText is a small modal window of its own, like ShowMessage's box.
// Tab moves the focus through the enabled controls in creation order.
#include "app/toolkit/fltk_internal.h"
#include "app/toolkit/toolkit.h"

#include <FL/Fl.H>
#include <FL/Fl_Box.H>
#include <FL/Fl_Button.H>
#include <FL/Fl_Choice.H>
#include <FL/Fl_File_Chooser.H>
#include <FL/Fl_Group.H>
#include <FL/Fl_Input.H>
#include <FL/Fl_Input_Choice.H>
#include <FL/Fl_Menu_Button.H>
#include <FL/Fl_Menu_Item.H>
#include <FL/Fl_RGB_Image.H>
#include <FL/Fl_Return_Button.H>
#include <FL/Fl_Toggle_Button.H>
#include <FL/Fl_Tooltip.H>
#include <FL/Fl_Window.H>
#include <FL/fl_ask.H>
#include <FL/fl_draw.H>
#include <FL/x.H>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <ctime>
#include <deque>
#include <map>
#include <memory>
#include <string>

using namespace fltk_backend;

namespace {

const int StatusBarHeight = 23;
const int ControlFontSize = 11;
const int MessageFontSize = 13;
const Fl_Labeltype PlainLabel = FL_FREE_LABELTYPE;
// A window that takes this long to appear is shown anyway.
const double ExposeTimeout = 5.0;

// ---- labels drawn as plain text -------------------------------------------

// FLTK reads "@" in a label as a symbol; the program's texts are plain text.
void DrawPlainLabel(const Fl_Label* label, int x, int y, int width, int height, Fl_Align align) {
    fl_font(label->font, label->size);
    fl_color(static_cast<Fl_Color>(label->color));
    fl_draw(label->value, x, y, width, height, align, label->image, 0);
}

void MeasurePlainLabel(const Fl_Label* label, int& width, int& height) {
    fl_font(label->font, label->size);
    width = 0;
    height = 0;
    fl_measure(label->value, width, height, 0);
}

// ---- widgets ------------------------------------------------------------------

// FLTK's drop-down list refuses the keyboard focus while it has no items; a
// Windows list takes it all the same.
class ListWidgetWithFocus : public Fl_Choice {
  public:
    ListWidgetWithFocus(int x, int y, int width, int height) : Fl_Choice(x, y, width, height) {}
    int handle(int event) override {
        if ((event == FL_FOCUS || event == FL_UNFOCUS) && (!menu() || !menu()->text)) {
            redraw();
            return Fl::visible_focus() ? 1 : 0;
        }
        if (event == FL_PUSH && record)
            ListAboutToOpen(record);
        return Fl_Choice::handle(event);
    }
    ControlRecord* record = nullptr;
};

// An editable combo with a narrower arrow than FLTK's 20 pixels, so that the
// edit field of the 70-pixel baud box shows "1843200" in full; its list can
// be read again just before it opens (a click on the arrow reaches the group
// first).
class EditComboWidget : public Fl_Input_Choice {
  public:
    EditComboWidget(int x, int y, int width, int height) : Fl_Input_Choice(x, y, width, height) {
        resize(x, y, width, height);
    }
    int handle(int event) override {
        if (event == FL_PUSH && record && Fl::event_inside(menubutton()))
            ListAboutToOpen(record);
        return Fl_Input_Choice::handle(event);
    }
    ControlRecord* record = nullptr;
    void resize(int x, int y, int width, int height) override {
        Fl_Input_Choice::resize(x, y, width, height);
        const int ArrowWidth = 14;
        int innerX = x + Fl::box_dx(box()), innerY = y + Fl::box_dy(box());
        int innerWidth = width - Fl::box_dw(box()), innerHeight = height - Fl::box_dh(box());
        input()->resize(innerX, innerY, std::max(0, innerWidth - ArrowWidth), innerHeight);
        menubutton()->resize(innerX + innerWidth - ArrowWidth, innerY, ArrowWidth, innerHeight);
    }
};

// A message box's text: lines broken at blanks to fit, tabs set at fixed
// stops, carriage returns ignored.
class MessageTextWidget : public Fl_Widget {
  public:
    MessageTextWidget(int x, int y, int width, int height) : Fl_Widget(x, y, width, height) {}
    std::vector<std::string> lines;

    // Goes through a line's pieces between its tabs, each set at the next
    // tab stop after the one before: piece(text, length, x). Returns the
    // line's width; fl_font must be set.
    template <typename Piece> static double SetTabs(const std::string& line, Piece piece) {
        const double tabStop = 8 * fl_width("x");
        double x = 0;
        size_t start = 0;
        while (true) {
            size_t tab = line.find('\t', start);
            int length = int((tab == std::string::npos ? line.size() : tab) - start);
            piece(line.c_str() + start, length, x);
            x += fl_width(line.c_str() + start, length);
            if (tab == std::string::npos)
                return x;
            x = (std::floor(x / tabStop) + 1) * tabStop;
            start = tab + 1;
        }
    }
    static double LineWidth(const std::string& line) {
        return SetTabs(
            line, [](const char*, int, double) {});
    }
    // Breaks the text into lines no wider than maxWidth where blanks allow.
    void Layout(const std::string& text, double maxWidth) {
        lines.clear();
        std::string paragraph;
        size_t start = 0;
        while (start <= text.size()) {
            size_t end = text.find('\n', start);
            if (end == std::string::npos)
                end = text.size();
            paragraph.assign(text, start, end - start);
            paragraph.erase(std::remove(paragraph.begin(), paragraph.end(), '\r'), paragraph.end());
            std::string line;
            size_t word = 0;
            while (word < paragraph.size()) {
                size_t blank = paragraph.find(' ', word);
                size_t next = blank == std::string::npos ? paragraph.size() : blank + 1;
                std::string piece = paragraph.substr(word, next - word);
                if (!line.empty() && LineWidth(line + piece) > maxWidth) {
                    lines.push_back(line);
                    line.clear();
                }
                line += piece;
                word = next;
            }
            lines.push_back(line);
            start = end + 1;
        }
    }

  protected:
    void draw() override {
        fl_font(FL_HELVETICA, MessageFontSize);
        fl_color(FL_FOREGROUND_COLOR);
        int lineHeight = fl_height();
        int baseline = y() + lineHeight - fl_descent();
        for (const std::string& line : lines) {
            SetTabs(line, [&](const char* text, int length, double x) {
                fl_draw(text, length, this->x() + int(x), baseline);
            });
            baseline += lineHeight;
        }
    }
};

// ---- the objects behind the numbers ---------------------------------------------

ControlRecord* Record(int control) {
    auto found = objects.controls.find(control);
    return found == objects.controls.end() ? nullptr : found->second.get();
}

Fl_Input_Choice* EditWidget(ControlRecord* record) {
    return record && record->kind == EditableCombo ? static_cast<Fl_Input_Choice*>(record->widget)
                                                   : nullptr;
}
Fl_Choice* ListWidget(ControlRecord* record) {
    return record && record->kind == DropDownList ? static_cast<Fl_Choice*>(record->widget)
                                                  : nullptr;
}
Fl_Toggle_Button* ButtonWidget(ControlRecord* record) {
    return record && record->kind == ToggleButton ? static_cast<Fl_Toggle_Button*>(record->widget)
                                                  : nullptr;
}
Fl_Menu_* MenuWidget(ControlRecord* record) {
    if (Fl_Input_Choice* edit = EditWidget(record))
        return edit->menubutton();
    return ListWidget(record);
}

// Hands the record's items to its menu as they are, without FLTK's parsing of
// "/", "&" and "_" in menu paths; keeps the selected item.
void RebuildMenu(ControlRecord* record) {
    Fl_Menu_* menu = MenuWidget(record);
    if (!menu)
        return;
    int selected = menu->value();
    record->menu.assign(record->itemTexts.size() + 1, Fl_Menu_Item());
    record->shownTexts.clear();
    for (size_t i = 0; i < record->itemTexts.size(); ++i) {
        bool described = i < record->descriptions.size() && !record->descriptions[i].empty();
        record->shownTexts.push_back(described ? Utf8FromText(record->descriptions[i])
                                               : record->itemTexts[i]);
        Fl_Menu_Item& item = record->menu[i];
        item.text = record->shownTexts[i].c_str();
        item.labeltype_ = PlainLabel;
        item.labelfont_ = FL_HELVETICA;
        item.labelsize_ = ControlFontSize;
        item.labelcolor_ = FL_FOREGROUND_COLOR;
    }
    menu->menu(record->menu.data());
    if (selected >= 0 && selected < int(record->itemTexts.size()))
        menu->value(selected);
    else
        menu->value(static_cast<const Fl_Menu_Item*>(nullptr));
    menu->redraw();
}

// Replaces an editable combo's text, showing it from its start.
void SetEditText(Fl_Input_Choice* edit, const char* utf8) {
    edit->value(utf8);
    edit->input()->position(0);
}

// The user typed into an editable combo: no item is selected any more.
void EditTyped(Fl_Widget*, void* data) {
    static_cast<ControlRecord*>(data)->selected = -1;
}

// The user picked an item of an editable combo's list: its text goes into
// the edit field as it is.
void EditPicked(Fl_Widget*, void* data) {
    ControlRecord* record = static_cast<ControlRecord*>(data);
    Fl_Input_Choice* edit = EditWidget(record);
    int index = edit->menubutton()->value();
    if (index < 0 || index >= int(record->itemTexts.size()))
        return;
    SetEditText(edit, record->itemTexts[index].c_str());
    record->selected = index;
}

void WindowCloseAsked(Fl_Widget*, void*) {
    // FLTK sends Escape to a window's callback; a main window does not close
    // on Escape.
    if (Fl::event() == FL_SHORTCUT && Fl::event_key() == FL_Escape)
        return;
    objects.closeRequested = true;
}

// The controls in tab order.
std::vector<ControlRecord*> TabRecords() {
    std::vector<ControlRecord*> records;
    for (auto& entry : objects.controls)
        records.push_back(entry.second.get());
    std::sort(records.begin(), records.end(),
              [](ControlRecord* a, ControlRecord* b) { return a->order < b->order; });
    return records;
}

// Tab and Shift+Tab: the next or previous enabled control, round the row.
bool MoveFocus(bool backwards) {
    std::vector<ControlRecord*> records = TabRecords();
    int count = int(records.size());
    if (count == 0)
        return false;
    int current = -1;
    for (int i = 0; i < count; ++i)
        if (Fl::focus() && records[i]->widget->contains(Fl::focus()))
            current = i;
    int index = current >= 0 ? current : (backwards ? count : -1);
    for (int step = 0; step < count; ++step) {
        index = (index + (backwards ? count - 1 : 1)) % count;
        ControlRecord* record = records[index];
        if (record->widget->active_r() && record->widget->visible_r() &&
            record->focusTarget->take_focus())
            return true;
    }
    return false;
}

bool ChooseEntryByKey();

int Dispatch(int event, Fl_Window* window) {
    if (event == FL_KEYBOARD && window == objects.window && !Fl::grab() && !Fl::modal() &&
        ChooseEntryByKey())
        return 1;
    if (event == FL_KEYBOARD && window == objects.window && !Fl::grab() && !Fl::modal() &&
        (Fl::event_key() == FL_Tab || Fl::event_key() == 0xfe20 /* ISO_Left_Tab */) &&
        !Fl::event_state(FL_CTRL | FL_ALT | FL_META)) {
        if (MoveFocus(Fl::event_state(FL_SHIFT) != 0))
            return 1;
    }
    return Fl::handle_(event, window);
}

// The window's icon: a small trace on a grid, like the picture.
const Fl_RGB_Image* WindowIcon() {
    const int Size = 32;
    static uchar pixels[Size * Size * 3];
    static Fl_RGB_Image icon(pixels, Size, Size, 3);
    for (int y = 0; y < Size; ++y) {
        for (int x = 0; x < Size; ++x) {
            bool frame = x == 0 || y == 0 || x == Size - 1 || y == Size - 1;
            bool grid = x % 8 == 0 || y % 8 == 0;
            uchar grey = frame ? 0x55 : grid ? 0xBB : 0xFF;
            uchar* pixel = pixels + (y * Size + x) * 3;
            pixel[0] = pixel[1] = pixel[2] = grey;
        }
    }
    for (int x = 1; x < Size - 1; ++x) {
        for (double t = x; t < x + 1; t += 0.1) {
            int y = int(std::lround(Size / 2 - 11 * std::sin(t * 2 * M_PI / 20)));
            uchar* pixel = pixels + (y * Size + x) * 3;
            pixel[0] = 0x00;
            pixel[1] = 0x00;
            pixel[2] = 0xFF;
        }
    }
    return &icon;
}

} // namespace

// ---- the widgets' painting ---------------------------------------------------------

namespace fltk_backend {

Objects objects;

void PaintedWindow::draw() {
    painted = true;
    Fl_Window::draw();
}

void StatusFieldWidget::draw() {
    draw_box((flags & StatusNoBorder) ? FL_FLAT_BOX : FL_THIN_DOWN_BOX, FL_BACKGROUND_COLOR);
    Fl_Align align = FL_ALIGN_LEFT;
    if (flags & StatusCentred)
        align = FL_ALIGN_CENTER;
    else if (flags & StatusRightAligned)
        align = FL_ALIGN_RIGHT;
    fl_font(FL_HELVETICA, FontSize);
    fl_color(FL_FOREGROUND_COLOR);
    fl_push_clip(x() + 2, y() + 1, w() - 4, h() - 2);
    fl_draw(utf8.c_str(), x() + 3, y(), TextRoom(), h(), align | FL_ALIGN_INSIDE, nullptr, 0);
    fl_pop_clip();
}

void LoadBarWidget::draw() {
    draw_box(FL_THIN_DOWN_BOX, FL_BACKGROUND2_COLOR);
    double span = double(maximum) - double(minimum);
    double share = span > 0 ? (double(value) - double(minimum)) / span : 0.0;
    share = std::max(0.0, std::min(1.0, share));
    int inner = w() - 4;
    int filled = int(std::lround(inner * share));
    if (filled > 0)
        fl_rectf(x() + 2, y() + 2, filled, h() - 4, fl_rgb_color(6, 176, 37));
}

} // namespace fltk_backend

// ---- set-up and release ---------------------------------------------------------

void InitToolkit() {
    objects = Objects();
    fl_open_display();
    Fl::scheme("gtk+");
    Fl::visible_focus(1);
    Fl::set_labeltype(PlainLabel, DrawPlainLabel, MeasurePlainLabel);
    Fl::event_dispatch(Dispatch);
    // Menus show Ctrl with its German name.
    fl_local_ctrl = "Strg";
    Fl_Tooltip::enable(1);
    Fl_Tooltip::delay(0.5f);
    Fl_Tooltip::size(ControlFontSize);
}

void ReleaseToolkit() {
    Fl::event_dispatch(nullptr);
    if (fl_display)
        XSync(fl_display, False);
}

int OpenWindow(int window, const Text& title, int clientWidth, int clientHeight) {
    if (window < 0 || objects.window)
        return 0;
    int screenX = 0, screenY = 0, screenWidth = 0, screenHeight = 0;
    Fl::screen_xywh(screenX, screenY, screenWidth, screenHeight, 0);
    int width = std::min(clientWidth, screenWidth);
    int height = std::min(clientHeight, screenHeight);
    Fl_Group::current(nullptr);
    PaintedWindow* widget =
        new PaintedWindow(screenX + (screenWidth - width) / 2,
                          screenY + (screenHeight - height) / 2, clientWidth, clientHeight);
    widget->end();
    widget->copy_label(Utf8FromText(title).c_str());
    widget->size_range(clientWidth, clientHeight, clientWidth, clientHeight);
    widget->callback(WindowCloseAsked);
    widget->icon(WindowIcon());
    widget->xclass("kurvomat");
    objects.windowNumber = window;
    objects.window = widget;
    widget->show();
    // Shown at once: wait until the window has been mapped and painted.
    struct timespec start;
    clock_gettime(CLOCK_MONOTONIC, &start);
    while (!widget->painted) {
        Fl::wait(0.02);
        struct timespec now;
        clock_gettime(CLOCK_MONOTONIC, &now);
        if (now.tv_sec - start.tv_sec + (now.tv_nsec - start.tv_nsec) * 1e-9 > ExposeTimeout)
            break;
    }
    return 1;
}

int CreateStatusBar(int bar, int window) {
    if (bar < 0 || !objects.window || window != objects.windowNumber || objects.statusBar)
        return 0;
    PaintedWindow* parent = objects.window;
    Fl_Group::current(nullptr);
    Fl_Group* group = new Fl_Group(0, parent->h() - StatusBarHeight, parent->w(), StatusBarHeight);
    group->end();
    group->box(FL_FLAT_BOX);
    parent->add(group);
    objects.barNumber = bar;
    objects.statusBar = group;
    group->redraw();
    return 1;
}

void SetStatusFields(int bar, const std::vector<int>& rightEdges) {
    Fl_Group* group = objects.statusBar;
    if (!group || bar != objects.barNumber)
        return;
    for (StatusFieldWidget* field : objects.fields) {
        group->remove(field);
        delete field;
    }
    for (auto& entry : objects.loadBars) {
        group->remove(entry.second);
        delete entry.second;
    }
    objects.fields.clear();
    objects.loadBars.clear();
    int left = 0;
    for (int edge : rightEdges) {
        int x = left == 0 ? 0 : left + 2;
        Fl_Group::current(nullptr);
        StatusFieldWidget* field = new StatusFieldWidget(group->x() + x, group->y() + 2,
                                                         std::max(0, edge - x), group->h() - 2);
        group->insert(*field, int(objects.fields.size()));
        objects.fields.push_back(field);
        left = edge;
    }
    group->redraw();
}

void CreateControl(int control, int window, ControlKind kind, int x, int y, int width, int height,
                   const Text& caption) {
    if (control < 0 || !objects.window || window != objects.windowNumber || Record(control))
        return;
    std::unique_ptr<ControlRecord> record(new ControlRecord());
    record->kind = kind;
    record->parent = window;
    record->selected = -1;
    record->order = objects.nextOrder++;
    Fl_Group::current(nullptr);
    switch (kind) {
    case EditableCombo: {
        EditComboWidget* edit = new EditComboWidget(x, y, width, height);
        edit->record = record.get();
        edit->end();
        edit->textsize(ControlFontSize);
        edit->input()->when(FL_WHEN_CHANGED);
        edit->input()->callback(EditTyped, record.get());
        edit->menubutton()->callback(EditPicked, record.get());
        // A pick of the item picked last time still restores its text.
        edit->menubutton()->when(FL_WHEN_RELEASE | FL_WHEN_NOT_CHANGED);
        edit->menubutton()->textsize(ControlFontSize);
        // Tab goes from the edit field to the next control, not to the arrow.
        edit->menubutton()->clear_visible_focus();
        record->widget = edit;
        record->focusTarget = edit->input();
        break;
    }
    case DropDownList: {
        ListWidgetWithFocus* list = new ListWidgetWithFocus(x, y, width, height);
        list->record = record.get();
        list->textsize(ControlFontSize);
        record->widget = list;
        record->focusTarget = list;
        break;
    }
    case ToggleButton: {
        Fl_Toggle_Button* button = new Fl_Toggle_Button(x, y, width, height);
        button->labeltype(PlainLabel);
        button->labelsize(ControlFontSize);
        button->copy_label(Utf8FromText(caption).c_str());
        record->widget = button;
        record->focusTarget = button;
        break;
    }
    }
    ControlRecord* kept = record.get();
    objects.controls[control] = std::move(record);
    RebuildMenu(kept);
    objects.window->add(kept->widget);
    kept->widget->redraw();
}

void MoveIntoStatusBar(int control, int bar) {
    ControlRecord* record = Record(control);
    Fl_Group* group = objects.statusBar;
    if (!record || !group || bar != objects.barNumber || record->parent == bar)
        return;
    Fl_Widget* widget = record->widget;
    // The coordinates so far counted from the window's client area; from now
    // on they count from the status bar's top-left corner.
    int x = widget->x(), y = widget->y();
    objects.window->remove(widget);
    group->add(widget);
    widget->position(group->x() + x, group->y() + y);
    record->parent = bar;
    objects.window->redraw();
}

void CreatePictureView(int control, int window, int x, int y, int width, int height, int picture) {
    if (control < 0 || !objects.window || window != objects.windowNumber || objects.view)
        return;
    Fl_Group::current(nullptr);
    PictureView* view = new PictureView(x, y, width, height);
    objects.window->insert(*view, 0);
    objects.view = view;
    objects.viewNumber = control;
    ShowPicture(picture);
}

void ReleaseWindow(int window) {
    if (!objects.window || window != objects.windowNumber)
        return;
    Fl_Tooltip::current(nullptr);
    ReleaseViewPainting();
    objects.window->hide();
    delete objects.window;
    objects = Objects();
    if (fl_display)
        XSync(fl_display, False);
    Fl::wait(0.0);
}

// ---- events ----------------------------------------------------------------------

int PollEvent() {
    int code = 0;
    if (fl_display && XEventsQueued(fl_display, QueuedAfterReading) > 0) {
        XEvent event;
        XNextEvent(fl_display, &event);
        // The X event's type; an event other than a close request never
        // reports CloseRequest.
        code = event.type == CloseRequest ? 0x100 + event.type : event.type;
        fl_handle(event);
    } else if (Fl::wait(0.0) > 0) {
        code = LASTEvent;
    }
    Fl::flush();
    PaintViewIfDue();
    // A close request made here or while WaitForInput let FLTK handle the
    // events is reported once.
    bool closeRequested = objects.closeRequested;
    objects.closeRequested = false;
    return closeRequested ? CloseRequest : code;
}

// ---- controls ------------------------------------------------------------------

Text ControlText(int control) {
    ControlRecord* record = Record(control);
    if (Fl_Input_Choice* edit = EditWidget(record))
        return TextFromUtf8(edit->value() ? edit->value() : "");
    if (Fl_Choice* list = ListWidget(record)) {
        int index = list->value();
        return index >= 0 && index < int(record->items.size()) ? record->items[index] : Text();
    }
    if (Fl_Toggle_Button* button = ButtonWidget(record))
        return TextFromUtf8(button->label() ? button->label() : "");
    return Text();
}

void SetControlText(int control, const Text& text) {
    ControlRecord* record = Record(control);
    if (Fl_Input_Choice* edit = EditWidget(record)) {
        std::string utf8 = Utf8FromText(text);
        if (utf8 != edit->value())
            SetEditText(edit, utf8.c_str());
        record->selected = -1;
    } else if (Fl_Choice* list = ListWidget(record)) {
        for (size_t i = 0; i < record->items.size(); ++i) {
            if (SameTextIgnoringCase(record->items[i], text)) {
                list->value(int(i));
                break;
            }
        }
    } else if (Fl_Toggle_Button* button = ButtonWidget(record)) {
        std::string utf8 = Utf8FromText(text);
        if (!button->label() || utf8 != button->label())
            button->copy_label(utf8.c_str());
    }
}

int ControlState(int control) {
    ControlRecord* record = Record(control);
    if (Fl_Toggle_Button* button = ButtonWidget(record))
        return button->value() ? 1 : 0;
    if (EditWidget(record))
        return record->selected;
    if (Fl_Choice* list = ListWidget(record))
        return list->value();
    return 0;
}

void SetControlState(int control, int value) {
    ControlRecord* record = Record(control);
    if (Fl_Toggle_Button* button = ButtonWidget(record)) {
        button->value(value ? 1 : 0);
    } else if (Fl_Input_Choice* edit = EditWidget(record)) {
        if (value >= 0 && value < int(record->items.size())) {
            edit->menubutton()->value(value);
            SetEditText(edit, record->itemTexts[value].c_str());
            record->selected = value;
        }
    } else if (Fl_Choice* list = ListWidget(record)) {
        if (value >= 0 && value < int(record->items.size()))
            list->value(value);
    }
}

void DisableControl(int control, int flag) {
    ControlRecord* record = Record(control);
    if (!record)
        return;
    if (flag)
        record->widget->deactivate();
    else
        record->widget->activate();
}

void AddItem(int control, const Text& text) {
    ControlRecord* record = Record(control);
    if (!MenuWidget(record))
        return;
    record->items.push_back(text);
    record->itemTexts.push_back(Utf8FromText(text));
    record->descriptions.push_back(Text());
    RebuildMenu(record);
}

void SetToolTip(int control, const Text& text) {
    ControlRecord* record = Record(control);
    if (!record)
        return;
    std::string utf8 = Utf8FromText(text);
    record->widget->copy_tooltip(utf8.c_str());
    if (Fl_Input_Choice* edit = EditWidget(record)) {
        edit->input()->copy_tooltip(utf8.c_str());
        edit->menubutton()->copy_tooltip(utf8.c_str());
    }
}

// ---- status bar ------------------------------------------------------------------

void StatusText(int field, const Text& text, int flags) {
    if (field < 0 || field >= int(objects.fields.size()))
        return;
    StatusFieldWidget* widget = objects.fields[field];
    if (widget->text == text && widget->flags == flags)
        return;
    widget->text = text;
    widget->utf8 = Utf8FromText(text);
    widget->flags = flags;
    widget->redraw();
}

void StatusProgress(int field, int value, int minimum, int maximum) {
    if (field < 0 || field >= int(objects.fields.size()))
        return;
    LoadBarWidget*& bar = objects.loadBars[field];
    if (!bar) {
        StatusFieldWidget* place = objects.fields[field];
        Fl_Group::current(nullptr);
        bar = new LoadBarWidget(place->x() + 1, place->y() + 1, place->w() - 2, place->h() - 2);
        objects.statusBar->add(bar);
    }
    if (bar->value == value && bar->minimum == minimum && bar->maximum == maximum)
        return;
    bar->value = value;
    bar->minimum = minimum;
    bar->maximum = maximum;
    bar->redraw();
}

// ---- pictures ---------------------------------------------------------------------

void ShowPicture(int picture) {
    if (!objects.view || !PictureMayBeShown(picture))
        return;
    // The pixels are drawn when the view paints them, not now.
    int width = 0, height = 0;
    PictureSize(picture, &width, &height);
    PictureView* view = objects.view;
    view->picture = picture;
    HoldForView(picture);
    if (view->w() != width || view->h() != height) {
        view->size(width, height);
        objects.window->redraw();
    }
    if (objects.overlay.handed)
        objects.overlay.handed(picture);
    HandOverToView();
}

// ---- time ----------------------------------------------------------------------------

uint32_t TickCount() {
    struct timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    return uint32_t(uint64_t(now.tv_sec) * 1000u + uint64_t(now.tv_nsec) / 1000000u);
}

void Delay(int milliseconds) {
    if (milliseconds < 0)
        milliseconds = 0;
    struct timespec wait;
    wait.tv_sec = milliseconds / 1000;
    wait.tv_nsec = long(milliseconds % 1000) * 1000000L;
    while (nanosleep(&wait, &wait) == -1 && errno == EINTR) {
    }
}

// ---- resting while nothing happens ----------------------------------------

namespace {

int watchedDescriptor = -1;

// Input on the watched descriptor only ends the wait; the program reads it.
void InputArrived(int, void*) {}

} // namespace

void WatchInput(int descriptor) {
    watchedDescriptor = descriptor;
}

// One poll on the display connection, the watched descriptor and FLTK's own
// timers (tooltips), ended early for a hand-over waiting to be painted.
// Window events that arrive are handled by FLTK as they come.
void WaitForInput(int milliseconds) {
    if (!fl_display)
        return;
    // Events read from the connection already would not wake the poll.
    if (XEventsQueued(fl_display, QueuedAfterReading) > 0)
        return;
    int paint = PaintDueIn();
    if (paint >= 0 && paint < milliseconds)
        milliseconds = paint;
    if (milliseconds <= 0) {
        PaintViewIfDue();
        return;
    }
    int descriptor = watchedDescriptor;
    if (descriptor >= 0)
        Fl::add_fd(descriptor, FL_READ, InputArrived);
    Fl::wait(milliseconds / 1000.0);
    if (descriptor >= 0)
        Fl::remove_fd(descriptor);
    PaintViewIfDue();
}

// ---- messages --------------------------------------------------------------------------

namespace {

// Where a modal box of width x height goes: over the main window while it
// shows, else in the middle of the screen, and on the screen either way.
void PlaceModalBox(Fl_Window& box, int width, int height) {
    int screenX = 0, screenY = 0, screenWidth = 0, screenHeight = 0;
    Fl::screen_xywh(screenX, screenY, screenWidth, screenHeight, 0);
    Fl_Window* owner = objects.window && objects.window->shown() ? objects.window : nullptr;
    int x = screenX + (screenWidth - width) / 2, y = screenY + (screenHeight - height) / 2;
    if (owner) {
        x = owner->x() + (owner->w() - width) / 2;
        y = owner->y() + (owner->h() - height) / 2;
    }
    x = std::max(screenX, std::min(x, screenX + screenWidth - width));
    y = std::max(screenY, std::min(y, screenY + screenHeight - height));
    box.position(x, y);
}

} // namespace

void ShowMessage(const Text& title, const Text& text) {
    const int Margin = 20;
    const int ButtonWidth = 80;
    const int ButtonHeight = 26;
    int screenX = 0, screenY = 0, screenWidth = 0, screenHeight = 0;
    Fl::screen_xywh(screenX, screenY, screenWidth, screenHeight, 0);

    fl_font(FL_HELVETICA, MessageFontSize);
    Fl_Group::current(nullptr);
    MessageTextWidget* body = new MessageTextWidget(Margin, Margin, 0, 0);
    body->Layout(Utf8FromText(text), std::min(760, screenWidth - 4 * Margin));
    double widest = 0;
    for (const std::string& line : body->lines)
        widest = std::max(widest, MessageTextWidget::LineWidth(line));
    int textWidth = int(std::ceil(widest));
    int textHeight = fl_height() * int(body->lines.size());
    body->size(textWidth, textHeight);

    int width =
        std::min(std::max(textWidth + 2 * Margin, ButtonWidth + 2 * Margin + 120), screenWidth);
    int height = std::min(textHeight + 3 * Margin + ButtonHeight, std::max(screenHeight - 40, 100));
    Fl_Window box(width, height);
    box.end();
    box.copy_label(Utf8FromText(title).c_str());
    box.add(body);
    Fl_Return_Button* ok =
        new Fl_Return_Button(width - Margin - ButtonWidth, height - Margin - ButtonHeight,
                             ButtonWidth, ButtonHeight, "OK");
    ok->callback([](Fl_Widget* button, void*) { button->window()->hide(); });
    box.add(ok);
    PlaceModalBox(box, width, height);
    box.set_modal();
    box.show();
    ok->take_focus();
    while (box.shown())
        Fl::wait();
}

// The question's window: the prompt, the field and the two buttons; Escape
// and the close box cancel as "Abbrechen" does.
bool AskText(const Text& title, const Text& prompt, Text* answer) {
    const int Margin = 16;
    const int Width = 360;
    const int LineHeight = 24;
    const int ButtonWidth = 90;
    const int Height = 4 * Margin + 3 * LineHeight;
    Fl_Group::current(nullptr);
    Fl_Window box(Width, Height);
    box.copy_label(Utf8FromText(title).c_str());
    Fl_Box* label = new Fl_Box(Margin, Margin, Width - 2 * Margin, LineHeight);
    label->copy_label(Utf8FromText(prompt).c_str());
    label->align(FL_ALIGN_LEFT | FL_ALIGN_INSIDE);
    label->labelsize(MessageFontSize);
    Fl_Input* field =
        new Fl_Input(Margin, 2 * Margin + LineHeight - 8, Width - 2 * Margin, LineHeight);
    field->textsize(MessageFontSize);
    field->value(Utf8FromText(*answer).c_str());
    const int buttonsTop = Height - Margin - LineHeight;
    Fl_Return_Button* ok = new Fl_Return_Button(Width - 2 * Margin - 2 * ButtonWidth + 8,
                                                buttonsTop, ButtonWidth, LineHeight, "OK");
    Fl_Button* cancel = new Fl_Button(Width - Margin - ButtonWidth, buttonsTop, ButtonWidth,
                                      LineHeight, "Abbrechen");
    box.end();
    bool confirmed = false;
    ok->callback(
        [](Fl_Widget* button, void* confirmed) {
            *static_cast<bool*>(confirmed) = true;
            button->window()->hide();
        },
        &confirmed);
    cancel->callback([](Fl_Widget* button, void*) { button->window()->hide(); });
    PlaceModalBox(box, Width, Height);
    box.set_modal();
    box.show();
    field->take_focus();
    field->position(field->size(), 0); // all of it chosen: typing replaces it
    while (box.shown())
        Fl::wait();
    if (confirmed)
        *answer = TextFromUtf8(field->value());
    return confirmed;
}

// ---- lists read again while the program runs ----------------------------------

namespace fltk_backend {

void ListAboutToOpen(ControlRecord* record) {
    if (record->refresher && record->widget->active_r())
        record->refresher();
}

} // namespace fltk_backend

void ClearItems(int control) {
    ControlRecord* record = Record(control);
    Fl_Menu_* menu = MenuWidget(record);
    if (!menu)
        return;
    record->items.clear();
    record->itemTexts.clear();
    record->descriptions.clear();
    record->selected = -1;
    menu->value(static_cast<const Fl_Menu_Item*>(nullptr));
    RebuildMenu(record);
}

void SetItemDescription(int control, int index, const Text& description) {
    ControlRecord* record = Record(control);
    if (!EditWidget(record) || index < 0 || index >= int(record->items.size()))
        return;
    record->descriptions[size_t(index)] = description;
    RebuildMenu(record);
}

void SetListRefresher(int control, void (*refresh)()) {
    ControlRecord* record = Record(control);
    if (MenuWidget(record))
        record->refresher = refresh;
}

// ---- the picture view's extras ------------------------------------------------

namespace {

const int MenuFontSize = 13;

void QueueViewInput(ViewInputKind kind, int command, int x, int y) {
    ViewInput input;
    input.kind = kind;
    input.command = command;
    input.x = x;
    input.y = y;
    objects.viewInputs.push_back(input);
}

// The path of the first file of a dropped list of addresses (one a line,
// file://, its bytes escaped as %XX) or of plain paths; empty for a text that
// is neither an address nor a whole path (a name relative to the program's
// folder would be played from where the user does not see it).
Text DroppedPath(const char* text, int length) {
    std::string line(text ? text : "", text ? static_cast<size_t>(std::max(length, 0)) : 0);
    line = line.substr(0, line.find_first_of("\r\n"));
    const std::string scheme = "file://";
    if (line.compare(0, scheme.size(), scheme) != 0)
        return line.empty() || line[0] != '/' ? Text() : TextFromUtf8(line);
    // file://host/path: the path begins at the first "/" after the host.
    const size_t start = line.find('/', scheme.size());
    std::string path;
    for (size_t i = start == std::string::npos ? line.size() : start; i < line.size(); ++i) {
        const auto hex = [](char c) {
            return c >= '0' && c <= '9'   ? c - '0'
                   : c >= 'a' && c <= 'f' ? c - 'a' + 10
                   : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                          : -1;
        };
        if (line[i] == '%' && i + 2 < line.size() && hex(line[i + 1]) >= 0 &&
            hex(line[i + 2]) >= 0) {
            path += static_cast<char>(hex(line[i + 1]) * 16 + hex(line[i + 2]));
            i += 2;
        } else {
            path += line[i];
        }
    }
    return TextFromUtf8(path);
}

// A menu item was picked; its user data is the entry's command.
void MenuItemPicked(Fl_Widget*, void* command) {
    QueueViewInput(ViewCommand, int(reinterpret_cast<intptr_t>(command)), 0, 0);
}

// An entry's path, split at "/".
std::vector<Text> PathParts(const Text& label) {
    std::vector<Text> parts(1);
    for (char16_t c : label)
        if (c == u'/')
            parts.emplace_back();
        else
            parts.back() += c;
    return parts;
}

// A label shown as written: FLTK's menus read "&" as the mark of a letter to
// underline, "&&" as "&". "/" and "_" are read only by Fl_Menu_::add, which
// the menu is not built with, and "@" not by the plain label type.
const char* MenuText(const Text& text) {
    std::string label;
    for (char c : Utf8FromText(text)) {
        if (c == '&')
            label += '&';
        label += c;
    }
    objects.viewMenuTexts.push_back(label);
    return objects.viewMenuTexts.back().c_str();
}

// The key codes of toolkit.h as FLTK's shortcuts and back.
int ShortcutOfKey(int key) {
    return (key & ViewKeyCtrl ? FL_CTRL : 0) | (key & ~ViewKeyCtrl);
}

// The key just pressed as a key code of toolkit.h; 0 for a key no entry can
// carry (with Shift, Alt or the Windows key, or not a character).
int PressedKey() {
    int key = Fl::event_key();
    if (Fl::event_state(FL_SHIFT | FL_ALT | FL_META))
        return 0;
    if (key != ViewKeyEscape && key != ViewKeyDelete && (key <= 0x20 || key >= 0x100))
        return 0;
    return key | (Fl::event_state(FL_CTRL) ? ViewKeyCtrl : 0);
}

Fl_Menu_Item MenuItem(const Text& label, int flags) {
    Fl_Menu_Item item = {};
    item.text = MenuText(label);
    item.flags = flags;
    item.labeltype_ = PlainLabel;
    item.labelfont_ = FL_HELVETICA;
    item.labelsize_ = MenuFontSize;
    item.labelcolor_ = FL_FOREGROUND_COLOR;
    return item;
}

// The items of the entries (by index) whose paths agree up to depth: each
// entry ending there is an item; the others go into submenus, one for each
// name at depth, where that name first comes, in the order given.
void AddMenuItems(const std::vector<std::vector<Text>>& paths, const std::vector<size_t>& entries,
                  size_t depth) {
    std::vector<Text> submenus;
    for (size_t index : entries) {
        const std::vector<Text>& path = paths[index];
        const ViewMenuEntry& entry = objects.viewMenu[index];
        if (path.size() == depth + 1) {
            static const int MarkFlags[] = {0, FL_MENU_RADIO, FL_MENU_RADIO | FL_MENU_VALUE,
                                            FL_MENU_TOGGLE, FL_MENU_TOGGLE | FL_MENU_VALUE};
            int mark = entry.mark >= MenuPlain && entry.mark <= MenuCheckOn ? entry.mark : 0;
            Fl_Menu_Item item =
                MenuItem(path[depth], MarkFlags[mark] | (entry.dividerAfter ? FL_MENU_DIVIDER : 0));
            item.shortcut_ = ShortcutOfKey(entry.key);
            item.callback_ = MenuItemPicked;
            item.user_data_ = reinterpret_cast<void*>(intptr_t(entry.command));
            objects.viewMenuItems.push_back(item);
            continue;
        }
        const Text& name = path[depth];
        if (std::find(submenus.begin(), submenus.end(), name) != submenus.end())
            continue;
        submenus.push_back(name);
        std::vector<size_t> inside;
        for (size_t other : entries)
            if (paths[other].size() > depth + 1 && paths[other][depth] == name)
                inside.push_back(other);
        objects.viewMenuItems.push_back(MenuItem(name, FL_SUBMENU));
        AddMenuItems(paths, inside, depth + 1);
        objects.viewMenuItems.push_back(Fl_Menu_Item());
    }
}

// Keys choose the menu's entries while no text is being typed; Ctrl with a
// key does even then.
bool ChooseEntryByKey() {
    int key = PressedKey();
    if (key == 0 || !objects.view)
        return false;
    if (!(key & ViewKeyCtrl) && dynamic_cast<Fl_Input_*>(Fl::focus()))
        return false;
    for (const ViewMenuEntry& entry : objects.viewMenu) {
        if (entry.key == key) {
            QueueViewInput(ViewCommand, entry.command, 0, 0);
            return true;
        }
    }
    return false;
}

} // namespace

namespace fltk_backend {

int PictureView::handle(int event) {
    int x = Fl::event_x() - this->x(), y = Fl::event_y() - this->y();
    // Moves with the button down and the release stay inside the picture.
    int insideX = std::max(0, std::min(x, w() - 1)), insideY = std::max(0, std::min(y, h() - 1));
    switch (event) {
    case FL_PUSH:
        // A click on the picture ends typing into a combo: the keys go to
        // the menu again.
        if (dynamic_cast<Fl_Input_*>(Fl::focus()))
            Fl::focus(window());
        if (Fl::event_button() == FL_RIGHT_MOUSE && objects.viewMenuItems.size() > 1) {
            const Fl_Menu_Item* picked =
                objects.viewMenuItems.data()->popup(Fl::event_x(), Fl::event_y());
            if (picked)
                picked->do_callback(this);
            return 1;
        }
        if (Fl::event_button() != FL_LEFT_MOUSE)
            return 0;
        QueueViewInput(ViewPress, 0, x, y);
        return 1;
    case FL_DRAG:
        if (Fl::event_state(FL_BUTTON1))
            QueueViewInput(ViewDrag, 0, insideX, insideY);
        return 1;
    case FL_RELEASE:
        if (Fl::event_button() == FL_LEFT_MOUSE)
            QueueViewInput(ViewRelease, 0, insideX, insideY);
        return 1;
    // A file dragged over the view is taken: FLTK then pastes its address.
    case FL_DND_ENTER:
    case FL_DND_DRAG:
    case FL_DND_LEAVE:
    case FL_DND_RELEASE:
        return 1;
    case FL_PASTE: {
        ViewInput input;
        input.kind = ViewDrop;
        input.path = DroppedPath(Fl::event_text(), Fl::event_length());
        if (!input.path.empty())
            objects.viewInputs.push_back(input);
        return 1;
    }
    default:
        return Fl_Widget::handle(event);
    }
}

} // namespace fltk_backend

void SetViewMenu(int control, const std::vector<ViewMenuEntry>& entries) {
    if (!objects.view || control != objects.viewNumber)
        return;
    objects.viewMenu = entries;
    objects.viewMenuItems.clear();
    objects.viewMenuTexts.clear();
    std::vector<std::vector<Text>> paths;
    std::vector<size_t> all;
    for (size_t i = 0; i < entries.size(); ++i) {
        paths.push_back(PathParts(entries[i].label));
        all.push_back(i);
    }
    AddMenuItems(paths, all, 0);
    objects.viewMenuItems.push_back(Fl_Menu_Item());
}

bool TakeViewInput(ViewInput* input) {
    if (objects.viewInputs.empty())
        return false;
    *input = objects.viewInputs.front();
    objects.viewInputs.pop_front();
    return true;
}

void SetViewOverlay(int control, const ViewOverlay& overlay) {
    if (objects.view && control == objects.viewNumber)
        objects.overlay = overlay;
}

void RefreshView(int control) {
    if (!objects.view || control != objects.viewNumber)
        return;
    NoteViewRefreshed();
    HandOverToView();
}

namespace {

// FLTK's own file chooser speaks German here.
void GermanChooserLabels() {
    Fl_File_Chooser::add_favorites_label = "Zu den Favoriten";
    Fl_File_Chooser::all_files_label = "Alle Dateien (*)";
    Fl_File_Chooser::custom_filter_label = "Eigener Filter";
    Fl_File_Chooser::existing_file_label = "Bitte eine vorhandene Datei wählen.";
    Fl_File_Chooser::favorites_label = "Favoriten";
    Fl_File_Chooser::filename_label = "Dateiname:";
    Fl_File_Chooser::filesystems_label = "Dateisysteme";
    Fl_File_Chooser::manage_favorites_label = "Favoriten verwalten";
    Fl_File_Chooser::new_directory_label = "Name des neuen Ordners:";
    Fl_File_Chooser::new_directory_tooltip = "Neuen Ordner anlegen";
    Fl_File_Chooser::preview_label = "Vorschau";
    Fl_File_Chooser::save_label = "Speichern";
    Fl_File_Chooser::show_label = "Zeigen:";
    Fl_File_Chooser::hidden_label = "Versteckte Dateien";
    fl_cancel = "Abbrechen";
}

} // namespace

bool ChooseFile(const Text& title, const Text& pattern, bool save, Text* path) {
    GermanChooserLabels();
    const std::string titleText = Utf8FromText(title);
    const std::string patternText = Utf8FromText(pattern);
    const std::string proposal = Utf8FromText(*path);
    Fl_Group::current(nullptr);
    Fl_File_Chooser chooser(".", patternText.c_str(),
                            save ? Fl_File_Chooser::CREATE : Fl_File_Chooser::SINGLE,
                            titleText.c_str());
    chooser.preview(0);
    if (!proposal.empty())
        chooser.value(proposal.c_str());
    chooser.show();
    while (chooser.shown())
        Fl::wait();
    const char* chosen = chooser.value();
    if (chosen == nullptr || chosen[0] == '\0')
        return false;
    *path = TextFromUtf8(chosen);
    return true;
}

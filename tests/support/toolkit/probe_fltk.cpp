// The test probe of the FLTK back end: looks at the X window and the FLTK
// widgets, and acts as a user would by sending the X events that a click, a
// key press or the window manager's close request produce. The events wait in
// the display connection until PollEvent takes them (ProbeDrainEvents).
#include "tests/support/close_request.h"
#include "tests/support/toolkit/fltk_access.h"
#include "tests/support/toolkit/probe.h"

#include <FL/Fl.H>
#include <FL/Fl_Box.H>
#include <FL/Fl_Button.H>
#include <FL/Fl_Choice.H>
#include <FL/Fl_File_Input.H>
#include <FL/Fl_Group.H>
#include <FL/Fl_Input.H>
#include <FL/Fl_Input_Choice.H>
#include <FL/Fl_Menu_Button.H>
#include <FL/Fl_Return_Button.H>
#include <FL/Fl_Toggle_Button.H>
#include <FL/Fl_Window.H>
#include <FL/x.H>

#include <X11/Xatom.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>

#include <chrono>
#include <string>
#include <thread>

namespace {

const int DrainLimit = 100000;

// The X window of the main window if it has that number, else 0.
Window MainXid(int window) {
    Fl_Window* widget = fltk::WindowWidget();
    return widget && widget->shown() && window == fltk::WindowNumber() ? fl_xid(widget) : 0;
}

Window MainXid() {
    return MainXid(fltk::WindowNumber());
}

Fl_Widget* ControlWidget(int control) {
    const fltk_backend::ControlRecord* record = fltk::Control(control);
    return record ? record->widget : nullptr;
}

Fl_Menu_* MenuOf(int control) {
    Fl_Widget* widget = ControlWidget(control);
    if (Fl_Input_Choice* edit = dynamic_cast<Fl_Input_Choice*>(widget))
        return edit->menubutton();
    return dynamic_cast<Fl_Choice*>(widget);
}

Text FromUtf8(const char* text) {
    return TextFromUtf8(text ? text : "");
}

// Where a point of the window lies on the screen.
void RootPosition(Window xid, int x, int y, int* rootX, int* rootY) {
    Window child = 0;
    XTranslateCoordinates(fl_display, xid, DefaultRootWindow(fl_display), x, y, rootX, rootY,
                          &child);
}

void SendButton(Window xid, int x, int y, int type) {
    XEvent event = {};
    event.xbutton.type = type;
    event.xbutton.display = fl_display;
    event.xbutton.window = xid;
    event.xbutton.root = DefaultRootWindow(fl_display);
    event.xbutton.time = CurrentTime;
    event.xbutton.x = x;
    event.xbutton.y = y;
    RootPosition(xid, x, y, &event.xbutton.x_root, &event.xbutton.y_root);
    event.xbutton.state = type == ButtonRelease ? Button1Mask : 0;
    event.xbutton.button = Button1;
    event.xbutton.same_screen = True;
    XSendEvent(fl_display, xid, True, type == ButtonPress ? ButtonPressMask : ButtonReleaseMask,
               &event);
}

void SendKey(Window xid, KeySym key, unsigned int state, int type) {
    XEvent event = {};
    event.xkey.type = type;
    event.xkey.display = fl_display;
    event.xkey.window = xid;
    event.xkey.root = DefaultRootWindow(fl_display);
    event.xkey.time = CurrentTime;
    event.xkey.state = state;
    event.xkey.keycode = XKeysymToKeycode(fl_display, key);
    event.xkey.same_screen = True;
    XSendEvent(fl_display, xid, True, type == KeyPress ? KeyPressMask : KeyReleaseMask, &event);
}

// Bit position and width of a colour mask of the visual.
void MaskShape(unsigned long mask, int* shift, int* bits) {
    *shift = 0;
    *bits = 0;
    if (!mask)
        return;
    while (!(mask & 1)) {
        mask >>= 1;
        ++*shift;
    }
    while (mask & 1) {
        mask >>= 1;
        ++*bits;
    }
}

// The view paints a hand-over once a frame's time has passed since its last
// paint; the screen is looked at after that.
void WaitForTheViewsPaint() {
    for (int i = 0; i < 100 && fltk_backend::PaintWaiting(); ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
        fltk_backend::PaintViewIfDue();
    }
}

unsigned Channel(unsigned long pixel, unsigned long mask) {
    int shift = 0, bits = 0;
    MaskShape(mask, &shift, &bits);
    if (bits == 0)
        return 0;
    unsigned long value = (pixel & mask) >> shift;
    return unsigned(value * 255 / ((1ul << bits) - 1));
}

} // namespace

// ---- looking -------------------------------------------------------------

Text ProbeWindowTitle(int window) {
    Window xid = MainXid(window);
    if (!xid)
        return Text();
    Atom name = XInternAtom(fl_display, "_NET_WM_NAME", False);
    Atom utf8 = XInternAtom(fl_display, "UTF8_STRING", False);
    Atom type = 0;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    Text title;
    if (XGetWindowProperty(fl_display, xid, name, 0, 65536, False, utf8, &type, &format, &count,
                           &after, &data) == Success &&
        data && type == utf8)
        title = TextFromUtf8(std::string(reinterpret_cast<char*>(data), count));
    if (data)
        XFree(data);
    return title;
}

void ProbeClientSize(int window, int* width, int* height) {
    *width = 0;
    *height = 0;
    Window xid = MainXid(window);
    XWindowAttributes attributes;
    if (xid && XGetWindowAttributes(fl_display, xid, &attributes)) {
        *width = attributes.width;
        *height = attributes.height;
    }
}

bool ProbeWindowResizable(int window) {
    Window xid = MainXid(window);
    if (!xid)
        return false;
    XSizeHints hints = {};
    long supplied = 0;
    if (!XGetWMNormalHints(fl_display, xid, &hints, &supplied))
        return true;
    bool fixed = (hints.flags & PMinSize) && (hints.flags & PMaxSize) &&
                 hints.min_width == hints.max_width && hints.min_height == hints.max_height;
    return !fixed;
}

void ProbeControlRect(int control, int* x, int* y, int* width, int* height) {
    *x = *y = *width = *height = 0;
    Fl_Widget* widget = ControlWidget(control);
    if (!widget)
        return;
    int originX = 0, originY = 0;
    if (Fl_Group* parent = widget->parent(); parent && parent != fltk::WindowWidget()) {
        originX = parent->x();
        originY = parent->y();
    }
    *x = widget->x() - originX;
    *y = widget->y() - originY;
    *width = widget->w();
    *height = widget->h();
}

int ProbeControlParent(int control) {
    Fl_Widget* widget = ControlWidget(control);
    if (!widget)
        return -1;
    if (fltk::StatusBarWidget() && widget->parent() == fltk::StatusBarWidget())
        return fltk::StatusBarNumber();
    if (widget->parent() == fltk::WindowWidget())
        return fltk::WindowNumber();
    return -1;
}

Text ProbeControlCaption(int control) {
    Fl_Widget* widget = ControlWidget(control);
    if (Fl_Input_Choice* edit = dynamic_cast<Fl_Input_Choice*>(widget))
        return FromUtf8(edit->input()->value());
    if (Fl_Choice* list = dynamic_cast<Fl_Choice*>(widget))
        return list->mvalue() ? FromUtf8(list->mvalue()->label()) : Text();
    if (widget)
        return FromUtf8(widget->label());
    return Text();
}

bool ProbeControlEnabled(int control) {
    Fl_Widget* widget = ControlWidget(control);
    return widget && widget->active();
}

// The items' own texts, which a pick puts into the box; the list shows their
// descriptions where they have one (ProbeOpenList).
std::vector<Text> ProbeControlItems(int control) {
    std::vector<Text> items;
    const fltk_backend::ControlRecord* record = fltk::Control(control);
    if (!MenuOf(control) || !record)
        return items;
    for (const std::string& item : record->itemTexts)
        items.push_back(TextFromUtf8(item));
    return items;
}

// What the menu shows once open, after what a click on the arrow does first.
std::vector<Text> ProbeOpenList(int control) {
    std::vector<Text> shown;
    Fl_Widget* widget = ControlWidget(control);
    Fl_Menu_* menu = MenuOf(control);
    if (!menu || !widget->active_r())
        return shown;
    fltk_backend::ListAboutToOpen(const_cast<fltk_backend::ControlRecord*>(fltk::Control(control)));
    if (!menu->menu())
        return shown;
    for (int i = 0; i + 1 < menu->size(); ++i)
        shown.push_back(FromUtf8(menu->menu()[i].label()));
    return shown;
}

int ProbeSelectedItem(int control) {
    const fltk_backend::ControlRecord* record = fltk::Control(control);
    if (!record)
        return -1;
    if (record->kind == EditableCombo)
        return record->selected;
    if (Fl_Choice* list = dynamic_cast<Fl_Choice*>(record->widget))
        return list->value();
    return -1;
}

Text ProbeToolTip(int control) {
    Fl_Widget* widget = ControlWidget(control);
    if (!widget)
        return Text();
    if (Fl_Input_Choice* edit = dynamic_cast<Fl_Input_Choice*>(widget)) {
        // The hover text covers the edit field too.
        if (FromUtf8(edit->input()->tooltip()) != FromUtf8(widget->tooltip()))
            return Text();
    }
    return FromUtf8(widget->tooltip());
}

ControlKind ProbeControlKind(int control) {
    Fl_Widget* widget = ControlWidget(control);
    if (dynamic_cast<Fl_Input_Choice*>(widget))
        return EditableCombo;
    if (dynamic_cast<Fl_Choice*>(widget))
        return DropDownList;
    return ToggleButton;
}

Text ProbeStatusText(int field) {
    Text text;
    int flags = 0, x = 0, y = 0, width = 0, height = 0;
    fltk::StatusField(field, &text, &flags, &x, &y, &width, &height);
    return text;
}

int ProbeStatusFlags(int field) {
    Text text;
    int flags = 0, x = 0, y = 0, width = 0, height = 0;
    fltk::StatusField(field, &text, &flags, &x, &y, &width, &height);
    return flags;
}

std::vector<int> ProbeStatusFieldEdges() {
    std::vector<int> edges;
    Fl_Group* bar = fltk::StatusBarWidget();
    Text text;
    int flags = 0, x = 0, y = 0, width = 0, height = 0;
    for (int field = 0; bar && fltk::StatusField(field, &text, &flags, &x, &y, &width, &height);
         ++field)
        edges.push_back(x + width - bar->x());
    return edges;
}

void ProbeStatusProgress(int field, int* value, int* minimum, int* maximum) {
    *value = *minimum = *maximum = 0;
    fltk::LoadBar(field, value, minimum, maximum);
}

int ProbeShownPicture() {
    return fltk::ShownPicture();
}

void ProbeViewSize(int* width, int* height) {
    Fl_Widget* view = fltk::ViewWidget();
    *width = view ? view->w() : 0;
    *height = view ? view->h() : 0;
}

int ProbePaintCount() {
    WaitForTheViewsPaint();
    return fltk::PaintCount();
}

Colour ProbeViewPixel(int x, int y) {
    Fl_Widget* view = fltk::ViewWidget();
    Window xid = MainXid();
    if (!view || !xid || x < 0 || y < 0 || x >= view->w() || y >= view->h())
        return 0;
    Fl::flush();
    WaitForTheViewsPaint();
    XSync(fl_display, False);
    XImage* image =
        XGetImage(fl_display, xid, view->x() + x, view->y() + y, 1, 1, AllPlanes, ZPixmap);
    if (!image)
        return 0;
    unsigned long pixel = XGetPixel(image, 0, 0);
    Colour colour = Channel(pixel, image->red_mask) + Channel(pixel, image->green_mask) * 256u +
                    Channel(pixel, image->blue_mask) * 65536u;
    XDestroyImage(image);
    return colour;
}

// ---- doing, as the user would --------------------------------------------

void ProbeClick(int control) {
    // A click on a combo would open its list, which waits for the user; the
    // probe clicks buttons only.
    Fl_Widget* widget = ControlWidget(control);
    Window xid = MainXid();
    if (!dynamic_cast<Fl_Toggle_Button*>(widget) || !xid)
        return;
    int x = widget->x() + widget->w() / 2, y = widget->y() + widget->h() / 2;
    SendButton(xid, x, y, ButtonPress);
    SendButton(xid, x, y, ButtonRelease);
    XFlush(fl_display);
}

void ProbePickItem(int control, int index) {
    Fl_Widget* widget = ControlWidget(control);
    Fl_Menu_* menu = MenuOf(control);
    if (!menu || !widget->active_r() || index < 0 || index + 1 >= menu->size())
        return;
    // What FLTK does when the user picks the item from the open list.
    menu->picked(&menu->menu()[index]);
}

void ProbeTypeText(int control, const Text& text) {
    Fl_Input_Choice* edit = dynamic_cast<Fl_Input_Choice*>(ControlWidget(control));
    if (!edit || !edit->active_r())
        return;
    Fl_Input* input = edit->input();
    input->take_focus();
    std::string utf8 = Utf8FromText(text);
    // What typing over the selected whole text does.
    input->replace(0, input->size(), utf8.c_str(), int(utf8.size()));
}

void ProbeRequestClose(int window) {
    Window xid = MainXid(window);
    if (!xid)
        return;
    SendCloseRequest(fl_display, xid);
}

int ProbeTab(bool shift) {
    Window xid = MainXid();
    if (!xid)
        return -1;
    unsigned int state = shift ? ShiftMask : 0;
    if (shift)
        SendKey(xid, XK_Shift_L, 0, KeyPress);
    SendKey(xid, XK_Tab, state, KeyPress);
    SendKey(xid, XK_Tab, state, KeyRelease);
    if (shift)
        SendKey(xid, XK_Shift_L, ShiftMask, KeyRelease);
    ProbeDrainEvents();
    return fltk::ControlNumberOf(Fl::focus());
}

void ProbeFocus(int control) {
    const fltk_backend::ControlRecord* record = fltk::Control(control);
    if (record)
        record->focusTarget->take_focus();
}

std::vector<int> ProbeDrainEvents() {
    std::vector<int> codes;
    if (!fl_display)
        return codes;
    XSync(fl_display, False);
    for (int i = 0; i < DrainLimit; ++i) {
        int code = PollEvent();
        if (code != 0) {
            codes.push_back(code);
            continue;
        }
        XSync(fl_display, False);
        if (XEventsQueued(fl_display, QueuedAfterReading) == 0)
            break;
    }
    return codes;
}

// ---- the picture view's extras ---------------------------------------------

namespace {

// An item's label as the menu shows it: "&" marks the next character, which
// is shown underlined ("&&" shows "&").
Text ShownLabel(const char* text) {
    std::string shown;
    for (const char* c = text; *c; ++c) {
        if (*c == '&' && c[1])
            ++c;
        shown += *c;
    }
    return TextFromUtf8(shown);
}

int KeyOfShortcut(int shortcut) {
    return (shortcut & FL_CTRL ? ViewKeyCtrl : 0) | (shortcut & ~FL_CTRL);
}

ViewMenuMark MarkOf(int flags) {
    bool on = (flags & FL_MENU_VALUE) != 0;
    if (flags & FL_MENU_RADIO)
        return on ? MenuRadioOn : MenuRadioOff;
    if (flags & FL_MENU_TOGGLE)
        return on ? MenuCheckOn : MenuCheckOff;
    return MenuPlain;
}

// Goes through the items of one level of the menu and the submenus below it,
// calling found(item, path) for each entry; returns the item after the
// level's end.
template <typename Found>
const Fl_Menu_Item* WalkMenu(const Fl_Menu_Item* item, const Text& prefix, Found found) {
    for (; item && item->text; ++item) {
        Text path = prefix + ShownLabel(item->text);
        if (item->flags & FL_SUBMENU)
            item = WalkMenu(item + 1, path + u"/", found) - 1;
        else
            found(item, path);
    }
    return item ? item + 1 : nullptr;
}

// An event of the left mouse button at a point of the view, handed to FLTK
// as the X event would be.
void MouseEvent(int event, int x, int y, bool buttonDown) {
    Fl_Widget* view = fltk::ViewWidget();
    Fl_Window* window = fltk::WindowWidget();
    Fl::e_x = view->x() + x;
    Fl::e_y = view->y() + y;
    Fl::e_x_root = window->x() + Fl::e_x;
    Fl::e_y_root = window->y() + Fl::e_y;
    Fl::e_keysym = FL_Button + FL_LEFT_MOUSE;
    Fl::e_state = buttonDown ? FL_BUTTON1 : 0;
    Fl::handle(event, window);
}

} // namespace

bool ProbeViewExtrasOffered() {
    return true;
}

std::vector<ViewMenuEntry> ProbeViewMenu() {
    std::vector<ViewMenuEntry> entries;
    WalkMenu(fltk::ViewMenuItems(), Text(), [&](const Fl_Menu_Item* item, const Text& path) {
        ViewMenuEntry entry;
        entry.label = path;
        entry.key = KeyOfShortcut(item->shortcut_);
        entry.mark = MarkOf(item->flags);
        entry.dividerAfter = (item->flags & FL_MENU_DIVIDER) != 0;
        entries.push_back(entry);
    });
    return entries;
}

// What picking the item from the open menu runs: the view's right click does
// the same with the item the menu returns.
bool ProbeChooseMenuEntry(const Text& label) {
    const Fl_Menu_Item* chosen = nullptr;
    WalkMenu(fltk::ViewMenuItems(), Text(), [&](const Fl_Menu_Item* item, const Text& path) {
        if (!chosen && path == label)
            chosen = item;
    });
    if (!chosen)
        return false;
    chosen->do_callback(fltk::ViewWidget());
    return true;
}

// The key goes to FLTK as an X key press does: to the widget with the focus
// first, the menu's keys through the window's event dispatch.
void ProbePressKey(int key) {
    Fl_Window* window = fltk::WindowWidget();
    if (!window)
        return;
    int base = key & ~ViewKeyCtrl;
    bool ctrl = (key & ViewKeyCtrl) != 0;
    char text[2] = {0, 0};
    if (base == ViewKeyEscape)
        text[0] = 0x1B;
    else if (base == ViewKeyDelete)
        text[0] = 0x7F;
    else
        text[0] = char(ctrl ? base & 0x1F : base);
    int savedState = Fl::e_state;
    Fl::e_keysym = base;
    Fl::e_state = ctrl ? FL_CTRL : 0;
    Fl::e_text = text;
    Fl::e_length = 1;
    Fl::handle(FL_KEYBOARD, window);
    Fl::e_state = savedState;
    Fl::e_length = 0;
    Fl::e_text = const_cast<char*>("");
}

void ProbeMouse(ViewInputKind kind, int x, int y) {
    if (!fltk::ViewWidget() || !fltk::WindowWidget())
        return;
    switch (kind) {
    case ViewPress:
        MouseEvent(FL_PUSH, x, y, true);
        break;
    case ViewDrag:
        MouseEvent(FL_DRAG, x, y, true);
        break;
    case ViewRelease:
        MouseEvent(FL_RELEASE, x, y, false);
        break;
    default:
        break;
    }
}

// The drop as FLTK hands it to the view: the enter and release of the drag,
// then the paste of the address list.
void ProbeDropFile(const Text& path) {
    Fl_Widget* view = fltk::ViewWidget();
    if (!view)
        return;
    std::string list = "file://";
    for (char c : Utf8FromText(path)) {
        // As a file manager writes an address: a blank as %20.
        if (c == ' ')
            list += "%20";
        else
            list += c;
    }
    list += "\r\n";
    view->handle(FL_DND_ENTER);
    view->handle(FL_DND_RELEASE);
    Fl::e_text = &list[0];
    Fl::e_length = static_cast<int>(list.size());
    view->handle(FL_PASTE);
    Fl::e_text = nullptr;
    Fl::e_length = 0;
}

int ProbeRefreshCount() {
    return fltk::RefreshCount();
}

namespace {

// The answer the next question gets, and what the last one showed.
Text nextAnswer;
bool nextConfirm = false;
int answerTries = 0;
std::vector<Text> lastQuestion;

// Looks for the question's window (a window beside the main one with a text
// field), types the answer into its field and presses its button, as the user
// does; tries again a little later while it is not open yet.
void AnswerQuestion(void*) {
    for (Fl_Window* box = Fl::first_window(); box; box = Fl::next_window(box)) {
        if (box == fltk::WindowWidget())
            continue;
        Fl_Input* field = nullptr;
        Fl_Button* pressed = nullptr;
        Text prompt;
        for (int i = 0; i < box->children(); ++i) {
            Fl_Widget* child = box->child(i);
            const std::string label = child->label() ? child->label() : "";
            if (dynamic_cast<Fl_Input*>(child))
                field = static_cast<Fl_Input*>(child);
            else if (dynamic_cast<Fl_Button*>(child) && label == (nextConfirm ? "OK" : "Abbrechen"))
                pressed = static_cast<Fl_Button*>(child);
            else if (dynamic_cast<Fl_Box*>(child))
                prompt = TextFromUtf8(label);
        }
        if (!field || !pressed)
            continue;
        lastQuestion = {TextFromUtf8(box->label() ? box->label() : ""), prompt,
                        TextFromUtf8(field->value())};
        field->value(Utf8FromText(nextAnswer).c_str());
        pressed->do_callback();
        return;
    }
    if (++answerTries < 50)
        Fl::repeat_timeout(0.05, AnswerQuestion);
}

} // namespace

// ---- the file chooser ------------------------------------------------------------

namespace {

struct ChooserAnswer {
    bool accept = false;
    std::string path;
    int answered = 0;
    Text title;
};

ChooserAnswer chooserAnswer;

// The first widget of type W in the group's tree, nullptr if none.
template <typename W> W* FindIn(Fl_Group* group) {
    for (int i = 0; i < group->children(); ++i) {
        Fl_Widget* child = group->child(i);
        if (W* found = dynamic_cast<W*>(child))
            return found;
        if (Fl_Group* inner = child->as_group())
            if (W* found = FindIn<W>(inner))
                return found;
    }
    return nullptr;
}

// Answers the file chooser once it is open: types the path and presses its
// OK button, or closes it as cancelled; looks again shortly while none is.
void AnswerChooser(void*) {
    for (Fl_Window* window = Fl::first_window(); window; window = Fl::next_window(window)) {
        Fl_File_Input* name = FindIn<Fl_File_Input>(window);
        Fl_Return_Button* ok = FindIn<Fl_Return_Button>(window);
        if (name == nullptr || ok == nullptr || !window->shown())
            continue;
        ++chooserAnswer.answered;
        chooserAnswer.title = TextFromUtf8(window->label() ? window->label() : "");
        if (chooserAnswer.accept) {
            name->value(chooserAnswer.path.c_str());
            ok->do_callback();
        } else {
            window->do_callback();
        }
        return;
    }
    Fl::repeat_timeout(0.02, AnswerChooser);
}

} // namespace

void ProbeAnswerNextQuestion(const Text& typed, bool confirm) {
    nextAnswer = typed;
    nextConfirm = confirm;
    answerTries = 0;
    Fl::remove_timeout(AnswerQuestion);
    Fl::add_timeout(0.05, AnswerQuestion);
}

std::vector<Text> ProbeLastQuestion() {
    return lastQuestion;
}

void ProbeAnswerFileChooser(bool accept, const Text& path) {
    chooserAnswer.accept = accept;
    chooserAnswer.path = Utf8FromText(path);
    Fl::remove_timeout(AnswerChooser);
    Fl::add_timeout(0.02, AnswerChooser);
}

int ProbeFileChoosers(Text* title, Text* pattern, bool* save, Text* proposal) {
    // What FLTK's chooser shows beyond its title is not looked at here.
    *title = chooserAnswer.title;
    pattern->clear();
    *save = false;
    proposal->clear();
    return chooserAnswer.answered;
}

// The FLTK back end seen from inside, for its probe and its own tests: the
// widgets behind the object numbers and the state the back end keeps for the
// controls, the status bar and the picture view. Built into test programs
// only (fltk_access.cpp).
#pragma once

#include "app/toolkit/fltk_internal.h"

namespace fltk {

// The numbers the main window and its status bar were made with; -1 before.
int WindowNumber();
int StatusBarNumber();
// The main window; nullptr before OpenWindow and after ReleaseWindow.
Fl_Window* WindowWidget();
// The status bar; nullptr if there is none.
Fl_Group* StatusBarWidget();

// A control as the back end keeps it; nullptr if the number names none.
const fltk_backend::ControlRecord* Control(int control);
// The control holding the widget (or one of its children); -1 if none.
int ControlNumberOf(const Fl_Widget* widget);

// A status-bar field's text and flags as last set; its rectangle in the
// window. False if there is no such field.
bool StatusField(int field, Text* text, int* flags, int* x, int* y, int* width, int* height);
// The load bar's value and range; false if there is none in that field.
bool LoadBar(int field, int* value, int* minimum, int* maximum);

// The picture view: its picture (-1 if none), its widget, how often it was
// painted since start.
int ShownPicture();
Fl_Widget* ViewWidget();
int PaintCount();
// RefreshView calls since start.
int RefreshCount();
// Whether the view may paint through memory shared with the X server (on by
// default; off, it paints as on a remote display), and whether its image
// lies there (known after the first paint).
void AllowSharedMemory(bool allowed);
bool ImageInSharedMemory();

// The view's menu as FLTK holds it, nullptr-terminated; nullptr if none.
const Fl_Menu_Item* ViewMenuItems();

// What the back end told (fltk_watch.cpp), read through the calls above.
struct ViewWatch {
    int paints = 0;
    int refreshes = 0;
    bool sharedMemory = false;
    bool sharedMemoryAllowed = true;
};
extern ViewWatch viewWatch;

} // namespace fltk

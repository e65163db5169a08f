// The FLTK back end seen from inside, read from its inner records.
#include "tests/support/toolkit/fltk_access.h"

using fltk_backend::objects;

namespace fltk {

int WindowNumber() {
    return objects.window ? objects.windowNumber : -1;
}

int StatusBarNumber() {
    return objects.statusBar ? objects.barNumber : -1;
}

Fl_Window* WindowWidget() {
    return objects.window;
}

Fl_Group* StatusBarWidget() {
    return objects.statusBar;
}

const fltk_backend::ControlRecord* Control(int control) {
    auto found = objects.controls.find(control);
    return found == objects.controls.end() ? nullptr : found->second.get();
}

int ControlNumberOf(const Fl_Widget* widget) {
    for (auto& entry : objects.controls)
        if (widget && entry.second->widget->contains(widget))
            return entry.first;
    return -1;
}

bool StatusField(int field, Text* text, int* flags, int* x, int* y, int* width, int* height) {
    if (field < 0 || field >= int(objects.fields.size()))
        return false;
    const fltk_backend::StatusFieldWidget* widget = objects.fields[field];
    *text = widget->text;
    *flags = widget->flags;
    *x = widget->x();
    *y = widget->y();
    *width = widget->w();
    *height = widget->h();
    return true;
}

bool LoadBar(int field, int* value, int* minimum, int* maximum) {
    auto found = objects.loadBars.find(field);
    if (found == objects.loadBars.end())
        return false;
    *value = found->second->value;
    *minimum = found->second->minimum;
    *maximum = found->second->maximum;
    return true;
}

int ShownPicture() {
    return objects.view ? objects.view->picture : -1;
}

Fl_Widget* ViewWidget() {
    return objects.view;
}

int PaintCount() {
    return viewWatch.paints;
}

int RefreshCount() {
    return viewWatch.refreshes;
}

void AllowSharedMemory(bool allowed) {
    viewWatch.sharedMemoryAllowed = allowed;
}

bool ImageInSharedMemory() {
    return viewWatch.sharedMemory;
}

const Fl_Menu_Item* ViewMenuItems() {
    return objects.viewMenuItems.empty() ? nullptr : objects.viewMenuItems.data();
}

} // namespace fltk

// Looking at the viewer on an X display and acting on it as a user does, for
// the end-to-end tests: what a command prints, the pixels of a window, the
// trace in the picture, and xdotool's clicks and keys.
#pragma once

// Before Xlib, whose macro None breaks GoogleTest's headers.
#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace testing_linux {

// The picture's place and size in the window's client area.
const int ViewWidth = 1000;
const int ViewHeight = 256;

// Runs a command and returns what it printed.
inline std::string Output(const std::string& command) {
    std::string text;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe)
        return text;
    char buffer[256];
    while (fgets(buffer, sizeof buffer, pipe))
        text += buffer;
    pclose(pipe);
    return text;
}

struct Rgb {
    int r, g, b;
    bool operator==(const Rgb& o) const { return r == o.r && g == o.g && b == o.b; }
};

class Screen {
  public:
    // A window that is gone answers with an error, which would otherwise end
    // the test program: it is looked at as "no window".
    Screen() : display(XOpenDisplay(nullptr)) { XSetErrorHandler(IgnoreError); }
    ~Screen() {
        if (display)
            XCloseDisplay(display);
    }
    bool ok() const { return display != nullptr; }

    // A part of a window as it is on the screen, row by row.
    std::vector<Rgb> Grab(Window window, int x, int y, int width, int height) {
        std::vector<Rgb> pixels;
        XSync(display, False);
        XImage* image = XGetImage(display, window, x, y, width, height, AllPlanes, ZPixmap);
        if (!image)
            return pixels;
        for (int row = 0; row < height; ++row)
            for (int column = 0; column < width; ++column) {
                unsigned long pixel = XGetPixel(image, column, row);
                pixels.push_back({Channel(pixel, image->red_mask),
                                  Channel(pixel, image->green_mask),
                                  Channel(pixel, image->blue_mask)});
            }
        XDestroyImage(image);
        return pixels;
    }
    bool Exists(Window window) {
        XWindowAttributes attributes;
        return XGetWindowAttributes(display, window, &attributes) != 0;
    }

  private:
    static int IgnoreError(Display*, XErrorEvent*) { return 0; }
    static int Channel(unsigned long pixel, unsigned long mask) {
        int shift = 0;
        while (mask && !(mask & 1)) {
            mask >>= 1;
            ++shift;
        }
        return mask ? int(((pixel >> shift) & mask) * 255 / mask) : 0;
    }
    Display* display;
};

inline int Differences(const std::vector<Rgb>& a, const std::vector<Rgb>& b) {
    if (a.size() != b.size())
        return int(std::max(a.size(), b.size()));
    int count = 0;
    for (size_t i = 0; i < a.size(); ++i)
        count += a[i] == b[i] ? 0 : 1;
    return count;
}

// The trace in the picture: for each column the mean value (255 minus the
// row) of its pure blue pixels, -1 where the column has none.
inline std::vector<double> TraceValues(const std::vector<Rgb>& view) {
    std::vector<double> values(ViewWidth, -1);
    for (int x = 0; x < ViewWidth; ++x) {
        double sum = 0;
        int count = 0;
        for (int y = 0; y < ViewHeight; ++y) {
            const Rgb& p = view[size_t(y) * ViewWidth + x];
            if (p.b >= 200 && p.r < 80 && p.g < 80) {
                sum += 255 - y;
                ++count;
            }
        }
        if (count)
            values[x] = sum / count;
    }
    return values;
}

// The window with that title (a regular expression for xdotool), 0 if none
// shows within 20 s.
inline Window FindWindowTitled(const std::string& title) {
    const std::string found =
        Output("timeout 20 xdotool search --sync --onlyvisible --name '" + title + "' 2>/dev/null");
    return Window(strtoul(found.c_str(), nullptr, 10));
}

// Moves the pointer to (x, y) of the window and runs the xdotool actions
// given there ("click 1", "mousedown 1", ...).
inline void PointerAt(Window window, int x, int y, const std::string& actions) {
    Output("xdotool mousemove --window " + std::to_string(window) + " " + std::to_string(x) + " " +
           std::to_string(y) + " " + actions + " 2>/dev/null");
}

// Presses keys (xdotool's names, e.g. "ctrl+s") with the window focused.
inline void PressKeys(Window window, const std::string& keys) {
    Output("xdotool windowactivate --sync " + std::to_string(window) + " 2>/dev/null; " +
           "xdotool key --clearmodifiers " + keys + " 2>/dev/null");
}

// Opens the picture's menu with a right click at (x, y) and chooses an entry
// with the keys, as a user may: path holds the entry's place at each level,
// counted from 0 ({0, 4}: the fifth entry of the first submenu).
inline void ChooseFromMenu(Window window, int x, int y, const std::vector<int>& path) {
    PointerAt(window, x, y, "click 3");
    Output("sleep 0.4");
    std::string keys;
    for (size_t level = 0; level < path.size(); ++level) {
        keys += level == 0 ? " Down" : " Right";
        for (int i = 0; i < path[level]; ++i)
            keys += " Down";
    }
    Output("xdotool key --delay 60" + keys + " Return 2>/dev/null");
}

} // namespace testing_linux

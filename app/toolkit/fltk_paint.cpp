// The FLTK back end's picture view: paints the picture handed over at the
// screen's pace, straight from the picture's pixels into an X image.
//
// A hand-over (ShowPicture) is painted at once when a frame's time has passed
// since the last paint; otherwise it waits, and PollEvent or WaitForInput
// paints it when its time comes. Hand-overs in between are never painted:
// only the latest one is. The pixels wait in the picture store's hold
// (HoldForView), which keeps them as they were handed over without copying
// them for the common sequences.
//
// With an overlay that composes, each paint copies the held pixels into a
// buffer the view keeps from paint to paint, lets the overlay draw over them
// there and paints that; the picture's own pixels stay as they were. Without
// one, the held pixels are painted as they are, with no copy.
//
// The image is in the display's own pixel format (any TrueColor visual of 16,
// 24 or 32 bits a pixel, either byte order), converted by one table look-up
// per channel. It lies in memory shared with the X server (MIT-SHM) where the
// server offers it and can attach it, which a remote display cannot; else it
// is a plain image sent through the connection. The view paints straight into
// the window: the main window has no back buffer. On any other visual it
// falls back to FLTK's own image drawing.
#include "app/toolkit/fltk_internal.h"

#include <FL/Fl.H>
#include <FL/fl_draw.H>
#include <FL/x.H>

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>
#include <sys/ipc.h>
#include <sys/shm.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>

using namespace fltk_backend;

namespace {

// Time between two paints: a screen's refresh at about 60 Hz.
const std::chrono::microseconds FrameTime(16667);

struct ViewImage {
    XImage* image = nullptr;
    XShmSegmentInfo segment = {};
    bool shared = false;
    GC gc = nullptr; // for paints outside FLTK's drawing
    Window gcWindow = 0;
    // The visual's channels: each byte value at its place in a pixel.
    uint32_t red[256], green[256], blue[256];
    bool convertible = false;
    bool paintWaiting = false;
    bool paintedOnce = false;
    std::chrono::steady_clock::time_point lastPaint;
    // The held pixels with the overlay drawn over them.
    Picture composed;
};

ViewImage view;
bool attachFailed = false;

int NoteAttachError(Display*, XErrorEvent*) {
    attachFailed = true;
    return 0;
}

// Bit position and width of a channel mask.
void MaskShape(unsigned long mask, int* shift, int* bits) {
    *shift = 0;
    *bits = 0;
    while (mask && !(mask & 1)) {
        mask >>= 1;
        ++*shift;
    }
    while (mask & 1) {
        mask >>= 1;
        ++*bits;
    }
}

void FillChannel(uint32_t* table, unsigned long mask) {
    int shift = 0, bits = 0;
    MaskShape(mask, &shift, &bits);
    uint32_t top = bits > 0 ? (1u << std::min(bits, 31)) - 1 : 0;
    for (uint32_t value = 0; value < 256; ++value)
        table[value] = ((value * top + 127) / 255) << shift;
}

void FreeImage() {
    if (!view.image)
        return;
    if (view.shared) {
        XShmDetach(fl_display, &view.segment);
        XSync(fl_display, False);
        shmdt(view.segment.shmaddr);
    } else {
        std::free(view.image->data);
    }
    view.image->data = nullptr;
    XDestroyImage(view.image);
    view.image = nullptr;
    view.shared = false;
}

// An image in shared memory the server has attached, or nullptr.
XImage* SharedImage(Visual* visual, int depth, int width, int height) {
    if (!XShmQueryExtension(fl_display))
        return nullptr;
    XImage* image = XShmCreateImage(fl_display, visual, unsigned(depth), ZPixmap, nullptr,
                                    &view.segment, unsigned(width), unsigned(height));
    if (!image)
        return nullptr;
    view.segment.shmid =
        shmget(IPC_PRIVATE, size_t(image->bytes_per_line) * size_t(height), IPC_CREAT | 0600);
    if (view.segment.shmid >= 0) {
        void* memory = shmat(view.segment.shmid, nullptr, 0);
        if (memory != reinterpret_cast<void*>(-1)) {
            view.segment.shmaddr = image->data = static_cast<char*>(memory);
            view.segment.readOnly = False;
            // A server on another machine refuses the attach with an error
            // that would otherwise end the program.
            XSync(fl_display, False);
            attachFailed = false;
            XErrorHandler previous = XSetErrorHandler(NoteAttachError);
            Status attached = XShmAttach(fl_display, &view.segment);
            XSync(fl_display, False);
            XSetErrorHandler(previous);
            // Freed once both sides have let go of it.
            shmctl(view.segment.shmid, IPC_RMID, nullptr);
            if (attached && !attachFailed)
                return image;
            shmdt(memory);
        } else {
            shmctl(view.segment.shmid, IPC_RMID, nullptr);
        }
    }
    image->data = nullptr;
    XDestroyImage(image);
    return nullptr;
}

// An image of the view's size in the display's format; false on a visual
// the conversion does not know.
bool MakeImage(int width, int height) {
    if (view.image && view.image->width == width && view.image->height == height)
        return view.convertible;
    FreeImage();
    view.convertible = false;
    if (!fl_display || !fl_visual || width <= 0 || height <= 0)
        return false;
    if (fl_visual->c_class != TrueColor && fl_visual->c_class != DirectColor)
        return false;
    Visual* visual = fl_visual->visual;
    int depth = fl_visual->depth;
    XImage* image = SharedMemoryWanted() ? SharedImage(visual, depth, width, height) : nullptr;
    view.shared = image != nullptr;
    if (!image) {
        image = XCreateImage(fl_display, visual, unsigned(depth), ZPixmap, 0, nullptr,
                             unsigned(width), unsigned(height), 32, 0);
        if (!image)
            return false;
        image->data = static_cast<char*>(std::malloc(size_t(image->bytes_per_line) * height));
        if (!image->data) {
            XDestroyImage(image);
            return false;
        }
    }
    view.image = image;
    int bits = image->bits_per_pixel;
    view.convertible = bits == 16 || bits == 24 || bits == 32;
    FillChannel(view.red, visual->red_mask);
    FillChannel(view.green, visual->green_mask);
    FillChannel(view.blue, visual->blue_mask);
    NoteViewImage(view.shared);
    return view.convertible;
}

// The picture's blue-green-red pixels into the image.
void Convert(const Picture* source, int width, int height) {
    XImage* image = view.image;
    const int bytes = image->bits_per_pixel / 8;
    const bool lowFirst = image->byte_order == LSBFirst;
    const uint16_t probe = 1;
    const bool hostLowFirst = *reinterpret_cast<const uint8_t*>(&probe) == 1;
    // The usual visual: 32 bits a pixel, blue in the low byte, red in the
    // third, in the host's order: a pixel is its three bytes as they are.
    const bool asTheyAre = bytes == 4 && lowFirst == hostLowFirst && hostLowFirst &&
                           view.blue[255] == 0xFF && view.green[255] == 0xFF00 &&
                           view.red[255] == 0xFF0000;
    for (int y = 0; y < height; ++y) {
        const uint8_t* pixel = source->pixels.data() + size_t(y) * source->width * 3;
        uint8_t* row = reinterpret_cast<uint8_t*>(image->data) + size_t(y) * image->bytes_per_line;
        if (asTheyAre) {
            uint32_t* out = reinterpret_cast<uint32_t*>(row);
            // Four bytes read at a time, the fourth (the next pixel's blue)
            // masked off; the last pixel of a row is read by its three.
            int x = 0;
            for (; x + 1 < width; ++x, pixel += 3) {
                uint32_t value;
                std::memcpy(&value, pixel, 4);
                out[x] = value & 0xFFFFFF;
            }
            if (x < width)
                out[x] = pixel[0] | uint32_t(pixel[1]) << 8 | uint32_t(pixel[2]) << 16;
            continue;
        }
        if (bytes == 4 && lowFirst == hostLowFirst) {
            uint32_t* out = reinterpret_cast<uint32_t*>(row);
            for (int x = 0; x < width; ++x, pixel += 3)
                out[x] = view.blue[pixel[0]] | view.green[pixel[1]] | view.red[pixel[2]];
            continue;
        }
        for (int x = 0; x < width; ++x, pixel += 3, row += bytes) {
            uint32_t value = view.blue[pixel[0]] | view.green[pixel[1]] | view.red[pixel[2]];
            for (int i = 0; i < bytes; ++i) {
                int shift = lowFirst ? 8 * i : 8 * (bytes - 1 - i);
                row[i] = uint8_t(value >> shift);
            }
        }
    }
}

// What the view paints: the held pixels, or with an overlay that composes,
// its copy of them with the overlay drawn over them.
const Picture* PixelsToPaint() {
    const Picture* held = HeldForView();
    if (!held || !objects.overlay.compose)
        return held;
    Picture& shown = view.composed;
    shown.width = held->width;
    shown.height = held->height;
    // The same size each time: the buffer is reused.
    shown.pixels.assign(held->pixels.begin(), held->pixels.end());
    objects.overlay.compose(shown);
    bool sameShape = shown.width == held->width && shown.height == held->height &&
                     shown.pixels.size() == held->pixels.size();
    return sameShape ? &shown : held;
}

// Paints the pixels at the view's place in drawable with gc; false when the
// visual needs FLTK's drawing.
bool PutPixels(Drawable drawable, GC gc, const Picture* source) {
    PictureView* widget = objects.view;
    if (!widget || !source)
        return true;
    int width = std::min(widget->w(), source->width);
    int height = std::min(widget->h(), source->height);
    if (width <= 0 || height <= 0)
        return true;
    if (!MakeImage(width, height))
        return false;
    // The server may still be reading the last paint from shared memory.
    if (view.shared)
        XSync(fl_display, False);
    Convert(source, width, height);
    if (view.shared)
        XShmPutImage(fl_display, drawable, gc, view.image, 0, 0, widget->x(), widget->y(),
                     unsigned(width), unsigned(height), False);
    else
        XPutImage(fl_display, drawable, gc, view.image, 0, 0, widget->x(), widget->y(),
                  unsigned(width), unsigned(height));
    return true;
}

// The picture's rows, blue-green-red, as FLTK's red-green-blue (the fall-back).
void ConvertRow(void* data, int x, int y, int width, uchar* row) {
    const Picture* source = static_cast<const Picture*>(data);
    const uint8_t* pixel = source->pixels.data() + (size_t(y) * source->width + x) * 3;
    for (int i = 0; i < width; ++i, pixel += 3, row += 3) {
        row[0] = pixel[2];
        row[1] = pixel[1];
        row[2] = pixel[0];
    }
}

// Paints the waiting hand-over now, outside FLTK's drawing.
void PaintNow() {
    view.paintWaiting = false;
    view.paintedOnce = true;
    view.lastPaint = std::chrono::steady_clock::now();
    PictureView* widget = objects.view;
    if (!widget || !objects.window || !objects.window->shown()) {
        if (widget)
            widget->redraw();
        return;
    }
    Window xid = fl_xid(objects.window);
    if (!view.gc || view.gcWindow != xid) {
        if (view.gc)
            XFreeGC(fl_display, view.gc);
        view.gc = XCreateGC(fl_display, xid, 0, nullptr);
        view.gcWindow = xid;
    }
    if (!PutPixels(xid, view.gc, PixelsToPaint())) {
        widget->redraw();
        Fl::flush();
        return;
    }
    XFlush(fl_display);
    NoteViewPainted();
}

} // namespace

namespace fltk_backend {

void PictureView::draw() {
    const Picture* held = HeldForView();
    int width = held ? std::min(w(), held->width) : 0;
    int height = held ? std::min(h(), held->height) : 0;
    if (width < w() || height < h())
        fl_rectf(x(), y(), w(), h(), FL_BACKGROUND_COLOR);
    if (width <= 0 || height <= 0)
        return;
    NoteViewPainted();
    // FLTK paints here on an expose or a redraw of the window; a hand-over
    // waiting for its time is painted with it.
    view.paintWaiting = false;
    const Picture* source = PixelsToPaint();
    if (!PutPixels(fl_window, fl_gc, source))
        fl_draw_image(ConvertRow, const_cast<Picture*>(source), x(), y(), width, height, 3);
}

void HandOverToView() {
    view.paintWaiting = true;
    PaintViewIfDue();
}

void PaintViewIfDue() {
    if (!view.paintWaiting)
        return;
    if (view.paintedOnce && std::chrono::steady_clock::now() - view.lastPaint < FrameTime)
        return;
    PaintNow();
}

int PaintDueIn() {
    if (!view.paintWaiting)
        return -1;
    if (!view.paintedOnce)
        return 0;
    auto left = FrameTime - (std::chrono::steady_clock::now() - view.lastPaint);
    auto microseconds = std::chrono::duration_cast<std::chrono::microseconds>(left).count();
    // Rounded up: a wait that ends early would find the paint not yet due.
    return microseconds <= 0 ? 0 : int((microseconds + 999) / 1000);
}

bool PaintWaiting() {
    return view.paintWaiting;
}

void ReleaseViewPainting() {
    if (fl_display) {
        FreeImage();
        if (view.gc)
            XFreeGC(fl_display, view.gc);
    }
    view = ViewImage();
}

} // namespace fltk_backend

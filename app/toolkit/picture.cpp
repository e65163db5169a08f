// The program's own pictures: 24-bit pixel buffers with fill, line and copy,
// shared by every back end. A back end only paints them. Pictures are kept by
// the number the caller gives.
//
// Fills and lines are carried out on a picture's pixels when they are first
// looked at (PictureByNumber, HeldForView) or copied, not when they are
// called: they wait in the picture's list of drawing calls, which a fill of the
// whole picture empties. A sweep of the oscilloscope that is handed over and
// replaced before anybody looks at it (the screen shows some 60 a second, the
// line brings up to thousands) thus costs no pixel work at all.
#include "app/toolkit/picture_internal.h"
#include "app/toolkit/toolkit.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <map>
#include <vector>

namespace {

std::map<int, Picture> pictures;
int drawingOn = -1;
Picture* drawing = nullptr; // the picture open for drawing, nullptr if none

// A fill or a line, clipped to its picture, not yet carried out. A line may
// be followed by a trace: further lines, each from where the one before it
// ended to one column on, as the sweeps draw them, kept as their end rows
// alone. A sweep waits as one line and a thousand rows. A picture wider or
// higher than WaitingCoordinateLimit is drawn on at once instead.
struct DrawCall {
    uint16_t x1, y1, x2, y2; // a box's left, top, right and bottom (exclusive)
    uint32_t colour;         // the colour, with LineCall added for a line
    uint32_t traced;         // a line's trace: how many of traceRows follow it
};
const uint32_t LineCall = 1u << 24;
const int WaitingCoordinateLimit = 65535;
struct DrawCalls {
    std::vector<DrawCall> calls;
    std::vector<uint16_t> traceRows; // the traces' rows, call after call
    // Whether the last call is a line, and where it (or its trace) ended.
    bool lineLast = false;
    int32_t endX = 0;
    int32_t endY = 0;
    size_t size() const { return calls.size() + traceRows.size(); }
    void clear() {
        calls.clear();
        traceRows.clear();
        lineLast = false;
    }
};
// The calls waiting on each picture's pixels; they go where the pixels go.
std::map<int, DrawCalls> waitingCalls;
DrawCalls* drawingCalls = nullptr; // those of the picture open for drawing
// More than this many waiting calls and trace rows are carried out at once.
const size_t WaitingCallLimit = 65536;
// The trace rows a picture has room for from the start.
const size_t FirstCallRoom = 4096;

// A copy that has been asked for but not yet made: the target's pixels stand
// for the source's as they were then. The copy is made as soon as either
// picture is about to change or the target is looked at; when the source is
// about to be filled whole, the two buffers are exchanged instead, which
// costs nothing. A sweep of the oscilloscope copies WorkCanvas into LastFrame
// and then blanks WorkCanvas, so the exchange saves a copy of every sweep.
int pendingSource = -1;
int pendingTarget = -1;

// The picture view's hand-over, for a back end that paints later than
// ShowPicture: the pixels as they were handed over. While heldPicture is set,
// that picture's own buffer still holds them; before it changes they move into
// heldSlot, by exchanging buffers when the picture is about to be replaced
// whole (no copy), else by a copy. A pending copy whose target or source holds
// them lets the hold follow the pixels without copying them either.
int heldPicture = -1;
Picture heldSlot;
DrawCalls heldSlotCalls;

void FillNow(Picture& picture, int64_t left, int64_t top, int64_t right, int64_t bottom,
             Colour colour);
void LineNow(Picture& picture, int64_t ax, int64_t ay, int64_t bx, int64_t by, Colour colour);

// Whether the picture's drawing waits until its pixels are looked at: its
// coordinates fit a waiting call.
bool WaitsForItsPixels(const Picture& picture) {
    return picture.width <= WaitingCoordinateLimit && picture.height <= WaitingCoordinateLimit;
}

// Carries out the calls waiting on picture's pixels.
void DrawWaiting(Picture& picture, DrawCalls& waiting) {
    const uint16_t* row = waiting.traceRows.data();
    for (const DrawCall& call : waiting.calls) {
        if ((call.colour & LineCall) == 0) {
            FillNow(picture, call.x1, call.y1, call.x2, call.y2, call.colour);
            continue;
        }
        const Colour colour = call.colour & ~LineCall;
        LineNow(picture, call.x1, call.y1, call.x2, call.y2, colour);
        int64_t x = call.x2, y = call.y2;
        for (uint32_t i = 0; i < call.traced; ++i, ++x, ++row) {
            LineNow(picture, x, y, x + 1, *row, colour);
            y = *row;
        }
    }
    NoteCallsDrawn(static_cast<int>(waiting.size()));
    waiting.clear();
}

void DrawWaiting(int number) {
    auto found = pictures.find(number);
    if (found != pictures.end())
        DrawWaiting(found->second, waitingCalls[number]);
}

// Before number's buffer is replaced whole (or exchanged away): the held
// pixels go into the slot, the picture takes the slot's old buffer.
void KeepHeldBeforeReplacing(int number) {
    if (heldPicture != number)
        return;
    Picture& picture = pictures[number];
    std::swap(heldSlot.pixels, picture.pixels);
    std::swap(heldSlotCalls, waitingCalls[number]);
    waitingCalls[number].clear();
    heldSlot.width = picture.width;
    heldSlot.height = picture.height;
    picture.pixels.resize(static_cast<size_t>(picture.width) * picture.height * 3);
    heldPicture = -1;
}

// Before number's pixels change in part: the held pixels are copied.
void KeepHeldBeforeChanging(int number) {
    if (heldPicture != number)
        return;
    DrawWaiting(number);
    const Picture& picture = pictures[number];
    heldSlotCalls.clear();
    heldSlot.width = picture.width;
    heldSlot.height = picture.height;
    heldSlot.pixels = picture.pixels;
    NotePixelCopy();
    heldPicture = -1;
}

void FinishPendingCopy() {
    if (pendingSource < 0)
        return;
    KeepHeldBeforeReplacing(pendingTarget);
    DrawWaiting(pendingSource);
    waitingCalls[pendingTarget].clear();
    Picture& target = pictures[pendingTarget];
    const Picture& source = pictures[pendingSource];
    target.width = source.width;
    target.height = source.height;
    target.pixels = source.pixels;
    NotePixelCopy();
    // The target now holds the same pixels: a hold on the source, which is
    // about to change, follows them there.
    if (heldPicture == pendingSource)
        heldPicture = pendingTarget;
    pendingSource = pendingTarget = -1;
}

// Before number's pixels change.
void Settle(int number) {
    if (number == pendingSource || number == pendingTarget)
        FinishPendingCopy();
    KeepHeldBeforeChanging(number);
}

// Before number's pixels are looked at: only the target is not yet there.
void SettleRead(int number) {
    if (number == pendingTarget)
        FinishPendingCopy();
}

Picture* Slot(int number) {
    auto found = pictures.find(number);
    return found == pictures.end() ? nullptr : &found->second;
}

// Region code of a point against the rectangle 0..maxX, 0..maxY.
int Outcode(int64_t x, int64_t y, int64_t maxX, int64_t maxY) {
    int code = 0;
    if (x < 0)
        code |= 1;
    else if (x > maxX)
        code |= 2;
    if (y < 0)
        code |= 4;
    else if (y > maxY)
        code |= 8;
    return code;
}

// a + (b - a) * num / den, rounded to nearest; |num| <= |den|.
int64_t Interpolate(int64_t a, int64_t b, int64_t num, int64_t den) {
    if (den == 0)
        return a;
    int64_t span = b - a; // fits: coordinates are 32-bit
    // span * num can reach 2^33 * 2^33: use 128-bit arithmetic.
    __int128 product = static_cast<__int128>(span) * num;
    __int128 half = den / 2;
    __int128 q = product >= 0 ? (product + half) / den : (product - half) / den;
    return a + static_cast<int64_t>(q);
}

// Moves the end points of a segment along it onto the rectangle; false when
// no part of the segment lies inside.
bool ClipSegment(int64_t& x1, int64_t& y1, int64_t& x2, int64_t& y2, int64_t maxX, int64_t maxY) {
    const int64_t ox1 = x1, oy1 = y1, ox2 = x2, oy2 = y2;
    int code1 = Outcode(x1, y1, maxX, maxY);
    int code2 = Outcode(x2, y2, maxX, maxY);
    for (int round = 0; round < 8; ++round) {
        if ((code1 | code2) == 0)
            return true;
        if ((code1 & code2) != 0)
            return false;
        int code = code1 != 0 ? code1 : code2;
        int64_t x, y;
        // Intersections are computed from the original segment so that
        // rounding never accumulates.
        if (code & 4) {
            y = 0;
            x = Interpolate(ox1, ox2, 0 - oy1, oy2 - oy1);
        } else if (code & 8) {
            y = maxY;
            x = Interpolate(ox1, ox2, maxY - oy1, oy2 - oy1);
        } else if (code & 1) {
            x = 0;
            y = Interpolate(oy1, oy2, 0 - ox1, ox2 - ox1);
        } else {
            x = maxX;
            y = Interpolate(oy1, oy2, maxX - ox1, ox2 - ox1);
        }
        if (code == code1) {
            x1 = x;
            y1 = y;
            code1 = Outcode(x1, y1, maxX, maxY);
        } else {
            x2 = x;
            y2 = y;
            code2 = Outcode(x2, y2, maxX, maxY);
        }
    }
    return (code1 | code2) == 0;
}

// A box, clipped already, on the pixels.
void FillNow(Picture& picture, int64_t left, int64_t top, int64_t right, int64_t bottom,
             Colour colour) {
    uint8_t blue = static_cast<uint8_t>(colour >> 16);
    uint8_t green = static_cast<uint8_t>(colour >> 8);
    uint8_t red = static_cast<uint8_t>(colour);
    size_t rowBytes = static_cast<size_t>(right - left) * 3;
    size_t stride = static_cast<size_t>(picture.width) * 3;
    uint8_t* first = &picture.pixels[static_cast<size_t>(top) * stride + left * 3];
    if (blue == green && green == red) {
        for (int64_t row = top; row < bottom; ++row)
            std::memset(first + static_cast<size_t>(row - top) * stride, red, rowBytes);
        return;
    }
    for (size_t i = 0; i < rowBytes; i += 3) {
        first[i] = blue;
        first[i + 1] = green;
        first[i + 2] = red;
    }
    for (int64_t row = top + 1; row < bottom; ++row)
        std::memcpy(first + static_cast<size_t>(row - top) * stride, first, rowBytes);
}

// A line between end points clipped already, on the pixels.
void LineNow(Picture& picture, int64_t ax, int64_t ay, int64_t bx, int64_t by, Colour colour) {
    // Bresenham between the clipped end points, both included, stepping a
    // pointer through the pixels.
    int dx = static_cast<int>(bx > ax ? bx - ax : ax - bx);
    int dy = static_cast<int>(by > ay ? by - ay : ay - by);
    const ptrdiff_t stepX = bx >= ax ? 3 : -3;
    const ptrdiff_t stride = static_cast<ptrdiff_t>(picture.width) * 3;
    const ptrdiff_t stepY = by >= ay ? stride : -stride;
    uint8_t* p = &picture.pixels[static_cast<size_t>(ay) * static_cast<size_t>(stride) +
                                 static_cast<size_t>(ax) * 3];
    const uint8_t blue = static_cast<uint8_t>(colour >> 16);
    const uint8_t green = static_cast<uint8_t>(colour >> 8);
    const uint8_t red = static_cast<uint8_t>(colour);
    if (dx <= 1 && dy > dx) {
        // A steep segment between neighbouring columns, as a trace of fast
        // changing samples draws it: a run down the first column to half way,
        // then a run down the second, the pixels Bresenham sets.
        int firstRun = dx == 0 ? dy + 1 : dy / 2 + 1;
        const uint16_t blueGreen = static_cast<uint16_t>(blue | green << 8);
        auto run = [&](int count) {
            for (int i = 0; i < count; ++i) {
                std::memcpy(p, &blueGreen, 2); // little-endian: blue, green
                p[2] = red;
                p += stepY;
            }
        };
        run(firstRun);
        p += stepX;
        run(dy + 1 - firstRun);
        return;
    }
    if (dy == 0) {
        // A row, as the grid's are: no error term to keep.
        for (int i = 0; i <= dx; ++i, p += stepX) {
            p[0] = blue;
            p[1] = green;
            p[2] = red;
        }
        return;
    }
    ptrdiff_t major = stepX, minor = stepY;
    int longSide = dx, shortSide = dy;
    if (dy > dx) {
        major = stepY;
        minor = stepX;
        longSide = dy;
        shortSide = dx;
    }
    int error = longSide / 2;
    for (int i = 0; i <= longSide; ++i) {
        p[0] = blue;
        p[1] = green;
        p[2] = red;
        p += major;
        error -= shortSide;
        if (error < 0) {
            p += minor;
            error += longSide;
        }
    }
}

} // namespace

void CreatePicture(int number, int width, int height) {
    NotePictureCall("create", number, -1);
    if (number < 0)
        return;
    width = std::max(width, 0);
    height = std::max(height, 0);
    if (drawingOn == number) {
        drawingOn = -1;
        drawing = nullptr;
        drawingCalls = nullptr;
    }
    if (number == pendingSource || number == pendingTarget)
        FinishPendingCopy();
    KeepHeldBeforeReplacing(number);
    waitingCalls[number].clear();
    Picture& picture = pictures[number];
    picture.width = width;
    picture.height = height;
    picture.pixels.assign(static_cast<size_t>(width) * height * 3, 0);
}

void BeginDrawing(int number) {
    NotePictureCall("begin", number, -1);
    drawing = Slot(number);
    drawingOn = drawing != nullptr ? number : -1;
    drawingCalls = drawing != nullptr ? &waitingCalls[number] : nullptr;
    // Room for a sweep's trace, kept from sweep to sweep.
    if (drawingCalls != nullptr && drawingCalls->traceRows.capacity() < FirstCallRoom)
        drawingCalls->traceRows.reserve(FirstCallRoom);
}

void EndDrawing() {
    NotePictureCall("end", -1, -1);
    drawingOn = -1;
    drawing = nullptr;
    drawingCalls = nullptr;
}

void FillBox(int x, int y, int width, int height, Colour colour) {
    Picture* picture = drawing;
    if (picture == nullptr || width <= 0 || height <= 0)
        return;
    int64_t left = std::max<int64_t>(x, 0);
    int64_t top = std::max<int64_t>(y, 0);
    int64_t right = std::min<int64_t>(static_cast<int64_t>(x) + width, picture->width);
    int64_t bottom = std::min<int64_t>(static_cast<int64_t>(y) + height, picture->height);
    if (left >= right || top >= bottom)
        return;
    bool whole = left == 0 && top == 0 && right == picture->width && bottom == picture->height;
    if (whole && drawingOn == pendingSource) {
        // The target takes the source's buffer; the source's new buffer is
        // about to be overwritten entirely.
        KeepHeldBeforeReplacing(pendingTarget);
        std::swap(pictures[pendingTarget].pixels, picture->pixels);
        std::swap(waitingCalls[pendingTarget], waitingCalls[drawingOn]);
        pictures[pendingTarget].width = picture->width;
        pictures[pendingTarget].height = picture->height;
        picture->pixels.resize(static_cast<size_t>(picture->width) * picture->height * 3);
        if (heldPicture == drawingOn)
            heldPicture = pendingTarget;
        pendingSource = pendingTarget = -1;
    } else if (whole) {
        // Every pixel is about to be replaced: held pixels move out without
        // a copy.
        if (drawingOn == pendingTarget)
            FinishPendingCopy();
        KeepHeldBeforeReplacing(drawingOn);
    } else {
        Settle(drawingOn);
    }
    DrawCalls& calls = *drawingCalls;
    // What was drawn before a fill of the whole picture no longer matters.
    if (whole)
        calls.clear();
    if (!WaitsForItsPixels(*picture)) {
        FillNow(*picture, left, top, right, bottom, colour & 0xFFFFFF);
        return;
    }
    calls.calls.push_back(DrawCall{static_cast<uint16_t>(left), static_cast<uint16_t>(top),
                                   static_cast<uint16_t>(right), static_cast<uint16_t>(bottom),
                                   colour & 0xFFFFFF, 0});
    calls.lineLast = false;
    if (calls.size() > WaitingCallLimit)
        DrawWaiting(*picture, calls);
}

namespace {

// A line that does not go on a trace: clipped, then waiting or drawn. Kept
// out of DrawLine so that a trace's step stays a short call.
[[gnu::noinline]] void DrawLineClipped(Picture& picture, DrawCalls& waiting, int x1, int y1, int x2,
                                       int y2, Colour colour) {
    int64_t ax = x1, ay = y1, bx = x2, by = y2;
    if (!ClipSegment(ax, ay, bx, by, picture.width - 1, picture.height - 1))
        return;
    Settle(drawingOn);
    if (!WaitsForItsPixels(picture)) {
        LineNow(picture, ax, ay, bx, by, colour & ~LineCall);
        return;
    }
    waiting.calls.push_back(DrawCall{static_cast<uint16_t>(ax), static_cast<uint16_t>(ay),
                                     static_cast<uint16_t>(bx), static_cast<uint16_t>(by), colour,
                                     0});
    waiting.lineLast = true;
    waiting.endX = static_cast<int32_t>(bx);
    waiting.endY = static_cast<int32_t>(by);
    if (waiting.size() > WaitingCallLimit)
        DrawWaiting(picture, waiting);
}

} // namespace

void DrawLine(int x1, int y1, int x2, int y2, Colour colour) {
    Picture* picture = drawing;
    if (picture == nullptr || picture->width == 0 || picture->height == 0)
        return;
    colour = (colour & 0xFFFFFF) | LineCall;
    DrawCalls& waiting = *drawingCalls;
    // The next step of a trace: from where the last line ended, in its
    // colour, to a row of the next column, on a picture with nothing to
    // settle.
    if (waiting.lineLast && x1 == waiting.endX && y1 == waiting.endY && x2 == x1 + 1 &&
        x2 < picture->width && y2 >= 0 && y2 < picture->height &&
        colour == waiting.calls.back().colour && drawingOn != pendingSource &&
        drawingOn != pendingTarget && drawingOn != heldPicture) {
        waiting.traceRows.push_back(static_cast<uint16_t>(y2));
        waiting.calls.back().traced += 1;
        waiting.endX = x2;
        waiting.endY = y2;
        if (waiting.size() > WaitingCallLimit)
            DrawWaiting(*picture, waiting);
        return;
    }
    DrawLineClipped(*picture, waiting, x1, y1, x2, y2, colour);
}

void CopyPicture(int source, int target) {
    NotePictureCall("copy", source, target);
    if (Slot(source) == nullptr || target < 0 || target == source)
        return;
    if (drawingOn == source || drawingOn == target) {
        NoteRefusedPictureCall();
        return;
    }
    FinishPendingCopy();
    pictures[target]; // exists from now on; its pixels follow when needed
    pendingSource = source;
    pendingTarget = target;
}

const Picture* PictureByNumber(int number) {
    SettleRead(number);
    DrawWaiting(number);
    return Slot(number);
}

int PictureOpenForDrawing() {
    return drawingOn;
}

// Called by a back end's ShowPicture before it takes the picture: refuses
// (and counts) a picture that is open for drawing.
bool PictureMayBeShown(int number) {
    if (number == drawingOn) {
        NoteRefusedPictureCall();
        return false;
    }
    return Slot(number) != nullptr;
}

void HoldForView(int number) {
    if (Slot(number) == nullptr)
        return;
    SettleRead(number);
    heldPicture = number;
}

const Picture* HeldForView() {
    if (heldPicture >= 0) {
        DrawWaiting(heldPicture);
        return Slot(heldPicture);
    }
    DrawWaiting(heldSlot, heldSlotCalls);
    return heldSlot.pixels.empty() ? nullptr : &heldSlot;
}

bool PictureSize(int number, int* width, int* height) {
    SettleRead(number);
    const Picture* picture = Slot(number);
    *width = picture ? picture->width : 0;
    *height = picture ? picture->height : 0;
    return picture != nullptr;
}

void FreePictures() {
    pendingSource = pendingTarget = -1;
    heldPicture = -1;
    heldSlot = Picture();
    heldSlotCalls.clear();
    waitingCalls.clear();
    pictures.clear();
    drawingOn = -1;
    drawing = nullptr;
    drawingCalls = nullptr;
}

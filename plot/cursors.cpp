// The cursors: their places, the mouse that sets them, their lines on the
// picture and their values for the readout.
#include "plot/cursors.h"

#include "app/app.h"
#include "plot/glyphs.h"
#include "plot/readout.h"
#include "plot/trigger.h"

#include <cstdlib>

CursorState Cursors;

namespace {

// Dashed lines, each kind in a colour of its own apart from the trace's blue,
// the grid's grey and the markers' orange: time cursors magenta, level
// cursors green.
const Colour CursorColours[2] = {0xB000B0, 0x009000};
const int DashOn = 4;
const int DashOff = 3;
// The names the readout gives the cursors of each kind.
const char16_t* const CursorNames[2] = {u"t", u"U"};

// The number of the cursor of kind nearest to place among those placed, -1
// if none is.
int NearestPlaced(int32_t kind, int place) {
    int nearest = -1;
    for (int i = 0; i < CursorPairs; ++i)
        if (Cursors.Placed[kind - 1][i] == 1 &&
            (nearest < 0 || std::abs(Cursors.At[kind - 1][i] - place) <
                                std::abs(Cursors.At[kind - 1][nearest] - place)))
            nearest = i;
    return nearest;
}

int FirstUnplaced(int32_t kind) {
    for (int i = 0; i < CursorPairs; ++i)
        if (Cursors.Placed[kind - 1][i] == 0)
            return i;
    return -1;
}

void Changed() {
    RecomputeReadout();
    RefreshView(PlotView);
}

// A time cursor's column read as a time from the trigger's column.
double CursorSeconds(int column, double rate) {
    return (column - PreTriggerColumns()) / rate;
}

// The voltage of the sample v.
double SampleVolts(int v, double volts) {
    return v * volts / 256;
}

// The trace's voltage at a column of the sweep shown.
Text TraceVoltsAt(int column, double volts) {
    if (column < 0 || column >= Trigger.ShownCount ||
        static_cast<size_t>(column) >= Trigger.ShownSamples.size())
        return u"\u2013";
    return VoltsText(SampleVolts(Trigger.ShownSamples[static_cast<size_t>(column)], volts));
}

} // namespace

void ClearCursors() {
    const int32_t placing = Cursors.Placing;
    Cursors = CursorState();
    Cursors.Placing = placing;
    Changed();
}

bool AnyCursorPlaced() {
    for (const auto& kind : Cursors.Placed)
        for (int32_t placed : kind)
            if (placed == 1)
                return true;
    return false;
}

bool PressCursor(int x, int y) {
    const int32_t kind = Cursors.Placing;
    if (kind != CursorTime && kind != CursorLevel)
        return false;
    const int place = kind == CursorTime ? x : y;
    int cursor = NearestPlaced(kind, place);
    if (cursor < 0 || std::abs(Cursors.At[kind - 1][cursor] - place) > CursorGrab) {
        const int unplaced = FirstUnplaced(kind);
        if (unplaced >= 0)
            cursor = unplaced;
        Cursors.Placed[kind - 1][cursor] = 1;
        Cursors.At[kind - 1][cursor] = place;
    }
    Cursors.HeldKind = kind;
    Cursors.Held = cursor;
    Changed();
    return true;
}

bool DragCursor(int x, int y) {
    const int32_t kind = Cursors.HeldKind;
    if (kind != CursorTime && kind != CursorLevel)
        return false;
    const int place = kind == CursorTime ? x : y;
    if (Cursors.At[kind - 1][Cursors.Held] != place) {
        Cursors.At[kind - 1][Cursors.Held] = place;
        Changed();
    }
    return true;
}

void ReleaseCursor() {
    Cursors.HeldKind = CursorNone;
}

void PaintCursors(Picture& shown) {
    for (int kind = 0; kind < 2; ++kind)
        for (int i = 0; i < CursorPairs; ++i) {
            if (Cursors.Placed[kind][i] != 1)
                continue;
            const int at = Cursors.At[kind][i];
            const int length = kind == 0 ? shown.height : shown.width;
            for (int start = 0; start < length; start += DashOn + DashOff)
                if (kind == 0)
                    PaintBox(shown, at, start, 1, DashOn, CursorColours[kind]);
                else
                    PaintBox(shown, start, at, DashOn, 1, CursorColours[kind]);
        }
}

std::vector<Text> CursorLines(double rate, double volts) {
    std::vector<Text> lines;
    const bool timed = rate > 0;
    for (int kind = 0; kind < 2; ++kind) {
        const int32_t* placed = Cursors.Placed[kind];
        const int32_t* at = Cursors.At[kind];
        for (int i = 0; i < CursorPairs; ++i) {
            if (placed[i] != 1)
                continue;
            const Text name = CursorNames[kind] + IntText(i + 1) + u" = ";
            if (kind == 0)
                lines.push_back(name +
                                (timed ? SecondsText(CursorSeconds(at[i], rate)) : u"\u2013") +
                                u" \u00B7 " + TraceVoltsAt(at[i], volts));
            else
                lines.push_back(name + VoltsText(SampleVolts(255 - at[i], volts)));
        }
        if (placed[0] != 1 || placed[1] != 1)
            continue;
        const int apart = std::abs(at[1] - at[0]);
        if (kind == 0) {
            const double seconds = apart / rate;
            lines.push_back(u"\u0394t = " + (timed ? SecondsText(seconds) : u"\u2013") +
                            u" \u00B7 1/\u0394t = " +
                            (timed && apart > 0 ? HertzText(1 / seconds) : u"\u2013"));
        } else {
            lines.push_back(u"\u0394U = " + VoltsText(SampleVolts(apart, volts)));
        }
    }
    return lines;
}

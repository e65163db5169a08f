// The cursors on the picture: two time cursors (vertical lines at columns)
// and two level cursors (horizontal lines at rows), placed and moved with the
// left mouse button while the menu has chosen what it places, drawn by the
// view's overlay; the readout (plot/readout.h) shows their values. All off
// until the first is placed.
#pragma once

#include "app/toolkit/toolkit.h"

#include <cstdint>
#include <vector>

// What the left button places on the picture.
const int32_t CursorNone = 0;
const int32_t CursorTime = 1;
const int32_t CursorLevel = 2;
// Cursors of each kind.
const int CursorPairs = 2;
// Columns or rows from a placed cursor that still grab it.
const int CursorGrab = 6;

struct CursorState {
    int32_t Placing = CursorNone;
    // [kind - 1][cursor]: 1 once placed; its column (time) or row (level).
    int32_t Placed[2][CursorPairs] = {{0, 0}, {0, 0}};
    int32_t At[2][CursorPairs] = {{0, 0}, {0, 0}};
    // The cursor moved by the button held: its kind (CursorNone: none) and
    // number.
    int32_t HeldKind = CursorNone;
    int32_t Held = 0;
};

extern CursorState Cursors;

// Takes every cursor away (what the button places stays).
void ClearCursors();
bool AnyCursorPlaced();
// A press at (x, y) of the picture: places the next unplaced cursor of the
// kind chosen there, or grabs the placed one within CursorGrab, or else moves
// the nearer one there; false when no kind is chosen.
bool PressCursor(int x, int y);
// The mouse moved with the button down: the grabbed cursor follows; false
// when none is grabbed.
bool DragCursor(int x, int y);
void ReleaseCursor();
// Paints the placed cursors; the overlay's compose calls it.
void PaintCursors(Picture& shown);
// The readout's lines of the placed cursors: each one's time (from the
// trigger's column, at rate values a second) and the trace's voltage there,
// each level cursor's voltage, and between the two of a kind Δt, 1/Δt and ΔU.
// A sample v stands for v * volts / 256 volts.
std::vector<Text> CursorLines(double rate, double volts);

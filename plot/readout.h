// The readout over the picture: the measurements of the oscilloscope mode
// (plot/measure.h), the rate they are based on and the line's health while
// Settings.Measure is 1, and the cursors' values (plot/cursors.h) once one
// is placed, in a light box in the top right corner, drawn by the view's
// overlay. Its texts are computed at most every ReadoutInterval ms and kept
// for the paints between.
#pragma once

#include "app/toolkit/toolkit.h"
#include "plot/measure.h"

#include <cstdint>
#include <vector>

// Milliseconds between two computations of the measured values' texts.
const uint32_t ReadoutInterval = 250;
// More new framing errors than this within FramingWindow ms: the baud rate is
// probably wrong.
const int64_t FramingWarningCount = 3;
const uint32_t FramingWindow = 1000;
// The gap between the box's right edge and the picture's: the level marker
// (plot/overlay.h) stays in sight beside it.
const int ReadoutRightGap = 16;
const int ReadoutTop = 8;

// The line's health as the readout shows it.
struct LineHealth {
    bool Counted = false; // false: the driver keeps no counts
    int64_t Framing = 0, Parity = 0, Overrun = 0;
    bool RateWarning = false; // framing errors are climbing
};

struct ReadoutState {
    // The values the texts were last computed from, and when.
    Readings Measured;
    LineHealth Health;
    uint32_t ComputedAt = 0;
    bool Computed = false;
    // The framing errors at the start of the current window, and when it
    // began.
    int64_t WindowFraming = 0;
    uint32_t WindowStart = 0;
    // The lines shown.
    std::vector<Text> Lines;
};

extern ReadoutState Readout;

// A number with the given decimals and a decimal comma: the viewer's own
// texts write every number so.
Text DecimalText(double value, int decimals);
// A number as a user writes it: digits with at most one decimal comma or
// point; false for anything else (blanks, signs and exponents too). The
// command line and the menu read numbers with it.
bool DecimalValue(const Text& text, double* value);
// A time in s, ms or µs, or a frequency in Hz or kHz, with four significant
// digits: "4,000 ms", "250,0 Hz".
Text SecondsText(double seconds);
Text HertzText(double hertz);
// Volts with two decimals: "3,91 V".
Text VoltsText(double volts);

// The lines of the measurements and the line's health.
std::vector<Text> MeasurementLines(const Readings& readings, const LineHealth& health);

// Forgets the texts and the framing errors seen (start-up).
void ResetReadout();
// Every pass: reads the measurements and the line's health again once
// ReadoutInterval has passed, or at once when the settings changed, and asks
// the view to paint again when the lines changed.
void UpdateReadout(bool settingsChanged);
// The lines again at once from the values last read: the cursors moved or a
// setting changed.
void RecomputeReadout();
// Paints the box with the lines, if there are any; the overlay's compose
// calls it.
void PaintReadout(Picture& shown);

// The settings beyond the window's controls, in one record of their own: the
// trigger's edge, mode, position and noise rejection, and the view's
// afterglow. Their start values are the behaviour of the controls alone, so a
// program that never changes them (the Windows program) runs as before; the
// Linux viewer offers them in the picture's menu and on its command line.
// Each setting has its names: the command line's value, which is also how
// it is remembered, and the menu's label.
#pragma once

#include "app/toolkit/toolkit.h"

#include <cstdint>

// Where a sweep starts.
const int32_t EdgeExact = 0;   // a sample equal to the threshold, the next one larger
const int32_t EdgeRising = 1;  // the previous sample below the threshold, this one at or above
const int32_t EdgeFalling = 2; // the previous sample above the threshold, this one at or below
const int EdgeCount = 3;

// When a sweep starts without a trigger.
const int32_t TriggerNormal = 0; // never: the picture waits
const int32_t TriggerAuto = 1;   // after AutoWait ms without a trigger
const int32_t TriggerSingle = 2; // one triggered sweep, then held with the pause toggle down
const int TriggerModeCount = 3;

// The sweeps the view shows fading out over each other.
const int32_t AfterglowOff = 0;
const int32_t AfterglowShort = 1;
const int32_t AfterglowLong = 2;
const int32_t AfterglowEndless = 3;
const int AfterglowCount = 4;

// The trigger positions offered: the share of the width, in percent, that
// shows the samples before the trigger.
const int PositionCount = 5;
extern const int32_t Positions[PositionCount]; // 0, 10, 25, 50, 75

const int32_t HighestHysteresis = 64;
// The noise rejection the crossing edges start with: a step or two of an
// analog-to-digital converter's flicker does not fire them again.
const int32_t DefaultHysteresis = 3;

// The reference voltage of an Arduino Uno's converter, and the highest one
// taken (from the command line, the menu and the remembered file alike).
const double DefaultReferenceVolts = 5.0;
const double HighestReferenceVolts = 30;
// The highest sample rate a board may be declared to have, in values a
// second: a line of 1 000 000 000 baud, the virtual board's fastest.
const double HighestDeclaredRate = 100000000;
// Whether a value is taken as the reference voltage: above 0, at most
// HighestReferenceVolts.
inline bool TakenAsReferenceVolts(double volts) {
    return volts > 0 && volts <= HighestReferenceVolts;
}

struct SettingsRecord {
    int32_t Edge = EdgeExact;
    int32_t TriggerMode = TriggerNormal;
    int32_t Position = 0;                   // percent, one of Positions
    int32_t Hysteresis = DefaultHysteresis; // sample steps, 0 to HighestHysteresis
    int32_t Afterglow = AfterglowOff;
    // Measuring: 1 while the readout shows over the picture.
    int32_t Measure = 0;
    // A sample v stands for v * ReferenceVolts / 256 volts: the board sends
    // the upper 8 bits of its conversion against this reference.
    double ReferenceVolts = DefaultReferenceVolts;
    // The values a second the board samples at, as the user declares it;
    // 0: the rate the figures measure.
    double DeclaredRate = 0;
};

extern SettingsRecord Settings;

// The names of each setting's values, indexed by the value: the command
// line's (lower case) and the menu's.
extern const char16_t* const EdgeNames[EdgeCount];                // genau, steigend, fallend
extern const char16_t* const EdgeLabels[EdgeCount];               // Genau, Steigend, Fallend
extern const char16_t* const TriggerModeNames[TriggerModeCount];  // normal, auto, einzeln
extern const char16_t* const TriggerModeLabels[TriggerModeCount]; // Normal, Auto, Einzeln
extern const char16_t* const AfterglowNames[AfterglowCount];      // aus, kurz, lang, unendlich
extern const char16_t* const AfterglowLabels[AfterglowCount];     // Aus, Kurz, Lang, Unendlich

// The value whose name is text, letter case ignored, or -1.
int32_t SettingNamed(const char16_t* const* names, int count, const Text& text);

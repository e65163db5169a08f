// Measuring what the oscilloscope mode shows: the levels of the sweep on
// screen (minimum, maximum, peak to peak, mean, RMS) and, like a scope's
// frequency counter, the frequency, period and duty cycle of the stream
// itself, so that a signal slower than one sweep is measured too. Volts
// follow the reference voltage of the settings record, times the sample
// rate: the one the user declares, else the one measured here (the values a
// second, as the figures count them).
#pragma once

#include <cstdint>

struct Readings {
    // The sweep on screen, in volts; false before the first sweep.
    bool Levels = false;
    double Minimum = 0, Maximum = 0, PeakToPeak = 0, Mean = 0, Rms = 0;
    // From the stream; false where there is no signal or no whole period yet.
    bool Frequency = false;
    double Hertz = 0, PeriodSeconds = 0, DutyPercent = 0;
    // The sample rate the times are based on, and whether it is declared.
    double Rate = 0;
    bool RateDeclared = false;
};

// Forgets what was measured (start-up, a new link).
void ResetMeasuring();
// Every byte of the stream in "Oszilloskop", in order, with the time it was
// read (TickCount).
void MeasureSamples(const uint8_t* samples, uint32_t count, uint32_t now);
// What there is to read now.
Readings CurrentReadings();

// Whether the stream is to be measured: while the readout shows
// (Settings.Measure) or the measurements are logged. Without it the
// oscilloscope mode feeds nothing but the count of the rate, and measuring
// costs next to nothing.
bool MeasuringWanted();
// The log asks for the measurements while it runs (true) or no more (false).
void SetMeasuringForLog(bool on);
// Counts a chunk of count samples read at now for the stream's rate: every
// chunk of the oscilloscope mode is counted, measured or not (MeasureSamples
// counts its own), so that the cursors and a recording know the rate.
void CountStreamRate(uint32_t count, uint32_t now);
// The rate in use: the declared one, else the one measured (0 before any).
double RateInUse();

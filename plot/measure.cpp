// The measurements. The levels are read from the sweep on screen whenever
// they are asked for. The frequency counter follows the stream sample by
// sample, in constant work per sample and without allocating:
// - the middle level is the midpoint between the minimum and the maximum of
//   the last stretch of the stream (a second at first, then each gate);
// - a Schmitt trigger around it, its band a fraction of the peak to peak,
//   decides when the signal is high or low, so noise does not cross twice;
// - each crossing is placed between samples: a straight line is fitted to
//   the samples of the passage through the band and cut with the middle
//   level (two samples for a jump: plain interpolation);
// - a gate counts whole periods from one rising crossing to another until it
//   spans a second and at least two periods; its periods and the time above
//   the middle within them give the reading.
// Times are counted in samples and turned into seconds by the sample rate.
#include "plot/measure.h"

#include "app/settings.h"
#include "plot/trigger.h"

#include <algorithm>
#include <cmath>

namespace {

// The rate is counted over windows of at least this many milliseconds.
const uint32_t RateWindow = 1000;
// A gap without samples this long starts a new window.
const uint32_t RateGap = 1000;
// A peak to peak below this many steps is a flat line: no signal.
const int32_t LeastSwing = 2;
// The half-width of the Schmitt trigger's band, as shares of the peak to
// peak: at least a fifth, at most two fifths (the band stays inside the
// swing). A fifth of peak to peak is 40 % of the amplitude; noise of ±n steps
// on an amplitude A widens the peak to peak to 2 (A + n), so the band's
// half-width 0.4 (A + n) is above n (no second crossing) while n < 2/3 A, and
// every edge still reaches it while n < 0.43 A: ±3 steps on an amplitude of
// 10 (band ±5.2) and ±4 steps alike. Settings.Hysteresis widens it further.
const double BandShare = 0.2;
const double WidestBandShare = 0.4;
// Seconds of stream the first middle level is taken from, and the least
// span of a gate.
const double StretchSeconds = 1.0;
// No crossing for a second plus two periods is no signal; with no period
// known yet, for this many seconds.
const double SilentSeconds = 1.0;
const double SilentSecondsUnknown = 5.0;

const int32_t StateUnknown = 0;
const int32_t StateLow = 1;
const int32_t StateHigh = 2;

// The samples of one passage through the band, for the straight line fitted
// to them: time t counted from the passage's first sample.
struct Passage {
    int64_t Start = 0;
    double Count = 0, SumT = 0, SumTT = 0, SumV = 0, SumTV = 0;
};

struct MeasureState {
    // The rate: samples counted since RateTimer, in windows of RateWindow.
    bool RateStarted = false;
    uint32_t RateTimer = 0;
    uint32_t LastNow = 0;
    int64_t RateCount = 0;
    double MeasuredRate = 0;
    // Samples fed so far: the time base of the crossings.
    int64_t Index = 0;
    // The extremes of the stretch since the level was last taken.
    int32_t StretchMinimum = 255, StretchMaximum = 0;
    // The middle level and the band's edges: high from HighAt, low up to
    // LowAt.
    bool LevelKnown = false;
    double Level = 0;
    int32_t HighAt = 0, LowAt = 0;
    int32_t State = StateUnknown;
    int32_t Previous = 0;
    Passage Run;
    // The gate: whole periods since the rising crossing at GateStart.
    bool GateOpen = false;
    double GateStart = 0;
    int64_t Periods = 0;
    double HighSum = 0;
    double LastRise = 0, LastFall = 0;
    bool FallSeen = false;
    // The sample of the last rising crossing or new level; the last period.
    int64_t LastActivity = 0;
    double LastPeriod = 0;
    // The last gate's result, in samples and percent.
    bool Published = false;
    double PeriodSamples = 0, Duty = 0;
};

MeasureState Measure;
bool LogMeasuring = false;

void StartPassage(int32_t v) {
    Passage& run = Measure.Run;
    run.Start = Measure.Index;
    run.Count = 1;
    run.SumT = 0;
    run.SumTT = 0;
    run.SumV = v;
    run.SumTV = 0;
}

void AddToPassage(int32_t v) {
    Passage& run = Measure.Run;
    const double t = static_cast<double>(Measure.Index - run.Start);
    run.Count += 1;
    run.SumT += t;
    run.SumTT += t * t;
    run.SumV += v;
    run.SumTV += t * v;
}

// Where the passage that ends with sample v crossed the middle level, in
// samples: on the line fitted to its samples, or between the last two if
// that line does not rise (or fall) through the level within the passage.
double CrossingTime(int32_t v) {
    const Passage& run = Measure.Run;
    const double last = static_cast<double>(Measure.Index - run.Start);
    const double spread = run.Count * run.SumTT - run.SumT * run.SumT;
    if (run.Count > 2 && spread > 0) {
        const double slope = (run.Count * run.SumTV - run.SumT * run.SumV) / spread;
        const double offset = (run.SumV - slope * run.SumT) / run.Count;
        if (slope != 0) {
            const double t = (Measure.Level - offset) / slope;
            const bool rising = Measure.State == StateLow;
            if ((rising ? slope > 0 : slope < 0) && t >= 0 && t <= last)
                return static_cast<double>(run.Start) + t;
        }
    }
    const double step = v - Measure.Previous;
    const double share = step != 0 ? (Measure.Level - Measure.Previous) / step : 0.5;
    return static_cast<double>(Measure.Index - 1) + std::min(1.0, std::max(0.0, share));
}

// The middle level and the band from the stretch's extremes; a new stretch
// begins. True if they changed.
bool TakeLevel() {
    const int32_t low = Measure.StretchMinimum, high = Measure.StretchMaximum;
    Measure.StretchMinimum = 255;
    Measure.StretchMaximum = 0;
    Measure.LastActivity = Measure.Index;
    const int32_t swing = high - low;
    if (swing < LeastSwing) {
        const bool changed = Measure.LevelKnown;
        Measure.LevelKnown = false;
        Measure.State = StateUnknown;
        return changed;
    }
    const double level = (low + high) / 2.0;
    const double band =
        std::min(std::max<double>(Settings.Hysteresis, BandShare * swing), WidestBandShare * swing);
    const int32_t highAt = static_cast<int32_t>(std::ceil(level + band));
    const int32_t lowAt = static_cast<int32_t>(std::floor(level - band));
    const bool changed = !Measure.LevelKnown || level != Measure.Level ||
                         highAt != Measure.HighAt || lowAt != Measure.LowAt;
    if (changed) {
        Measure.LevelKnown = true;
        Measure.Level = level;
        Measure.HighAt = highAt;
        Measure.LowAt = lowAt;
        Measure.State = StateUnknown;
    }
    return changed;
}

// A rising crossing at time t: a whole period ends, and the gate closes once
// it spans a second and two periods.
void Rise(double t) {
    Measure.LastActivity = Measure.Index;
    if (!Measure.GateOpen) {
        Measure.GateOpen = true;
        Measure.GateStart = t;
        Measure.Periods = 0;
        Measure.HighSum = 0;
    } else {
        if (Measure.FallSeen)
            Measure.HighSum += Measure.LastFall - Measure.LastRise;
        Measure.Periods += 1;
        Measure.LastPeriod = t - Measure.LastRise;
        const double span = t - Measure.GateStart;
        const double rate = RateInUse();
        if (Measure.Periods >= 2 && rate > 0 && span >= StretchSeconds * rate) {
            Measure.Published = true;
            Measure.PeriodSamples = span / static_cast<double>(Measure.Periods);
            Measure.Duty = 100.0 * Measure.HighSum / span;
            // The next gate starts here, unless the level moved: then at
            // the next crossing of the new one.
            Measure.GateStart = t;
            Measure.Periods = 0;
            Measure.HighSum = 0;
            if (TakeLevel())
                Measure.GateOpen = false;
        }
    }
    Measure.LastRise = t;
    Measure.FallSeen = false;
}

// One sample through the Schmitt trigger.
void Follow(int32_t v) {
    if (Measure.State == StateLow) {
        if (v <= Measure.LowAt)
            StartPassage(v);
        else
            AddToPassage(v);
        if (v >= Measure.HighAt) {
            const double t = CrossingTime(v);
            Measure.State = StateHigh;
            StartPassage(v);
            Rise(t);
        }
    } else if (Measure.State == StateHigh) {
        if (v >= Measure.HighAt)
            StartPassage(v);
        else
            AddToPassage(v);
        if (v <= Measure.LowAt) {
            Measure.LastFall = CrossingTime(v);
            Measure.FallSeen = true;
            Measure.State = StateLow;
            StartPassage(v);
        }
    } else if (v <= Measure.LowAt) {
        Measure.State = StateLow;
        StartPassage(v);
    } else if (v >= Measure.HighAt) {
        Measure.State = StateHigh;
        StartPassage(v);
    }
}

// After a chunk: the first level once a second of stream is seen; no signal
// once no crossing came for too long, the level then taken anew.
void CheckStretch() {
    const double rate = RateInUse();
    if (rate <= 0)
        return;
    const double since = static_cast<double>(Measure.Index - Measure.LastActivity);
    if (!Measure.LevelKnown) {
        if (since >= StretchSeconds * rate)
            TakeLevel();
        return;
    }
    const double silent = Measure.LastPeriod > 0 ? SilentSeconds * rate + 2 * Measure.LastPeriod
                                                 : SilentSecondsUnknown * rate;
    if (since < silent)
        return;
    Measure.Published = false;
    Measure.GateOpen = false;
    Measure.LastPeriod = 0;
    TakeLevel();
}

} // namespace

void CountStreamRate(uint32_t count, uint32_t now) {
    if (!Measure.RateStarted || now - Measure.LastNow > RateGap) {
        // The samples of this chunk came before the window begins.
        Measure.RateStarted = true;
        Measure.RateTimer = now;
        Measure.RateCount = 0;
    } else {
        Measure.RateCount += count;
        const uint32_t elapsed = now - Measure.RateTimer;
        if (elapsed >= RateWindow) {
            Measure.MeasuredRate = static_cast<double>(Measure.RateCount) * 1000.0 / elapsed;
            Measure.RateTimer = now;
            Measure.RateCount = 0;
        }
    }
    Measure.LastNow = now;
}

double RateInUse() {
    return Settings.DeclaredRate > 0 ? Settings.DeclaredRate : Measure.MeasuredRate;
}

void ResetMeasuring() {
    Measure = MeasureState();
}

bool MeasuringWanted() {
    return Settings.Measure == 1 || LogMeasuring;
}

void SetMeasuringForLog(bool on) {
    LogMeasuring = on;
}

void MeasureSamples(const uint8_t* samples, uint32_t count, uint32_t now) {
    CountStreamRate(count, now);
    for (uint32_t p = 0; p < count; ++p) {
        const int32_t v = samples[p];
        if (v < Measure.StretchMinimum)
            Measure.StretchMinimum = v;
        if (v > Measure.StretchMaximum)
            Measure.StretchMaximum = v;
        if (Measure.LevelKnown)
            Follow(v);
        Measure.Previous = v;
        ++Measure.Index;
    }
    CheckStretch();
}

Readings CurrentReadings() {
    Readings readings;
    const double volts = Settings.ReferenceVolts / 256.0;
    const int32_t count =
        std::min<int32_t>(Trigger.ShownCount, static_cast<int32_t>(Trigger.ShownSamples.size()));
    if (count > 0) {
        int32_t low = 255, high = 0;
        int64_t sum = 0, squares = 0;
        for (int32_t i = 0; i < count; ++i) {
            const int32_t v = Trigger.ShownSamples[static_cast<size_t>(i)];
            low = std::min(low, v);
            high = std::max(high, v);
            sum += v;
            squares += v * v;
        }
        readings.Levels = true;
        readings.Minimum = low * volts;
        readings.Maximum = high * volts;
        readings.PeakToPeak = (high - low) * volts;
        readings.Mean = static_cast<double>(sum) / count * volts;
        readings.Rms = std::sqrt(static_cast<double>(squares) / count) * volts;
    }
    readings.RateDeclared = Settings.DeclaredRate > 0;
    readings.Rate = RateInUse();
    if (Measure.Published && readings.Rate > 0) {
        readings.Frequency = true;
        readings.PeriodSeconds = Measure.PeriodSamples / readings.Rate;
        readings.Hertz = readings.Rate / Measure.PeriodSamples;
        readings.DutyPercent = Measure.Duty;
    }
    return readings;
}

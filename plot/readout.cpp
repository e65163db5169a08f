// The readout's texts and its box. The measured values and the line's health
// are read at most every ReadoutInterval ms; the lines are computed from the
// values last read, so that a cursor moved or a setting changed shows at
// once without reading the measurements more often.
#include "plot/readout.h"

#include "app/app.h"
#include "app/settings.h"
#include "plot/cursors.h"
#include "plot/overlay.h"
#include "serial/line_health.h"

#include <charconv>
#include <cmath>
#include <string>

ReadoutState Readout;

namespace {

const char16_t* const Missing = u"\u2013";
const char16_t* const Between = u" \u00B7 ";

// value scaled into [1, 1000) by the steps of units (each 1000 times the
// one before, the first the smallest), with four significant digits.
Text ScaledText(double value, const char16_t* const* units, int count, int base) {
    if (!std::isfinite(value))
        return Missing;
    int unit = base;
    double scaled = value;
    while (unit + 1 < count && std::fabs(scaled) >= 1000) {
        scaled /= 1000;
        ++unit;
    }
    while (unit > 0 && scaled != 0 && std::fabs(scaled) < 1) {
        scaled *= 1000;
        --unit;
    }
    // Four significant digits of the value as rounded: 999,97 shows as
    // 1,000 of the next unit, 9,9996 as 10,00.
    auto rounded = [&scaled](double decimals) {
        const double power = std::pow(10.0, decimals);
        return std::round(std::fabs(scaled) * power) / power;
    };
    if (rounded(1) >= 1000 && unit + 1 < count) {
        scaled /= 1000;
        ++unit;
    }
    const int decimals = rounded(3) < 10 ? 3 : rounded(2) < 100 ? 2 : 1;
    return DecimalText(scaled, decimals) + u" " + units[unit];
}

Text CountText(bool counted, int64_t count) {
    return counted ? IntText(count) : Text(Missing);
}

// The driver's counts, and whether framing errors are climbing: more than
// FramingWarningCount new ones in the window warn at once, and the warning
// stays until a window passes without them.
LineHealth ReadHealth(const LineHealth& before, uint32_t now) {
    LineHealth health;
    health.Counted = LineErrorCounts(&health.Framing, &health.Parity, &health.Overrun);
    if (!health.Counted) {
        Readout.WindowFraming = 0;
        Readout.WindowStart = now;
        return health;
    }
    if (!before.Counted || health.Framing < Readout.WindowFraming) {
        Readout.WindowFraming = health.Framing;
        Readout.WindowStart = now;
    }
    const bool climbing = health.Framing - Readout.WindowFraming > FramingWarningCount;
    health.RateWarning = climbing || before.RateWarning;
    if (now - Readout.WindowStart >= FramingWindow) {
        health.RateWarning = climbing;
        Readout.WindowFraming = health.Framing;
        Readout.WindowStart = now;
    }
    return health;
}

std::vector<Text> ComputeLines() {
    std::vector<Text> lines;
    if (Settings.Measure == 1)
        lines = MeasurementLines(Readout.Measured, Readout.Health);
    const std::vector<Text> cursors = CursorLines(Readout.Measured.Rate, Settings.ReferenceVolts);
    if (!lines.empty() && !cursors.empty())
        lines.push_back(Text());
    lines.insert(lines.end(), cursors.begin(), cursors.end());
    return lines;
}

void TakeLines(std::vector<Text> lines) {
    if (lines == Readout.Lines)
        return;
    Readout.Lines = std::move(lines);
    RefreshView(PlotView);
}

} // namespace

Text DecimalText(double value, int decimals) {
    Text text = FloatText(static_cast<float>(value), decimals);
    for (char16_t& c : text)
        if (c == u'.')
            c = u',';
    return text;
}

bool DecimalValue(const Text& text, double* value) {
    std::string ascii;
    bool separator = false, digits = false;
    for (char16_t c : text) {
        if (c >= u'0' && c <= u'9') {
            digits = true;
            ascii += static_cast<char>(c);
        } else if ((c == u',' || c == u'.') && !separator) {
            separator = true;
            ascii += '.';
        } else {
            return false;
        }
    }
    // Read exactly: the double nearest to the decimal number.
    return digits &&
           std::from_chars(ascii.data(), ascii.data() + ascii.size(), *value).ec == std::errc();
}

Text SecondsText(double seconds) {
    static const char16_t* const units[] = {u"µs", u"ms", u"s"};
    return ScaledText(seconds * 1e6, units, 3, 0);
}

Text HertzText(double hertz) {
    static const char16_t* const units[] = {u"Hz", u"kHz", u"MHz"};
    return ScaledText(hertz, units, 3, 0);
}

Text VoltsText(double volts) {
    return std::isfinite(volts) ? DecimalText(volts, 2) + u" V" : Text(Missing);
}

std::vector<Text> MeasurementLines(const Readings& readings, const LineHealth& health) {
    std::vector<Text> lines;
    const bool f = readings.Frequency;
    const bool v = readings.Levels;
    lines.push_back(u"f = " + (f ? HertzText(readings.Hertz) : Missing));
    lines.push_back(u"T = " + (f ? SecondsText(readings.PeriodSeconds) : Missing));
    lines.push_back(u"Tastgrad " + (f ? DecimalText(readings.DutyPercent, 1) + u" %" : Missing));
    lines.push_back(u"Uss = " + (v ? VoltsText(readings.PeakToPeak) : Missing));
    lines.push_back(u"Min " + (v ? VoltsText(readings.Minimum) : Missing) + Between + u"Max " +
                    (v ? VoltsText(readings.Maximum) : Missing));
    lines.push_back(u"Mittel " + (v ? VoltsText(readings.Mean) : Missing) + Between + u"Eff " +
                    (v ? VoltsText(readings.Rms) : Missing));
    if (readings.Rate > 0)
        lines.push_back(u"Rate " + IntText(std::llround(readings.Rate)) + u" Werte/s " +
                        (readings.RateDeclared ? u"angegeben" : u"gemessen"));
    else
        lines.push_back(u"Rate " + Text(Missing));
    if (health.Counted)
        lines.push_back(u"Rahmenfehler " + CountText(true, health.Framing) + Between + u"Parität " +
                        CountText(true, health.Parity) + Between + u"Überlauf " +
                        CountText(true, health.Overrun));
    else
        lines.push_back(u"Leitungsfehler: " + Text(Missing));
    if (health.RateWarning)
        lines.push_back(u"Baudrate falsch?");
    return lines;
}

void ResetReadout() {
    Readout = ReadoutState();
}

void UpdateReadout(bool settingsChanged) {
    const uint32_t now = TickCount();
    if (!settingsChanged && Readout.Computed && now - Readout.ComputedAt < ReadoutInterval)
        return;
    Readout.Computed = true;
    Readout.ComputedAt = now;
    Readout.Measured = CurrentReadings();
    // The driver's counts are asked for only while the readout shows them;
    // shown again, it starts a new window.
    Readout.Health = Settings.Measure == 1 ? ReadHealth(Readout.Health, now) : LineHealth();
    TakeLines(ComputeLines());
}

void RecomputeReadout() {
    TakeLines(ComputeLines());
}

void PaintReadout(Picture& shown) {
    if (Readout.Lines.empty())
        return;
    const int width = TextBoxWidth(Readout.Lines);
    PaintTextBox(shown, shown.width - ReadoutRightGap - width, ReadoutTop, Readout.Lines);
}

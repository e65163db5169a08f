// The measurements' log: opened for appending, a line once a second while
// connected, each line flushed so that a script reading the file sees it at
// once.
#include "app/measure_log.h"

#include "app/app.h"
#include "app/files.h"
#include "serial/line_health.h"

#include <cerrno>
#include <charconv>
#include <cstdio>
#include <filesystem>

const char* const MeasureLogHeader =
    "time,frequency_hz,period_s,duty_percent,vpp_v,min_v,max_v,mean_v,rms_v,framing_errors,"
    "parity_errors,overrun_errors";

namespace {

// Milliseconds between two lines.
const uint32_t LogInterval = 1000;

struct MeasureLogState {
    std::FILE* File = nullptr;
    Text Path;
    // TickCount at the last line (or when the link opened).
    uint32_t Timer = 0;
    // What the last pass saw: the link open, measuring wanted.
    int32_t WasConnected = 0;
    bool WasWanted = false;
};

MeasureLogState MeasureLog;

// Writes a line and its newline and flushes it; the error number if that
// failed, else 0.
int WriteLine(const std::string& line) {
    errno = 0;
    if (std::fputs(line.c_str(), MeasureLog.File) == EOF ||
        std::fputc('\n', MeasureLog.File) == EOF || std::fflush(MeasureLog.File) == EOF)
        return errno != 0 ? errno : EIO;
    return 0;
}

// A field: the value with the decimals given, or nothing where there is no
// reading.
void AppendField(std::string& line, bool known, double value, int decimals) {
    line += ',';
    char digits[64];
    const std::to_chars_result written =
        std::to_chars(digits, digits + sizeof digits, value, std::chars_format::fixed, decimals);
    if (known && written.ec == std::errc())
        line.append(digits, written.ptr);
}

void AppendCount(std::string& line, bool known, int64_t count) {
    line += ',';
    if (known)
        line += std::to_string(count);
}

// The line errors of the link, where the serial side counts them.
LoggedLineErrors ReadLineCounts() {
    LoggedLineErrors counts;
    counts.Known = LineErrorCounts(&counts.Framing, &counts.Parity, &counts.Overrun);
    return counts;
}

// A write failed: the log stops, the viewer goes on.
void StopAfterFailure(int error) {
    const Text path = MeasureLog.Path;
    CloseMeasureLog();
    ShowMessage(u"Messprotokoll", u"Das Messprotokoll " + Text(u"„") + path + u"“" +
                                      u" lässt sich nicht weiterschreiben: " +
                                      FileProblemText(error) +
                                      u"\nEs wird nicht mehr fortgeschrieben; alles andere "
                                      u"läuft weiter.");
}

} // namespace

bool OpenMeasureLog(const Text& path, Text* problem) {
    CloseMeasureLog();
    const std::string name = Utf8FromText(path);
    errno = 0;
    std::FILE* file = std::fopen(name.c_str(), "a");
    if (file == nullptr) {
        *problem = FileProblemText(errno != 0 ? errno : EACCES);
        return false;
    }
    MeasureLog.File = file;
    MeasureLog.Path = path;
    // A new file, or an empty one, starts with the header; a device or a
    // file with lines already does not.
    std::error_code error;
    const std::filesystem::path where(name);
    if (std::filesystem::is_regular_file(where, error) &&
        std::filesystem::file_size(where, error) == 0 && !error) {
        const int failed = WriteLine(MeasureLogHeader);
        if (failed != 0) {
            CloseMeasureLog();
            *problem = FileProblemText(failed);
            return false;
        }
    }
    SetMeasuringForLog(true);
    return true;
}

void CloseMeasureLog() {
    if (MeasureLog.File != nullptr)
        std::fclose(MeasureLog.File);
    MeasureLog.File = nullptr;
    MeasureLog.Path.clear();
    SetMeasuringForLog(false);
}

bool MeasureLogOpen() {
    return MeasureLog.File != nullptr;
}

void MeasurePass() {
    const bool wanted = MeasuringWanted();
    const bool opened = App.Connected == 1 && MeasureLog.WasConnected != 1;
    if ((wanted && !MeasureLog.WasWanted) || opened)
        ResetMeasuring();
    MeasureLog.WasWanted = wanted;
    MeasureLog.WasConnected = App.Connected;
    if (MeasureLog.File == nullptr || App.Connected != 1)
        return;
    const uint32_t now = TickCount();
    if (opened) {
        MeasureLog.Timer = now;
        return;
    }
    if (now - MeasureLog.Timer < LogInterval)
        return;
    MeasureLog.Timer = now;
    const int failed =
        WriteLine(MeasureLogLine(std::time(nullptr), CurrentReadings(), ReadLineCounts()));
    if (failed != 0)
        StopAfterFailure(failed);
}

std::string LocalTimeText(std::time_t when) {
    const std::tm local = *std::localtime(&when);
    const std::tm utc = *std::gmtime(&when);
    // Local time minus UTC; the calendar days differ by one at most.
    int days = local.tm_yday - utc.tm_yday;
    if (local.tm_year != utc.tm_year)
        days = local.tm_year > utc.tm_year ? 1 : -1;
    const long seconds = days * 86400L + (local.tm_hour - utc.tm_hour) * 3600L +
                         (local.tm_min - utc.tm_min) * 60L + (local.tm_sec - utc.tm_sec);
    const long minutes = (seconds < 0 ? -seconds : seconds) / 60;
    char text[40];
    const size_t length = std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%S", &local);
    std::snprintf(text + length, sizeof text - length, "%c%02ld:%02ld", seconds < 0 ? '-' : '+',
                  minutes / 60, minutes % 60);
    return text;
}

std::string MeasureLogLine(std::time_t when, const Readings& readings,
                           const LoggedLineErrors& counts) {
    std::string line = LocalTimeText(when);
    AppendField(line, readings.Frequency, readings.Hertz, 4);
    AppendField(line, readings.Frequency, readings.PeriodSeconds, 9);
    AppendField(line, readings.Frequency, readings.DutyPercent, 2);
    AppendField(line, readings.Levels, readings.PeakToPeak, 5);
    AppendField(line, readings.Levels, readings.Minimum, 5);
    AppendField(line, readings.Levels, readings.Maximum, 5);
    AppendField(line, readings.Levels, readings.Mean, 5);
    AppendField(line, readings.Levels, readings.Rms, 5);
    AppendCount(line, counts.Known, counts.Framing);
    AppendCount(line, counts.Known, counts.Parity);
    AppendCount(line, counts.Known, counts.Overrun);
    return line;
}

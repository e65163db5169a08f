// The measurements' log: a CSV file that gets, once a second while the link
// is open, one line with the time and every measurement, for scripts and
// spreadsheets. It is opened before the window opens, so a file that cannot
// be written is refused at once; a write that fails later closes the log
// with a message box, and the viewer goes on.
#pragma once

#include "app/toolkit/toolkit.h"
#include "plot/measure.h"

#include <cstdint>
#include <ctime>
#include <string>

// The first line of a new log.
extern const char* const MeasureLogHeader;

// The line errors counted on the link, where they are known.
struct LoggedLineErrors {
    bool Known = false;
    int64_t Framing = 0, Parity = 0, Overrun = 0;
};

// Opens the log at path for appending, a new (or empty) file with the header
// line first, and asks for the measurements while it runs. False, with the
// reason in German, if the file cannot be written.
bool OpenMeasureLog(const Text& path, Text* problem);
// Closes the log, if open.
void CloseMeasureLog();
// Whether the log runs.
bool MeasureLogOpen();

// Once a pass of the viewer: measuring starts afresh when it is turned on
// and when a link opens; while connected, the log gets its line once a
// second.
void MeasurePass();

// The local time as ISO 8601 with the offset from UTC:
// "2026-12-13T03:53:03+01:00".
std::string LocalTimeText(std::time_t when);
// A line of the log, without its newline: the time, the readings (empty
// fields where the readout shows "–") and the line errors.
std::string MeasureLogLine(std::time_t when, const Readings& readings,
                           const LoggedLineErrors& counts);

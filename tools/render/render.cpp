// kurvomat-render's steps: its command line, the playback with the clock
// moved in steps, and the measurements as lines.
#include "tools/render/render.h"

#include "app/app.h"
#include "app/settings.h"
#include "app/snapshot.h"
#include "app/toolkit/memory.h"
#include "app/version.h"
#include "app/viewer.h"
#include "plot/measure.h"
#include "serial/playback.h"
#include "serial/port.h"

#include <cstdio>

namespace {

// Both the refusals and the help start with this usage line, so the two always show the same call.
const char16_t* const RenderUsage =
    u"Aufruf: kurvomat-render DATEI --png BILD.png [--measure] [Optionen von kurvomat]\n";

// The clock's start, as the tests start theirs.
const uint32_t StartTick = 1000;

// Builds a line with Action RefuseCommandLine; main prints its Answer to standard error and exits
// with RefusedExitCode. The Answer is the problem, the usage and a pointer to --help, each on its
// own line.
RenderLine RefusedRender(const Text& problem) {
    RenderLine line;
    line.Viewer.Action = RefuseCommandLine;
    line.Viewer.Problem = problem;
    line.Viewer.Answer = u"kurvomat-render: " + problem + u"\n" + RenderUsage +
                         u"Mehr dazu: kurvomat-render --help\n";
    return line;
}

// The step in the text comes from RenderStep. PlayToEnd uses the larger of RenderStep and
// PlaybackStepFloor, so the real step may be longer than the one shown here.
Text RenderHelp() {
    return Text(RenderUsage) +
           u"Spielt eine Aufnahme so schnell wie möglich durch den Kurvomat ab, ohne\n"
           u"Bildschirm, und schreibt das Bild, das am Ende zu sehen wäre, als PNG-Datei.\n"
           u"Die Uhr läuft dabei in Schritten von " +
           IntText(RenderStep) +
           u" ms Aufnahmezeit.\n"
           u"\n"
           u"  DATEI            die Aufnahme: eine WAV-Datei (8 Bit ohne Vorzeichen, Mono)\n"
           u"                   mit ihrer Abtastrate, jede andere Datei als rohe Bytes mit\n"
           u"                   der Baudrate / 10 Werten in der Sekunde (auch --open DATEI)\n"
           u"  --png BILD.png   wohin das Bild geschrieben wird\n"
           u"  --measure        die Messwerte einschalten und am Ende ausgeben, einen je\n"
           u"                   Zeile als Name=Wert mit Dezimalpunkt: minimum_v, maximum_v,\n"
           u"                   peak_to_peak_v, mean_v, rms_v (sobald eine Kurve gezeichnet\n"
           u"                   ist), frequency_hz, period_s, duty_percent (sobald eine\n"
           u"                   Periode gemessen ist), rate_hz und rate_declared (1 oder 0)\n"
           u"  --help, -h       diese Hilfe zeigen\n"
           u"  --version        die Version zeigen\n"
           u"\n"
           u"Die übrigen Optionen von kurvomat gelten wie dort (--baud, --mode, --trigger,\n"
           u"--edge, --trigger-mode, --position, --hysteresis, --persistence und die\n"
           u"weiteren, siehe kurvomat --help); --port und --connect nicht.\n"
           u"Bei einem Fehler endet kurvomat-render mit dem Exit-Code 2.\n";
}

// %.6g keeps six significant digits and drops trailing zeros: 250.0 prints as "minimum_v=250" and
// 0.0040 as "0.004". The 96-byte buffer truncates a longer line.
void PrintReading(std::string& text, const char* name, double value) {
    char line[96];
    std::snprintf(line, sizeof line, "%s=%.6g\n", name, value);
    text += line;
}

} // namespace

// --help/-h, --measure and --png are taken out here, and only the remaining arguments go to
// ReadCommandLine. Arguments are read in order, so a --png refused before --help wins over the
// help.
RenderLine ReadRenderLine(const std::vector<Text>& arguments) {
    RenderLine line;
    std::vector<Text> viewer;
    for (size_t i = 0; i < arguments.size(); ++i) {
        const Text& argument = arguments[i];
        if (argument == u"--help" || argument == u"-h") {
            line.Viewer.Action = ShowHelp;
            line.Viewer.Answer = RenderHelp();
            return line;
        }
        if (argument == u"--measure") {
            line.Measure = true;
        } else if (argument == u"--png") {
            // A missing value, an empty value or a value that starts with "--" is refused. This
            // stops "--png --measure" from writing to a file named "--measure".
            if (i + 1 >= arguments.size() || arguments[i + 1].compare(0, 2, u"--") == 0 ||
                arguments[i + 1].empty())
                return RefusedRender(u"--png braucht einen Wert");
            line.Png = Utf8FromText(arguments[++i]);
        } else if (argument.compare(0, 6, u"--png=") == 0) {
            // "--png=" with nothing after it is refused like a bare --png.
            if (argument.size() == 6)
                return RefusedRender(u"--png braucht einen Wert");
            line.Png = Utf8FromText(argument.substr(6));
        } else {
            viewer.push_back(argument);
        }
    }
    // A refusal from the viewer's parser is built again, so that the complaint and usage name
    // kurvomat-render.
    line.Viewer = ReadCommandLine(viewer);
    if (line.Viewer.Action == RefuseCommandLine)
        return RefusedRender(line.Viewer.Problem);
    if (line.Viewer.Action == ShowVersion) {
        line.Viewer.Answer = u"kurvomat-render " KURVOMAT_VERSION u"\n";
        return line;
    }
    // Any action other than StartViewer is returned as ReadCommandLine gave it, with no checks for
    // a recording or a PNG path.
    if (line.Viewer.Action != StartViewer)
        return line;
    // These checks only run when playback would actually start.
    if (!line.Viewer.Port.empty() || line.Viewer.Connect)
        return RefusedRender(u"--port und --connect gelten nur für kurvomat; kurvomat-render "
                             u"spielt eine Aufnahme ab");
    if (line.Viewer.Recording.empty())
        return RefusedRender(u"keine Aufnahme angegeben");
    if (line.Png.empty())
        return RefusedRender(u"--png BILD.png fehlt");
    return line;
}

bool PlayToEnd(const RenderLine& line, Picture* shown, Text* problem) {
    // The clock is set before StartUp, so the program's first tick is 1000.
    SetMemoryTick(StartTick);
    StartUp();
    StartViewerExtras();
    ApplyCommandLine(line.Viewer);
    // --measure turns measuring on whether or not the viewer's options did.
    if (line.Measure)
        Settings.Measure = 1;
    // The first pass connects; a recording that no longer opens is told.
    RunPass();
    RunViewerPass();
    // Connected must be exactly 1 after the first passes; otherwise LastOpenFailure supplies the
    // reason.
    if (App.Connected != 1) {
        *problem = LastOpenFailure();
        return false;
    }
    // The step is never below 50 ms. If PlaybackStepFloor is 80, each tick moves 80 ms.
    const uint32_t step = static_cast<uint32_t>(std::max(RenderStep, PlaybackStepFloor()));
    // The loop ends only when playback has stopped and no received bytes are still waiting. This
    // keeps the final chunk from being dropped.
    while (PlaybackRunning() || App.AvailableCount != 0) {
        // A pass that took bytes may leave more due than one read takes;
        // the clock moves on once the due bytes are read.
        if (App.AvailableCount == 0)
            AdvanceMemoryTick(step);
        RunPass();
        RunViewerPass();
    }
    // ShownView failing gives a fixed message and no picture.
    if (!ShownView(shown)) {
        *problem = u"Die Ansicht zeigt kein Bild.";
        return false;
    }
    return true;
}

// The level lines need Levels and the period lines need Frequency, while the rate lines are always
// printed. A recording too short to draw a curve yields only rate_hz and rate_declared.
std::string ReadingsText() {
    const Readings readings = CurrentReadings();
    std::string text;
    if (readings.Levels) {
        PrintReading(text, "minimum_v", readings.Minimum);
        PrintReading(text, "maximum_v", readings.Maximum);
        PrintReading(text, "peak_to_peak_v", readings.PeakToPeak);
        PrintReading(text, "mean_v", readings.Mean);
        PrintReading(text, "rms_v", readings.Rms);
    }
    if (readings.Frequency) {
        PrintReading(text, "frequency_hz", readings.Hertz);
        PrintReading(text, "period_s", readings.PeriodSeconds);
        PrintReading(text, "duty_percent", readings.DutyPercent);
    }
    PrintReading(text, "rate_hz", readings.Rate);
    // This flag is printed as 1 or 0 and not through %g.
    text += readings.RateDeclared ? "rate_declared=1\n" : "rate_declared=0\n";
    return text;
}

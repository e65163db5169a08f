// The Linux viewer's entry. The command line is read before any window opens:
// --help and --version answer without a display; a mistake, a recording that
// cannot be played, a file to record into or a measurements' log that cannot
// be written ends the program with exit code 2. Otherwise the viewer starts
// with its menu, keys and level marker, takes the settings remembered from
// its last run (unless --defaults) and then those given, runs until the user
// closes the window, and remembers its settings for the next start (unless
// --defaults).
#include "app/app.h"
#include "app/command_line.h"
#include "app/measure_log.h"
#include "app/remembered.h"
#include "app/viewer.h"
#include "app/viewer_files.h"

#include <cstdio>
#include <string>
#include <vector>

int main(int argc, char** argv) {
    std::vector<Text> arguments;
    for (int i = 1; i < argc; ++i)
        arguments.push_back(TextFromUtf8(argv[i]));
    CommandLine line = ReadCommandLine(arguments);
    if (line.Action == RefuseCommandLine) {
        fputs(Utf8FromText(line.Answer).c_str(), stderr);
        return RefusedExitCode;
    }
    if (line.Action != StartViewer) {
        fputs(Utf8FromText(line.Answer).c_str(), stdout);
        return 0;
    }
    // Before any window opens: the recording to play is read, the log is
    // opened and the file to record into is created.
    const Text recordingProblem = CheckRecording(&line);
    if (!recordingProblem.empty()) {
        fputs(("kurvomat: " + Utf8FromText(recordingProblem) + "\n").c_str(), stderr);
        return RefusedExitCode;
    }
    Text problem;
    if (!line.MeasureLog.empty() && !OpenMeasureLog(line.MeasureLog, &problem)) {
        fputs(Utf8FromText(u"kurvomat: das Messprotokoll „" + line.MeasureLog +
                           u"“ lässt sich nicht schreiben: " + problem + u"\n")
                  .c_str(),
              stderr);
        return RefusedExitCode;
    }
    if (!line.Record.empty() && !StartRecordingTo(Utf8FromText(line.Record), &problem)) {
        fputs(Utf8FromText(RefuseRecordFile(line.Record, problem).Answer).c_str(), stderr);
        return RefusedExitCode;
    }
    const std::string remembered = RememberedSettingsPath();
    StartUp();
    StartViewerExtras();
    fputs(Utf8FromText(StartWithSettings(line, remembered)).c_str(), stderr);
    while (RunPass())
        RunViewerPass();
    fputs(Utf8FromText(EndRemembering(line, remembered)).c_str(), stderr);
    EndFileExtras();
    ShutDown();
    CloseMeasureLog();
    return 0;
}

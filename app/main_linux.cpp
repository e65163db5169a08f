// The Linux viewer's entry. The command line is read before any window opens:
// --help and --version answer without a display, a mistake ends the program
// with exit code 2. Otherwise the viewer starts with its menu, keys and level
// marker, takes the settings given, and runs until the user closes the window.
#include "app/app.h"
#include "app/command_line.h"
#include "app/viewer.h"
#include "app/viewer_files.h"

#include <cstdio>
#include <vector>

int main(int argc, char** argv) {
    std::vector<Text> arguments;
    for (int i = 1; i < argc; ++i)
        arguments.push_back(TextFromUtf8(argv[i]));
    CommandLine line = ReadCommandLine(arguments);
    // The recording's file is created before any window opens.
    Text problem;
    if (line.Action == StartViewer && !line.Record.empty() &&
        !StartRecordingTo(Utf8FromText(line.Record), &problem))
        line = RefuseRecordFile(line.Record, problem);
    if (line.Action == RefuseCommandLine) {
        fputs(Utf8FromText(line.Answer).c_str(), stderr);
        return RefusedExitCode;
    }
    if (line.Action != StartViewer) {
        fputs(Utf8FromText(line.Answer).c_str(), stdout);
        return 0;
    }
    StartUp();
    StartViewerExtras();
    ApplyCommandLine(line);
    while (RunPass())
        RunViewerPass();
    EndFileExtras();
    ShutDown();
    return 0;
}

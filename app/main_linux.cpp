// The Linux viewer's entry. The command line is read before any window opens:
// --help and --version answer without a display, a mistake or a recording
// that cannot be played ends the program with exit code 2. Otherwise the viewer starts with its
// menu, keys and level marker, takes the settings given, and runs until the user closes the window.
#include "app/app.h"
#include "app/command_line.h"
#include "app/viewer.h"

#include <cstdio>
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
    const Text problem = CheckRecording(&line);
    if (!problem.empty()) {
        fputs(("kurvomat: " + Utf8FromText(problem) + "\n").c_str(), stderr);
        return RefusedExitCode;
    }
    StartUp();
    StartViewerExtras();
    ApplyCommandLine(line);
    while (RunPass())
        RunViewerPass();
    ShutDown();
    return 0;
}

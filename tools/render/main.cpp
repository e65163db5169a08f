// kurvomat-render's entry: a recording played without a screen, its last
// picture written as a PNG file, the measurements on standard output with
// --measure. Any mistake ends it with exit code 2 and the reason on standard
// error.
#include "app/app.h"
#include "app/snapshot.h"
#include "tools/render/render.h"

#include <cstdio>

namespace {

int Refuse(const Text& problem) {
    std::fputs(("kurvomat-render: " + Utf8FromText(problem) + "\n").c_str(), stderr);
    return RefusedExitCode;
}

} // namespace

int main(int argc, char** argv) {
    std::vector<Text> arguments;
    for (int i = 1; i < argc; ++i)
        arguments.push_back(TextFromUtf8(argv[i]));
    RenderLine line = ReadRenderLine(arguments);
    if (line.Viewer.Action == RefuseCommandLine) {
        std::fputs(Utf8FromText(line.Viewer.Answer).c_str(), stderr);
        return RefusedExitCode;
    }
    if (line.Viewer.Action != StartViewer) {
        std::fputs(Utf8FromText(line.Viewer.Answer).c_str(), stdout);
        return 0;
    }
    Text problem = CheckRecording(&line.Viewer);
    if (!problem.empty())
        return Refuse(problem);
    Picture shown;
    const bool played = PlayToEnd(line, &shown, &problem);
    const std::string readings = played && line.Measure ? ReadingsText() : std::string();
    ShutDown();
    if (!played)
        return Refuse(problem);
    if (!WritePng(shown, line.Png, &problem))
        return Refuse(problem);
    std::fputs(readings.c_str(), stdout);
    return 0;
}

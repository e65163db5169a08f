// The remembered settings' reader: whatever bytes the file holds, reading
// never crashes, a refused file gives nothing and says why, and an accepted
// one gives only values the command line takes from the same texts: its
// options given them read back to the very same settings.
#include "app/command_line.h"
#include "app/remembered.h"
#include "app/settings.h"
#include "tests/fuzz/check.h"

#include <charconv>
#include <cmath>
#include <string>
#include <vector>

namespace {

void CheckAccepted(const RememberedSettings& settings) {
    const CommandLine& read = settings.Line;
    FUZZ_CHECK(read.Action == StartViewer && read.Answer.empty());
    FUZZ_CHECK(!read.Connect && !read.Defaults);
    // The same settings through the command line.
    // Each value after "=", so that one beginning with "--" is taken too.
    std::vector<Text> arguments;
    auto give = [&](const char16_t* option, const Text& value) {
        if (!value.empty())
            arguments.push_back(option + (u"=" + value));
    };
    auto giveNamed = [&](const char16_t* option, const char16_t* const* names, int count,
                         int32_t value) {
        FUZZ_CHECK(value >= -1 && value < count);
        if (value >= 0)
            give(option, names[value]);
    };
    give(u"--port", read.Port);
    give(u"--baud", read.Baud);
    give(u"--mode", read.Mode);
    give(u"--trigger", read.Trigger);
    giveNamed(u"--edge", EdgeNames, EdgeCount, read.Edge);
    giveNamed(u"--trigger-mode", TriggerModeNames, TriggerModeCount, read.TriggerMode);
    giveNamed(u"--persistence", AfterglowNames, AfterglowCount, read.Afterglow);
    if (read.Position >= 0)
        give(u"--position", IntText(read.Position));
    if (read.Hysteresis >= 0)
        give(u"--hysteresis", IntText(read.Hysteresis));
    // A number given back as the program writes it.
    auto giveNumber = [&](const char16_t* option, double value) {
        if (value <= 0)
            return;
        give(option, RememberedNumberText(value));
    };
    giveNumber(u"--vref", read.ReferenceVolts);
    giveNumber(u"--rate", read.DeclaredRate);
    const CommandLine line = ReadCommandLine(arguments);
    FUZZ_CHECK(line.Action == StartViewer);
    FUZZ_CHECK(line.Port == read.Port && line.Baud == read.Baud && line.Mode == read.Mode &&
               line.Trigger == read.Trigger);
    FUZZ_CHECK(line.Edge == read.Edge && line.TriggerMode == read.TriggerMode &&
               line.Position == read.Position && line.Hysteresis == read.Hysteresis &&
               line.Afterglow == read.Afterglow && line.ReferenceVolts == read.ReferenceVolts &&
               line.DeclaredRate == read.DeclaredRate);
    FUZZ_CHECK(settings.Measure >= -1 && settings.Measure <= 1);
}

void CheckText(const std::string& text) {
    RememberedSettings settings;
    Text problem;
    if (ReadRememberedText(text, &settings, &problem)) {
        FUZZ_CHECK(problem.empty());
        CheckAccepted(settings);
        return;
    }
    FUZZ_CHECK(!problem.empty() && problem.find(u'\n') == Text::npos);
    const RememberedSettings nothing;
    FUZZ_CHECK(settings.Line.Port.empty() && settings.Line.Mode.empty() &&
               settings.Line.Edge == nothing.Line.Edge && settings.Measure == nothing.Measure);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    CheckText(bytes);
    // The same bytes after the right first line, so that the lines below it
    // are read too.
    CheckText(std::string(RememberedFirstLine) + "\n" + bytes);
    return 0;
}

// The viewer's command line as the Linux tests give it: arguments in UTF-8,
// read as the program reads them, and texts shown back in UTF-8.
#pragma once

#include "app/command_line.h"

#include <string>
#include <vector>

namespace testing_linux {

inline std::string Show(const Text& text) {
    return Utf8FromText(text);
}

inline CommandLine Read(const std::vector<std::string>& arguments) {
    std::vector<Text> texts;
    for (const std::string& argument : arguments)
        texts.push_back(TextFromUtf8(argument));
    return ReadCommandLine(texts);
}

} // namespace testing_linux

// Digit tests on the names of devices and processes (ttyUSB10, /proc/4711).
#pragma once

#include <string>

inline bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

// True when text is one or more digits and nothing else.
inline bool AllDigits(const std::string& text) {
    if (text.empty())
        return false;
    for (char c : text)
        if (!IsDigit(c))
            return false;
    return true;
}

// The end of the run of digits that starts at from (from itself if none).
inline size_t DigitRunEnd(const std::string& text, size_t from) {
    while (from < text.size() && IsDigit(text[from]))
        ++from;
    return from;
}

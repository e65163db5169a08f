// Pixel checks shared by the fuzz targets that drive the whole program.
#pragma once

#include "app/toolkit/toolkit.h"

#include <cstdint>

// True when every pixel of the picture has one of the colours the program
// draws: white, the grid's grey and the trace's blue (stored blue, green,
// red). A picture that does not exist passes. Every read lies within the
// picture's vector, so the scan is left out of AddressSanitizer's checks and
// of the fuzzer's coverage (it would only slow every pass down).
__attribute__((no_sanitize("address", "coverage"))) inline bool OnlyDrawnColours(int number) {
    const Picture* picture = PictureByNumber(number);
    if (picture == nullptr)
        return true;
    const uint8_t* p = picture->pixels.data();
    const uint8_t* end = p + picture->pixels.size();
    for (; p + 3 <= end; p += 3) {
        bool white = p[0] == 0xFF && p[1] == 0xFF && p[2] == 0xFF;
        bool grid = p[0] == 0xBB && p[1] == 0xBB && p[2] == 0xBB;
        bool trace = p[0] == 0xFF && p[1] == 0x00 && p[2] == 0x00;
        if (!white && !grid && !trace)
            return false;
    }
    return true;
}

// The bitmap font's table (glyph_table.cpp, written by scripts/make-glyphs.py).
#pragma once

#include "plot/glyphs.h"

#include <cstdint>

struct Glyph {
    char16_t code;
    // One byte a row, top row first; the highest bit is the leftmost pixel.
    uint8_t rows[GlyphHeight];
};

// Sorted by code.
extern const Glyph Glyphs[];
extern const int GlyphCount;

// Pixels, boxes and texts painted on a picture's pixels, clipped to it.
#include "plot/glyphs.h"

#include "plot/glyph_table.h"

#include <algorithm>

namespace {

bool IsLowSurrogate(char16_t c) {
    return c >= 0xDC00 && c <= 0xDFFF;
}

const Glyph* FindGlyph(char16_t code) {
    const Glyph* end = Glyphs + GlyphCount;
    const Glyph* found = std::lower_bound(
        Glyphs, end, code, [](const Glyph& glyph, char16_t c) { return glyph.code < c; });
    return found != end && found->code == code ? found : nullptr;
}

const Glyph* GlyphOf(char16_t code) {
    const Glyph* glyph = FindGlyph(code);
    return glyph != nullptr ? glyph : FindGlyph(u'?');
}

} // namespace

void PaintBox(Picture& picture, int x, int y, int width, int height, Colour colour) {
    const int left = std::max(x, 0);
    const int top = std::max(y, 0);
    // Taken at 64 bits: a box reaching far beyond the picture does not wrap.
    const int right = static_cast<int>(
        std::min(static_cast<int64_t>(x) + width, static_cast<int64_t>(picture.width)));
    const int bottom = static_cast<int>(
        std::min(static_cast<int64_t>(y) + height, static_cast<int64_t>(picture.height)));
    if (left >= right || top >= bottom)
        return;
    const uint8_t blue = static_cast<uint8_t>(colour >> 16);
    const uint8_t green = static_cast<uint8_t>(colour >> 8);
    const uint8_t red = static_cast<uint8_t>(colour);
    for (int row = top; row < bottom; ++row) {
        uint8_t* pixel = &picture.pixels[(static_cast<size_t>(row) * picture.width + left) * 3];
        for (int column = left; column < right; ++column, pixel += 3) {
            pixel[0] = blue;
            pixel[1] = green;
            pixel[2] = red;
        }
    }
}

void PaintPixel(Picture& picture, int x, int y, Colour colour) {
    PaintBox(picture, x, y, 1, 1, colour);
}

int TextWidth(const Text& text) {
    int characters = 0;
    for (char16_t c : text)
        if (!IsLowSurrogate(c))
            ++characters;
    return characters * GlyphWidth;
}

void PaintText(Picture& picture, int x, int y, const Text& text, Colour colour) {
    int cell = x;
    for (char16_t c : text) {
        if (IsLowSurrogate(c))
            continue;
        const Glyph* glyph = GlyphOf(c);
        for (int row = 0; glyph != nullptr && row < GlyphHeight; ++row)
            for (int column = 0; column < GlyphWidth; ++column)
                if (glyph->rows[row] & (0x80 >> column))
                    PaintPixel(picture, cell + column, y + row, colour);
        cell += GlyphWidth;
    }
}

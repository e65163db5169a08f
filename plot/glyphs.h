// Drawing straight on a picture's pixels, as the view's overlay does on the
// copy it is given: single pixels, boxes and texts in the program's own bitmap
// font, a cell of GlyphWidth x GlyphHeight pixels a character. Everything is
// clipped to the picture. (Not named DrawText: that is a macro of Windows'
// headers.)
#pragma once

#include "app/toolkit/toolkit.h"

const int GlyphWidth = 6;
const int GlyphHeight = 13;

void PaintPixel(Picture& picture, int x, int y, Colour colour);
void PaintBox(Picture& picture, int x, int y, int width, int height, Colour colour);
// The text's width in pixels: GlyphWidth a character (a surrogate pair is one).
int TextWidth(const Text& text);
// The text's glyph pixels in colour, the first character's cell with its
// top-left corner at (x, y); the cells' other pixels are left as they are.
// A character the font lacks shows as "?".
void PaintText(Picture& picture, int x, int y, const Text& text, Colour colour);

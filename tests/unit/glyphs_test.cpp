// Painting on a picture's pixels: boxes and texts land where asked, clipped
// to the picture, and the font has a glyph of its own for every character the
// viewer's texts use.
#include "plot/glyph_table.h"
#include "plot/glyphs.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace {

const Colour Paper = 0xFFFFFF;
const Colour Ink = 0x123456;

Picture Blank(int width, int height) {
    Picture picture;
    picture.width = width;
    picture.height = height;
    picture.pixels.assign(static_cast<size_t>(width) * height * 3, 0xFF);
    return picture;
}

Colour ColourOf(const Picture& picture, int x, int y) {
    const uint8_t* pixel = &picture.pixels[(static_cast<size_t>(y) * picture.width + x) * 3];
    return pixel[2] | static_cast<Colour>(pixel[1]) << 8 | static_cast<Colour>(pixel[0]) << 16;
}

// The inked pixels of a picture as "x,y".
std::set<std::string> Inked(const Picture& picture) {
    std::set<std::string> inked;
    for (int y = 0; y < picture.height; ++y)
        for (int x = 0; x < picture.width; ++x)
            if (ColourOf(picture, x, y) == Ink)
                inked.insert(std::to_string(x) + "," + std::to_string(y));
    return inked;
}

// The text alone in a picture of its own, its cell at (0, 0).
std::set<std::string> Rendered(const Text& text) {
    Picture picture = Blank(TextWidth(text), GlyphHeight);
    PaintText(picture, 0, 0, text, Ink);
    return Inked(picture);
}

TEST(Glyphs, TableIsSortedWithoutDuplicates) {
    ASSERT_GT(GlyphCount, 0);
    for (int i = 1; i < GlyphCount; ++i)
        EXPECT_LT(Glyphs[i - 1].code, Glyphs[i].code) << i;
}

TEST(Glyphs, EveryCharacterOfTheViewersTextsHasItsOwnGlyph) {
    const Text characters = u"0123456789abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ"
                            u",.:/%=+-()?!\"'<>[]_*#;"
                            u"\u00E4\u00F6\u00FC\u00C4\u00D6\u00DC\u00DF" // umlauts, sharp s
                            u"\u0394\u00B5\u00B0\u201E\u201C\u00B1";      // Δ µ ° „ “ ±
    std::set<std::set<std::string>> shapes;
    for (char16_t c : characters) {
        const std::set<std::string> shape = Rendered(Text(1, c));
        EXPECT_FALSE(shape.empty()) << static_cast<int>(c);
        EXPECT_TRUE(shapes.insert(shape).second) << "shape shared by " << static_cast<int>(c);
    }
    // The en dash is as wide as the hyphen in this font, but is no "?".
    EXPECT_FALSE(Rendered(u"\u2013").empty());
    EXPECT_NE(Rendered(u"\u2013"), Rendered(u"?"));
    // A character the font lacks is drawn as "?".
    EXPECT_EQ(Rendered(u"\u4E00"), Rendered(u"?"));
    EXPECT_TRUE(Rendered(u" ").empty());
}

TEST(Glyphs, TextIsPaintedCellByCellFromItsTopLeftCorner) {
    Picture picture = Blank(40, 30);
    PaintText(picture, 5, 7, u"1-A", Ink);
    std::set<std::string> expected;
    const Text characters = u"1-A";
    for (size_t i = 0; i < characters.size(); ++i)
        for (const std::string& point : Rendered(Text(1, characters[i]))) {
            const int x = std::stoi(point.substr(0, point.find(',')));
            const int y = std::stoi(point.substr(point.find(',') + 1));
            expected.insert(std::to_string(x + 5 + static_cast<int>(i) * GlyphWidth) + "," +
                            std::to_string(y + 7));
        }
    EXPECT_EQ(Inked(picture), expected);
    // Only glyph pixels change: the rest keeps its colour.
    for (int y = 0; y < picture.height; ++y)
        for (int x = 0; x < picture.width; ++x)
            ASSERT_TRUE(expected.count(std::to_string(x) + "," + std::to_string(y)) ||
                        ColourOf(picture, x, y) == Paper)
                << x << "," << y;
    // "-" is one horizontal run in a single row.
    std::set<int> dashRows;
    for (const std::string& point : Rendered(u"-"))
        dashRows.insert(std::stoi(point.substr(point.find(',') + 1)));
    EXPECT_EQ(dashRows.size(), 1u);
    EXPECT_GE(Rendered(u"-").size(), 4u);
}

TEST(Glyphs, WidthCountsCharactersWithASurrogatePairAsOne) {
    EXPECT_EQ(TextWidth(u""), 0);
    EXPECT_EQ(TextWidth(u"ungetriggert"), 12 * GlyphWidth);
    EXPECT_EQ(TextWidth(u"Einzeln \u2013 angehalten"), 20 * GlyphWidth);
    EXPECT_EQ(TextWidth(u"a\U0001F600b"), 3 * GlyphWidth);
    // The pair is drawn as one "?" between the two letters.
    EXPECT_EQ(Rendered(u"a\U0001F600b"), Rendered(u"a?b"));
}

struct ClipCase {
    int x;
    int y;
};

TEST(Glyphs, TextAndBoxesAreClippedAtEveryEdge) {
    // A small picture is the window (10, 10) to (18, 19) of a large one: what
    // is painted on it at (x, y) is what the large one gets at (x + 10, y + 10).
    const ClipCase cases[] = {{-3, -5}, {-6, 0}, {4, -12},  {2, 3},  {5, 8},
                              {-5, 7},  {8, -1}, {-7, -13}, {9, 10}, {-40, 2}};
    for (const ClipCase& c : cases) {
        Picture small = Blank(8, 9);
        Picture large = Blank(60, 60);
        PaintText(small, c.x, c.y, u"\u00C4g\u00DF", Ink);
        PaintText(large, c.x + 10, c.y + 10, u"\u00C4g\u00DF", Ink);
        PaintBox(small, c.x - 2, c.y + 11, 30, 3, Ink);
        PaintBox(large, c.x + 8, c.y + 21, 30, 3, Ink);
        ASSERT_EQ(small.pixels.size(), 8u * 9u * 3u);
        for (int y = 0; y < 9; ++y)
            for (int x = 0; x < 8; ++x)
                ASSERT_EQ(ColourOf(small, x, y), ColourOf(large, x + 10, y + 10))
                    << "case " << c.x << "," << c.y << " at " << x << "," << y;
    }
}

TEST(Glyphs, BoxFillsExactlyItsPartInsideThePicture) {
    Picture picture = Blank(10, 6);
    PaintBox(picture, 7, -2, 100, 4, Ink);
    PaintPixel(picture, 0, 5, Ink);
    PaintPixel(picture, -1, 5, Ink);
    PaintPixel(picture, 10, 0, Ink);
    PaintBox(picture, 2, 2, 0, 3, Ink);
    PaintBox(picture, 2, 2, -3, 3, Ink);
    EXPECT_EQ(Inked(picture),
              (std::set<std::string>{"7,0", "8,0", "9,0", "7,1", "8,1", "9,1", "0,5"}));
}

} // namespace

// The program's own pictures: a copy is independent of its source whatever
// happens to either picture afterwards, and lines set the pixels a plain
// Bresenham line sets.
#include "app/toolkit/toolkit.h"
#include "tests/support/toolkit/picture_access.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <random>
#include <utility>
#include <vector>

namespace {

const int Source = 4;
const int Target = 3;

class Pictures : public ::testing::Test {
  protected:
    void SetUp() override {
        FreePictures();
        ClearPictureRuleBreaks();
        CreatePicture(Source, 40, 20);
        CreatePicture(Target, 40, 20);
        BeginDrawing(Source);
        FillBox(0, 0, 40, 20, 0x00FF00);
        DrawLine(0, 5, 39, 5, 0xFF0000);
        EndDrawing();
        CopyPicture(Source, Target);
    }
    void TearDown() override {
        EXPECT_EQ(PictureRuleBreaks(), 0);
        FreePictures();
    }
    static void ExpectCopyOfTheFirstPicture() {
        EXPECT_EQ(PixelAt(Target, 7, 5), 0xFF0000u);
        EXPECT_EQ(PixelAt(Target, 7, 6), 0x00FF00u);
        EXPECT_EQ(PictureByNumber(Target)->width, 40);
        EXPECT_EQ(PictureByNumber(Target)->pixels.size(), 40u * 20u * 3u);
    }
};

TEST_F(Pictures, CopySurvivesAWholeFillOfItsSource) {
    BeginDrawing(Source);
    FillBox(0, 0, 40, 300, 0xFFFFFF);
    EndDrawing();
    ExpectCopyOfTheFirstPicture();
    EXPECT_EQ(PixelAt(Source, 7, 5), 0xFFFFFFu);
    EXPECT_EQ(PixelAt(Source, 39, 19), 0xFFFFFFu);
}

TEST_F(Pictures, CopySurvivesPartialFillsAndLinesOnItsSource) {
    BeginDrawing(Source);
    FillBox(0, 0, 10, 10, 0xFFFFFF);
    DrawLine(0, 6, 39, 6, 0x0000FF);
    EndDrawing();
    ExpectCopyOfTheFirstPicture();
    EXPECT_EQ(PixelAt(Source, 7, 6), 0x0000FFu);
}

TEST_F(Pictures, CopyIsTheSourceAsItWasWhenCopied) {
    // Reading the target first, then changing the source.
    ExpectCopyOfTheFirstPicture();
    BeginDrawing(Source);
    FillBox(0, 0, 40, 20, 0x000000);
    EndDrawing();
    ExpectCopyOfTheFirstPicture();
}

TEST_F(Pictures, DrawingOnTheTargetStartsFromTheCopy) {
    BeginDrawing(Target);
    DrawLine(0, 0, 0, 0, 0x123456);
    EndDrawing();
    ExpectCopyOfTheFirstPicture();
    EXPECT_EQ(PixelAt(Target, 0, 0), 0x123456u);
    EXPECT_EQ(PixelAt(Source, 0, 0), 0x00FF00u);
}

TEST_F(Pictures, ASecondCopyReplacesTheFirst) {
    BeginDrawing(Source);
    FillBox(0, 0, 40, 20, 0xFFFFFF);
    EndDrawing();
    CopyPicture(Source, Target);
    BeginDrawing(Source);
    FillBox(0, 0, 40, 20, 0x000000);
    EndDrawing();
    EXPECT_EQ(PixelAt(Target, 7, 5), 0xFFFFFFu);
}

TEST_F(Pictures, RecreatingTheTargetDropsThePendingCopy) {
    CreatePicture(Target, 10, 10);
    EXPECT_EQ(PixelAt(Target, 7, 5), 0u);
    BeginDrawing(Source);
    FillBox(0, 0, 40, 20, 0xFFFFFF);
    EndDrawing();
    EXPECT_EQ(PictureByNumber(Target)->width, 10);
    EXPECT_EQ(PixelAt(Target, 7, 5), 0u);
}

// The picture view's hand-over: what HeldForView gives is the picture as it
// was handed over, whatever the program does to its pictures afterwards, and
// the common sequences cost no copy beyond the ones asked for.
class HeldForTheView : public ::testing::Test {
  protected:
    void SetUp() override {
        FreePictures();
        ClearPictureRuleBreaks();
        CreatePicture(Source, 40, 20);
        CreatePicture(Target, 40, 20);
    }
    void TearDown() override {
        EXPECT_EQ(PictureRuleBreaks(), 0);
        FreePictures();
    }
    // The whole picture in one colour, or a line across its row 5.
    static void FillWhole(int picture, Colour colour) {
        BeginDrawing(picture);
        FillBox(0, 0, 40, 20, colour);
        EndDrawing();
    }
    static void DrawRow5(int picture, Colour colour) {
        BeginDrawing(picture);
        DrawLine(0, 5, 39, 5, colour);
        EndDrawing();
    }
    static Colour HeldPixel(int x, int y) {
        const Picture* held = HeldForView();
        if (held == nullptr || x >= held->width || y >= held->height)
            return 0xDEAD;
        const uint8_t* p = &held->pixels[(static_cast<size_t>(y) * held->width + x) * 3];
        return static_cast<Colour>(p[2]) | static_cast<Colour>(p[1]) << 8 |
               static_cast<Colour>(p[0]) << 16;
    }
};

const Colour Handed = 0x00FF00, Line = 0xFF0000, Later = 0x123456;

TEST_F(HeldForTheView, ShowsThePictureAsItWasHandedOver) {
    struct Case {
        const char* name;
        void (*after)(); // what happens after the hand-over
        int copies;      // whole-picture copies it may cost
        Colour row5;     // the source's row 5 afterwards
    } cases[] = {
        {"nothing", [] {}, 0, Line},
        {"blanked whole", [] { FillWhole(Source, Later); }, 0, Later},
        {"drawn on", [] { DrawRow5(Source, Later); }, 1, Later},
        {"blanked, then drawn on",
         [] {
             FillWhole(Source, Later);
             DrawRow5(Source, Handed);
         },
         0, Handed},
        {"recreated", [] { CreatePicture(Source, 40, 20); }, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FillWhole(Source, Handed);
        DrawRow5(Source, Line);
        HoldForView(Source);
        int copies = PictureCopies();
        c.after();
        EXPECT_EQ(PictureCopies() - copies, c.copies);
        EXPECT_EQ(HeldPixel(7, 5), Line);
        EXPECT_EQ(HeldPixel(7, 6), Handed);
        EXPECT_EQ(PixelAt(Source, 7, 5), c.row5);
        // The next hand-over replaces the held pixels.
        FillWhole(Source, Later);
        HoldForView(Source);
        EXPECT_EQ(HeldPixel(7, 6), Later);
    }
}

// A sweep: shown, copied into the last frame, blanked, drawn on again.
TEST_F(HeldForTheView, ASweepsHandOverCostsNoCopy) {
    for (Colour sweep : {Handed, Line, Later}) {
        FillWhole(Source, sweep);
        int copies = PictureCopies();
        HoldForView(Source);
        CopyPicture(Source, Target);
        FillWhole(Source, 0xFFFFFF);
        DrawRow5(Source, 0x0000FF);
        EXPECT_EQ(PictureCopies(), copies);
        EXPECT_EQ(HeldPixel(7, 5), sweep);
        EXPECT_EQ(PixelAt(Target, 7, 5), sweep);
        EXPECT_EQ(PixelAt(Source, 7, 5), 0x0000FFu);
    }
}

// A sample of the plot modes: copied into the last frame, shown, drawn on:
// the copy asked for is the only one made.
TEST_F(HeldForTheView, ASamplesHandOverCostsOnlyTheCopyAskedFor) {
    FillWhole(Source, Handed);
    int copies = PictureCopies();
    CopyPicture(Source, Target);
    HoldForView(Source);
    DrawRow5(Source, Line);
    EXPECT_EQ(PictureCopies() - copies, 1);
    EXPECT_EQ(HeldPixel(7, 5), Handed);
    EXPECT_EQ(PixelAt(Target, 7, 5), Handed);
    EXPECT_EQ(PixelAt(Source, 7, 5), Line);
}

// The last frame shown (an idle refresh), then a new copy made into it.
TEST_F(HeldForTheView, AHeldTargetKeepsItsPixelsWhenACopyReplacesThem) {
    FillWhole(Target, Handed);
    HoldForView(Target);
    FillWhole(Source, Line);
    CopyPicture(Source, Target);
    EXPECT_EQ(HeldPixel(7, 5), Handed) << "the copy is still pending";
    EXPECT_EQ(PixelAt(Target, 7, 5), Line);
    EXPECT_EQ(HeldPixel(7, 5), Handed) << "and made";
    FillWhole(Source, Later);
    CopyPicture(Source, Target);
    FillWhole(Source, 0xFFFFFF);
    EXPECT_EQ(HeldPixel(7, 5), Handed) << "exchanged into the target";
    EXPECT_EQ(PixelAt(Target, 7, 5), Later);
}

// Held while a copy into it was pending: the held pixels are the copy's.
TEST_F(HeldForTheView, HoldingAPendingTargetHoldsTheCopy) {
    FillWhole(Source, Handed);
    CopyPicture(Source, Target);
    HoldForView(Target);
    FillWhole(Source, Line);
    EXPECT_EQ(HeldPixel(7, 5), Handed);
}

// Fills and lines wait until the pixels are looked at: sweeps handed over and
// replaced unseen cost no pixel work, and the one looked at is exact.
TEST_F(HeldForTheView, SweepsNobodyLooksAtAreNeverDrawn) {
    const int Sweeps = 50;
    int drawn = PictureCallsDrawn();
    for (int sweep = 0; sweep < Sweeps; ++sweep) {
        BeginDrawing(Source);
        FillBox(0, 0, 40, 20, 0xFFFFFF);
        DrawLine(0, 5, 39, 5, 0xBBBBBB);
        DrawLine(sweep % 40, 0, sweep % 40, 19, Line);
        EndDrawing();
        HoldForView(Source);
        CopyPicture(Source, Target);
    }
    EXPECT_EQ(PictureCallsDrawn(), drawn) << "nothing looked at yet";
    EXPECT_EQ(HeldPixel((Sweeps - 1) % 40, 10), Line);
    EXPECT_EQ(HeldPixel((Sweeps - 2) % 40, 10), 0xFFFFFFu);
    EXPECT_EQ(HeldPixel(30, 5), 0xBBBBBBu);
    EXPECT_EQ(PictureCallsDrawn() - drawn, 3) << "the last sweep's three calls";
    EXPECT_EQ(PixelAt(Target, (Sweeps - 1) % 40, 10), Line);
    EXPECT_EQ(PictureCallsDrawn() - drawn, 3) << "the copy is the same buffer";
}

// Every line inside the picture sets exactly the pixels of the textbook
// Bresenham line between its end points.
TEST(Lines, SetThePixelsOfBresenhamsLine) {
    FreePictures();
    CreatePicture(Source, 64, 64);
    std::mt19937 random(921600);
    std::uniform_int_distribution<int> coordinate(0, 63);
    for (int round = 0; round < 500; ++round) {
        int x1 = coordinate(random), y1 = coordinate(random);
        int x2 = coordinate(random), y2 = coordinate(random);
        if (round % 3 == 0)
            x2 = std::min(63, x1 + 1); // the trace's steep neighbours
        BeginDrawing(Source);
        FillBox(0, 0, 64, 64, 0xFFFFFF);
        DrawLine(x1, y1, x2, y2, 0xFF0000);
        EndDrawing();

        bool expected[64][64] = {};
        int dx = std::abs(x2 - x1), dy = std::abs(y2 - y1);
        int sx = x2 >= x1 ? 1 : -1, sy = y2 >= y1 ? 1 : -1;
        int x = x1, y = y1;
        if (dx >= dy) {
            for (int i = 0, e = dx / 2; i <= dx; ++i) {
                expected[y][x] = true;
                x += sx;
                if ((e -= dy) < 0) {
                    y += sy;
                    e += dx;
                }
            }
        } else {
            for (int i = 0, e = dy / 2; i <= dy; ++i) {
                expected[y][x] = true;
                y += sy;
                if ((e -= dx) < 0) {
                    x += sx;
                    e += dy;
                }
            }
        }
        for (int row = 0; row < 64; ++row)
            for (int column = 0; column < 64; ++column)
                ASSERT_EQ(PixelAt(Source, column, row) == 0xFF0000u, expected[row][column])
                    << "line " << x1 << "," << y1 << " to " << x2 << "," << y2 << " at " << column
                    << "," << row;
    }
    FreePictures();
}

// A trace (each line from where the last one ended to the next column) waits
// as its rows alone: whatever breaks it off (another colour, a line elsewhere,
// a step off the picture, a fill, a look at the pixels, a copy), the picture
// ends up as the same calls carried out one by one make it.
TEST(Lines, ATraceWaitingAsRowsDrawsWhatItsLinesDraw) {
    const int Waiting = 5, OneByOne = 6, WaitingCopy = 7, OneByOneCopy = 8;
    const int Width = 64, Height = 48;
    FreePictures();
    CreatePicture(Waiting, Width, Height);
    CreatePicture(OneByOne, Width, Height);
    std::mt19937 random(115200);
    auto pick = [&](int low, int high) {
        return std::uniform_int_distribution<int>(low, high)(random);
    };
    struct Step {
        int kind, x1, y1, x2, y2;
        Colour colour;
    };
    std::vector<Step> steps;
    int x = 0, y = 10;
    Colour colour = 0x0000FF;
    for (int i = 0; i < 3000; ++i) {
        int kind = pick(0, 99);
        if (kind < 80) {
            // The next step of the trace; now and then off the picture.
            int next = pick(0, 19) == 0 ? pick(-5, Height + 5) : pick(0, Height - 1);
            steps.push_back({0, x, y, x + 1, next, colour});
            x = x + 1 < Width + 2 ? x + 1 : -1;
            y = next;
        } else if (kind < 85) {
            colour = static_cast<Colour>(pick(0, 0xFFFFFF));
        } else if (kind < 90) {
            x = pick(-2, Width);
            y = pick(-2, Height);
            steps.push_back({0, pick(0, Width - 1), pick(0, Height - 1), x, y, colour});
        } else if (kind < 94) {
            steps.push_back({1, pick(0, Width), pick(0, Height), pick(1, 9), pick(1, 9), colour});
        } else if (kind < 97) {
            steps.push_back({2, 0, 0, 0, 0, 0}); // the pixels looked at
        } else {
            steps.push_back({3, 0, 0, 0, 0, 0}); // copied away
        }
    }
    for (int picture : {Waiting, OneByOne}) {
        BeginDrawing(picture);
        for (const Step& step : steps) {
            if (step.kind == 0)
                DrawLine(step.x1, step.y1, step.x2, step.y2, step.colour);
            else if (step.kind == 1)
                FillBox(step.x1, step.y1, step.x2, step.y2, step.colour);
            else if (step.kind == 2)
                PictureByNumber(picture);
            else {
                EndDrawing();
                CopyPicture(picture, picture == Waiting ? WaitingCopy : OneByOneCopy);
                BeginDrawing(picture);
            }
            if (picture == OneByOne)
                PictureByNumber(picture);
        }
        EndDrawing();
    }
    for (int row = 0; row < Height; ++row)
        for (int column = 0; column < Width; ++column)
            for (auto [one, other] : {std::pair{Waiting, OneByOne}, {WaitingCopy, OneByOneCopy}})
                ASSERT_EQ(PixelAt(one, column, row), PixelAt(other, column, row))
                    << "picture " << one << " at " << column << "," << row;
    FreePictures();
}

// Drawing waits for a picture's pixels in small records; a picture too wide
// for them is drawn on at once, with the same pixels, and every colour keeps
// all its 24 bits on either way.
TEST(Lines, AVeryWidePictureIsDrawnAlikeWithEveryColour) {
    FreePictures();
    for (int width : {70000, 500}) {
        SCOPED_TRACE(width);
        CreatePicture(Source, width, 4);
        BeginDrawing(Source);
        FillBox(0, 0, width, 4, 0xFFFFFF);
        FillBox(width - 3, 1, 2, 2, 0xFEDCBA);
        DrawLine(width - 10, 0, width - 1, 3, 0x0180FF);
        EndDrawing();
        EXPECT_EQ(PixelAt(Source, width - 3, 1), 0xFEDCBAu);
        EXPECT_EQ(PixelAt(Source, width - 2, 2), 0xFEDCBAu);
        EXPECT_EQ(PixelAt(Source, width - 10, 0), 0x0180FFu);
        EXPECT_EQ(PixelAt(Source, width - 1, 3), 0x0180FFu);
        EXPECT_EQ(PixelAt(Source, width - 11, 0), 0xFFFFFFu);
        EXPECT_EQ(PixelAt(Source, 0, 3), 0xFFFFFFu);
    }
    FreePictures();
}

} // namespace

// The view's overlay: the trigger's markers, the notes on the sweep shown and
// the afterglow, drawn on the copy of the handed pixels the view paints. The
// afterglow keeps, a byte a pixel, how brightly each pixel of the recent
// sweeps' traces still glows; it fades by whole steps of time, applied when
// the overlay next looks at it, so its state depends on the time passed and
// never on how often the view paints.
#include "plot/overlay.h"

#include "app/app.h"
#include "app/settings.h"
#include "plot/cursors.h"
#include "plot/file_notes.h"
#include "plot/glyphs.h"
#include "plot/modes.h"
#include "plot/plot.h"
#include "plot/readout.h"
#include "plot/trigger.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

// Orange: apart from the grid's grey and the trace's blue.
const Colour MarkerColour = 0x0070E8;
// Rows above and below the level marker's row that still grab it.
const int LevelMarkerGrab = 6;
const int PositionMarkerRows = 5;

// Texts over the picture: dark text on a light yellow box with a grey rim.
// The notes on the sweep shown are stacked in the top left corner clear of
// the position marker at 0 %.
const Colour NoteTextColour = 0x202020;
const Colour NoteBoxColour = 0xD8F4FF;
const Colour NoteRimColour = 0x808080;
const int NoteLeft = 7;
const int NoteTop = 7;
const int NotePadding = TextBoxPadding;
const char16_t* const UntriggeredNote = u"ungetriggert";
const char16_t* const SingleHeldNote = u"Einzeln \u2013 angehalten";

// Milliseconds a step of the fade takes, by Settings.Afterglow: the 255 steps
// from full to none take 510 ms (Kurz) or 3060 ms (Lang); 0 never fades.
const uint32_t FadeStepMilliseconds[AfterglowCount] = {0, 2, 12, 0};
// How far a fully glowing pixel goes from white towards the trace's colour,
// of 255: it stays lighter than the trace itself.
const int GlowStrength = 160;
// While the afterglow fades, a paint asks for the next one (RefreshView from
// compose) at most this often: 25 a second. A paint that comes sooner after
// the last request asks for none, so the view is never kept painting at its
// own pace; the sweeps handed over and the idle refresh repaint it in
// between. With neither (connected, no sweep for a while) the glow shown
// stands until the next paint, which then shows it as faded as time says.
const uint32_t FadeRepaintMilliseconds = 40;
// Sweeps kept between two paints are faded first once this much time has
// passed since the fade was last applied (the paints may be far apart: none
// come while nothing is shown, as when kurvomat-render plays a recording).
const uint32_t FadeCatchUpMilliseconds = 20;

struct AfterglowState {
    // Width * height bytes, 255 a trace pixel just handed; empty while off.
    // Column by column, each from its top row down: a sweep's trace, which
    // runs from column to column, is kept in one pass along memory.
    std::vector<uint8_t> Intensity;
    int Width = 0;
    int Height = 0;
    // TickCount up to which the fade has been applied.
    uint32_t FadedUpTo = 0;
    // Some byte of Intensity is not 0.
    bool Lit = false;
    // The samples of the sweep kept last, and whether the glow has faded
    // since: the same sweep again (a steady signal) changes nothing until
    // then.
    std::vector<uint8_t> Kept;
    bool FadedSinceKept = true;
    // TickCount of the last repaint asked for, and whether one was.
    uint32_t RepaintAsked = 0;
    bool RepaintAskedOnce = false;
};

AfterglowState Glow;

void SetBytes(uint8_t* pixel, Colour colour) {
    pixel[0] = static_cast<uint8_t>(colour >> 16);
    pixel[1] = static_cast<uint8_t>(colour >> 8);
    pixel[2] = static_cast<uint8_t>(colour);
}

bool HasColour(const uint8_t* pixel, Colour colour) {
    return pixel[0] == static_cast<uint8_t>(colour >> 16) &&
           pixel[1] == static_cast<uint8_t>(colour >> 8) &&
           pixel[2] == static_cast<uint8_t>(colour);
}

bool InScopeMode() {
    return TriggerApplies(ControlText(ModeCombo));
}

// The threshold the level marker shows in the oscilloscope mode:
// TriggerCombo's number read as the trigger test reads it (its low 32 bits),
// while the trigger is not off and a sample can reach it.
bool ShownThreshold(int32_t* threshold) {
    const Text text = ControlText(TriggerCombo);
    if (text == TriggerOffText)
        return false;
    const int32_t value = ThresholdOf(text);
    if (value < 0 || value > 255)
        return false;
    *threshold = value;
    return true;
}

// A triangle pointing left, its tip in the first of the rightmost columns.
void PaintLevelMarker(Picture& shown, int32_t threshold) {
    const int row = shown.height - 1 - threshold;
    for (int c = 0; c < LevelMarkerWidth; ++c) {
        const int half = c * (PositionMarkerRows - 1) / (LevelMarkerWidth - 1);
        PaintBox(shown, shown.width - LevelMarkerWidth + c, row - half, 1, 2 * half + 1,
                 MarkerColour);
    }
}

// A triangle pointing down from the top edge at the trigger's column.
void PaintPositionMarker(Picture& shown) {
    const int column = PreTriggerColumns();
    for (int row = 0; row < PositionMarkerRows; ++row) {
        const int half = PositionMarkerRows - 1 - row;
        PaintBox(shown, column - half, row, 2 * half + 1, 1, MarkerColour);
    }
}

// A note in its box; returns the row below it.
int PaintNote(Picture& shown, int top, const Text& note) {
    return PaintTextBox(shown, NoteLeft, top, {note}) + 2;
}

void PaintNotes(Picture& shown) {
    int top = NoteTop;
    if (Trigger.ShownKind == SweepUntriggered)
        top = PaintNote(shown, top, UntriggeredNote);
    // Held until the pause toggle is released, even before the next chunk
    // lets the trigger know.
    if (Trigger.SingleHeld == 1 && ControlState(PauseButton) != 0)
        PaintNote(shown, top, SingleHeldNote);
}

// ---- the afterglow -------------------------------------------------------------

uint32_t FadeStep() {
    const int32_t kind = Settings.Afterglow;
    return kind >= 0 && kind < AfterglowCount ? FadeStepMilliseconds[kind] : 0;
}

// Applies the whole steps of the fade that have passed by now; the part of a
// step left over counts towards the next.
void FadeGlow(uint32_t now) {
    const uint32_t step = FadeStep();
    const int32_t passed = static_cast<int32_t>(now - Glow.FadedUpTo);
    if (step == 0 || passed < 0) {
        Glow.FadedUpTo = now;
        return;
    }
    const uint32_t steps = static_cast<uint32_t>(passed) / step;
    if (steps == 0)
        return;
    Glow.FadedUpTo += steps * step;
    if (!Glow.Lit)
        return;
    Glow.FadedSinceKept = true;
    const uint8_t amount = static_cast<uint8_t>(steps < 255 ? steps : 255);
    uint8_t any = 0;
    for (uint8_t& intensity : Glow.Intensity) {
        intensity = intensity > amount ? static_cast<uint8_t>(intensity - amount) : 0;
        any |= intensity;
    }
    Glow.Lit = any != 0;
}

// Sets the trace of a sweep's samples to full glow: in each column the rows
// from its sample to halfway towards its neighbours', where the lines between
// the samples run. It reads the samples, not the picture, so a sweep costs
// about a column's few bytes each however fast sweeps come, and no picture
// is drawn for it.
void KeepTrace(const std::vector<uint8_t>& samples, int32_t count) {
    if (!Glow.FadedSinceKept && static_cast<size_t>(count) == Glow.Kept.size() &&
        std::equal(Glow.Kept.begin(), Glow.Kept.end(), samples.begin()))
        return;
    Glow.Kept.assign(samples.begin(), samples.begin() + count);
    Glow.FadedSinceKept = false;
    const int32_t columns = std::min<int32_t>(count, Glow.Width);
    uint8_t* const intensity = Glow.Intensity.data();
    for (int32_t x = 0; x < columns; ++x) {
        const int v = samples[static_cast<size_t>(x)];
        int low = v, high = v;
        if (x > 0) {
            const int half = (v + samples[static_cast<size_t>(x - 1)]) / 2;
            low = std::min(low, half);
            high = std::max(high, half);
        }
        if (x + 1 < count) {
            const int half = (v + samples[static_cast<size_t>(x + 1)]) / 2;
            low = std::min(low, half);
            high = std::max(high, half);
        }
        uint8_t* const column = intensity + static_cast<size_t>(x) * Glow.Height;
        for (int value = low; value <= high; ++value) {
            const int row = Glow.Height - 1 - value;
            if (row >= 0)
                column[row] = 255;
        }
    }
    Glow.Lit = true;
}

// The colour of each intensity: white moved towards the trace's colour.
struct GlowColours {
    Colour colours[256];
    GlowColours() {
        for (int intensity = 0; intensity < 256; ++intensity) {
            const int share = intensity * GlowStrength;
            Colour colour = 0;
            for (int shift = 0; shift < 24; shift += 8) {
                const int white = static_cast<int>(WhiteColour >> shift & 0xFF);
                const int trace = static_cast<int>(TraceColour >> shift & 0xFF);
                const int channel = white + (trace - white) * share / (255 * 255);
                colour |= static_cast<Colour>(channel) << shift;
            }
            colours[intensity] = colour;
        }
    }
};

// Paints the glow on the background (white) pixels of shown: the trace and
// the grid handed stay exactly as they are.
void PaintGlow(Picture& shown) {
    static const GlowColours glow;
    const size_t height = static_cast<size_t>(Glow.Height);
    const size_t width = static_cast<size_t>(Glow.Width);
    uint8_t* const pixels = shown.pixels.data();
    const size_t Block = 8;
    for (size_t x = 0; x < width; ++x) {
        const uint8_t* const column = Glow.Intensity.data() + x * height;
        for (size_t start = 0; start < height; start += Block) {
            const size_t end = std::min(start + Block, height);
            // A block of dark pixels is passed over at once.
            uint64_t block = 1;
            if (end - start == Block)
                std::memcpy(&block, column + start, Block);
            if (block == 0)
                continue;
            for (size_t row = start; row < end; ++row) {
                uint8_t* const pixel = pixels + (row * width + x) * 3;
                if (column[row] != 0 && HasColour(pixel, WhiteColour))
                    SetBytes(pixel, glow.colours[column[row]]);
            }
        }
    }
}

// Paints the afterglow when shown asks for it; either way keeps the fade and
// the setting Off, which empties it.
void ComposeGlow(Picture& shown, bool paint) {
    if (Settings.Afterglow == AfterglowOff) {
        if (!Glow.Intensity.empty())
            ClearAfterglow();
        return;
    }
    if (Glow.Intensity.empty() || Glow.Width != shown.width || Glow.Height != shown.height)
        return;
    const uint32_t now = TickCount();
    FadeGlow(now);
    if (!Glow.Lit || !paint)
        return;
    PaintGlow(shown);
    if (FadeStep() != 0 &&
        (!Glow.RepaintAskedOnce || now - Glow.RepaintAsked >= FadeRepaintMilliseconds)) {
        Glow.RepaintAsked = now;
        Glow.RepaintAskedOnce = true;
        RefreshView(PlotView);
    }
}

} // namespace

int TextBoxWidth(const std::vector<Text>& lines, int indent) {
    int widest = 0;
    for (const Text& line : lines)
        widest = std::max(widest, TextWidth(line));
    return indent + widest + 2 * NotePadding + 2;
}

int TextBoxHeight(const std::vector<Text>& lines) {
    return static_cast<int>(lines.size()) * GlyphHeight + 2 * NotePadding + 2;
}

int PaintTextBox(Picture& shown, int left, int top, const std::vector<Text>& lines, int indent) {
    const int width = TextBoxWidth(lines, indent);
    const int height = TextBoxHeight(lines);
    PaintBox(shown, left, top, width, height, NoteRimColour);
    PaintBox(shown, left + 1, top + 1, width - 2, height - 2, NoteBoxColour);
    int row = top + 1 + NotePadding;
    for (const Text& line : lines) {
        PaintText(shown, left + 1 + NotePadding + indent, row, line, NoteTextColour);
        row += GlyphHeight;
    }
    return top + height;
}

void StartOverlay() {
    ViewOverlay overlay;
    overlay.handed = NoteHandedPicture;
    overlay.compose = ComposeOverlay;
    SetViewOverlay(PlotView, overlay);
}

bool OnLevelMarker(int x, int y) {
    int32_t threshold = 0;
    int width = 0;
    int height = 0;
    if (!InScopeMode() || !ShownThreshold(&threshold) || !PictureSize(LastFrame, &width, &height))
        return false;
    const int row = height - 1 - threshold;
    return x >= width - LevelMarkerWidth && x < width && y >= row - LevelMarkerGrab &&
           y <= row + LevelMarkerGrab;
}

void ClearAfterglow() {
    Glow = AfterglowState();
}

void ComposeOverlay(Picture& shown) {
    // Whatever the overlay draws belongs to the oscilloscope mode.
    if (!InScopeMode()) {
        ComposeGlow(shown, false);
        PaintFileNotes(shown);
        return;
    }
    ComposeGlow(shown, true);
    int32_t threshold = 0;
    if (ShownThreshold(&threshold)) {
        PaintLevelMarker(shown, threshold);
        PaintPositionMarker(shown);
    }
    PaintCursors(shown);
    PaintNotes(shown);
    PaintReadout(shown);
    PaintFileNotes(shown);
}

void NoteHandedPicture(int picture) {
    if (Settings.Afterglow == AfterglowOff) {
        if (!Glow.Intensity.empty())
            ClearAfterglow();
        return;
    }
    // Only the sweeps of the oscilloscope mode glow: a sweep handed over the
    // moment it is complete (its samples all kept), or the sweep shown again
    // by the idle refresh. A blank canvas handed at a reset adds nothing.
    if (!ModeHasHandler(App.LastModeText, ScopeHandler))
        return;
    const bool complete = picture == WorkCanvas && Trigger.SweepCount == HistoryLength;
    if (!complete && picture != LastFrame)
        return;
    int width = 0, height = 0;
    if (!PictureSize(picture, &width, &height))
        return;
    if (Glow.Width != width || Glow.Height != height || Glow.Intensity.empty()) {
        Glow = AfterglowState();
        Glow.Width = width;
        Glow.Height = height;
        Glow.Intensity.assign(static_cast<size_t>(width) * height, 0);
        Glow.FadedUpTo = TickCount();
    }
    // The fade that has passed is applied before a sweep is kept, at most
    // every FadeCatchUpMilliseconds, and when the view paints: a sweep kept in
    // between loses at most that much of its glow.
    const uint32_t now = TickCount();
    if (now - Glow.FadedUpTo >= FadeCatchUpMilliseconds)
        FadeGlow(now);
    if (complete)
        KeepTrace(Trigger.SweepSamples, Trigger.SweepCount);
    else
        KeepTrace(Trigger.ShownSamples, Trigger.ShownCount);
}

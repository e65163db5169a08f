// Notes of the Linux viewer's files over the picture: boxes stacked upwards
// from the bottom left corner, the recording's line lowest.
#include "plot/file_notes.h"

#include "plot/glyphs.h"
#include "plot/overlay.h"

#include <vector>

namespace {

// Red: the usual sign of a recording.
const Colour RecordingDotColour = 0x0000D0;
const int FileNoteLeft = 8;
const int FileNoteBottomGap = 8;
const int RecordingDotSize = 9;

struct FileNotesState {
    Text Recording;
    Text Saved;
    uint32_t SavedAt = 0;
};

FileNotesState FileNotes;

bool SavedNoteShows(uint32_t now) {
    return !FileNotes.Saved.empty() && now - FileNotes.SavedAt < SavedNoteMilliseconds;
}

// A round dot of RecordingDotSize pixels across, its top left at (x, y).
void PaintDot(Picture& shown, int x, int y) {
    const int twiceRadius = RecordingDotSize;
    for (int row = 0; row < RecordingDotSize; ++row)
        for (int column = 0; column < RecordingDotSize; ++column) {
            const int dx = 2 * column + 1 - twiceRadius;
            const int dy = 2 * row + 1 - twiceRadius;
            if (dx * dx + dy * dy <= twiceRadius * twiceRadius)
                PaintPixel(shown, x + column, y + row, RecordingDotColour);
        }
}

// A note in its box, rim included, whose last row is bottom, with room for
// the dot before the text if asked; returns the row three above the box.
int PaintFileNote(Picture& shown, int bottom, const Text& note, bool dot) {
    const std::vector<Text> lines{note};
    const int indent = dot ? RecordingDotSize + TextBoxPadding : 0;
    const int height = TextBoxHeight(lines);
    const int top = bottom + 1 - height;
    PaintTextBox(shown, FileNoteLeft - 1, top, lines, indent);
    if (dot)
        PaintDot(shown, FileNoteLeft + TextBoxPadding,
                 top + 1 + (height - 2 - RecordingDotSize) / 2);
    return top - 3;
}

} // namespace

void SetRecordingNote(const Text& note) {
    FileNotes.Recording = note;
}

void SetSavedNote(const Text& note, uint32_t now) {
    FileNotes.Saved = note;
    FileNotes.SavedAt = now;
}

void ClearFileNotes() {
    FileNotes = FileNotesState();
}

bool SavedNoteEnded(uint32_t now) {
    if (FileNotes.Saved.empty() || SavedNoteShows(now))
        return false;
    FileNotes.Saved.clear();
    return true;
}

void PaintFileNotes(Picture& shown) {
    int bottom = shown.height - FileNoteBottomGap;
    if (!FileNotes.Recording.empty())
        bottom = PaintFileNote(shown, bottom, FileNotes.Recording, true);
    if (SavedNoteShows(TickCount()))
        PaintFileNote(shown, bottom, FileNotes.Saved, false);
}

// Notes of the Linux viewer's files, drawn by the view's overlay over the
// picture in every plot mode along its bottom edge: the line of a running
// recording, and for a few seconds the note of a picture just saved.
#pragma once

#include "app/toolkit/toolkit.h"

#include <cstdint>

// How long the note of a saved picture shows.
const uint32_t SavedNoteMilliseconds = 3000;

// The recording's line, shown behind a red dot; empty: no recording.
void SetRecordingNote(const Text& note);
// The note of a saved picture, shown from now for SavedNoteMilliseconds.
void SetSavedNote(const Text& note, uint32_t now);
// Forgets both notes.
void ClearFileNotes();
// True once, at the first call after the saved note's time ran out: the view
// then needs a paint without it.
bool SavedNoteEnded(uint32_t now);
// The notes drawn over shown (the overlay's compose).
void PaintFileNotes(Picture& shown);

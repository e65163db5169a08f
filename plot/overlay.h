// What the view draws over the pictures handed to it, never into them: the
// trigger's level and position markers, the mark of a sweep that no trigger
// started, and the afterglow of the recent sweeps (Settings.Afterglow). The
// Linux viewer starts it; the Windows program shows the pictures as handed.
#pragma once

#include "app/toolkit/toolkit.h"

// The level marker: a small mark in the picture's rightmost LevelMarkerWidth
// columns at the threshold's row (255 - threshold), shown in "Oszilloskop"
// while the threshold is a number.
const int LevelMarkerWidth = 10;

// Registers the overlay with the picture view (after start-up).
void StartOverlay();
// Whether a press at (x, y) of the picture grabs the level marker.
bool OnLevelMarker(int x, int y);
// Forgets the sweeps kept for the afterglow.
void ClearAfterglow();
// What the view paints: the markers and the afterglow drawn over shown.
void ComposeOverlay(Picture& shown);
// Told of every picture handed to the view (the afterglow keeps the sweeps).
void NoteHandedPicture(int picture);

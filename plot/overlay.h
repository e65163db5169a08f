// What the view draws over the pictures handed to it, never into them: the
// trigger's level and position markers, the mark of a sweep that no trigger
// started, the afterglow of the recent sweeps (Settings.Afterglow), the
// cursors (plot/cursors.h) and the readout (plot/readout.h). The
// Linux viewer starts it; the Windows program shows the pictures as handed.
#pragma once

#include "app/toolkit/toolkit.h"

#include <vector>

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

// Texts over the picture, as the notes, the readout and the files' notes show
// them: dark lines on a light box with a grey rim, the text indent columns
// further in where a mark goes before it. The box's width and height for the
// lines, rim included, and the box painted with its top-left corner (rim
// included) at (left, top); returns the row below it.
int TextBoxWidth(const std::vector<Text>& lines, int indent = 0);
int TextBoxHeight(const std::vector<Text>& lines);
int PaintTextBox(Picture& shown, int left, int top, const std::vector<Text>& lines, int indent = 0);
// The room between a box's rim and its text.
const int TextBoxPadding = 3;

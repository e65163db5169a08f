// Keeping what the view shows: the picture last handed to the picture view
// with what the view draws over it (markers, readout, cursors, afterglow),
// and PNG files of it.
#pragma once

#include "app/toolkit/toolkit.h"

#include <string>

// The view as it is shown: a copy of the pixels last held for the view
// (HeldForView) with the overlay composed over them; false when the view has
// none.
bool ShownView(Picture* shown);
// Writes the picture as an 8-bit RGB PNG (libpng) to path, replacing a file
// there only once the whole picture is written; false on failure, with the
// reason for the user (German) in problem.
bool WritePng(const Picture& picture, const std::string& path, Text* problem);

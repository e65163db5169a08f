// Following a recording that the Linux port plays (serial/port.h): for a
// program that drives the playback's clock itself (kurvomat-render).
#pragma once

#include <cstdint>

// True while a recording is open, not held, and has samples still to come.
bool PlaybackRunning();
// The milliseconds of playback in which at least one sample falls due; 0
// when no recording is open.
int32_t PlaybackStepFloor();

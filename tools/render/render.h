// kurvomat-render: a recording played through the viewer's program on the
// in-memory back end, as fast as it goes, with the clock moved by the
// recording's time; the picture the view shows at its end, as a PNG file,
// and the measurements.
#pragma once

#include "app/command_line.h"
#include "app/toolkit/toolkit.h"

#include <string>
#include <vector>

// The clock's step between passes, in ms, as a live port hands its bytes.
const int32_t RenderStep = 50;

struct RenderLine {
    CommandLine Viewer; // the viewer's options, the recording among them
    std::string Png;    // --png
    bool Measure = false;
};

// Reads kurvomat-render's arguments: --png and --measure, and the viewer's
// options (app/command_line.h) but --port and --connect, which it refuses.
// Viewer.Action and Viewer.Answer as ReadCommandLine gives them, the
// complaint naming kurvomat-render.
RenderLine ReadRenderLine(const std::vector<Text>& arguments);

// Plays the recording of the line (checked and made absolute by
// CheckRecording) from StartUp to its end, or until it is held (Einzeln);
// the view as shown then into shown. False with the reason in problem.
// Leaves the program running: ShutDown follows.
bool PlayToEnd(const RenderLine& line, Picture* shown, Text* problem);

// The measurements, one "name=value" line each, decimal point, in the order
// of the help.
std::string ReadingsText();

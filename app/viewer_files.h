// The Linux viewer's files, the menu "Datei": the view saved as shown as a
// PNG (Ctrl+S into the user's pictures folder, or where a file chooser
// says), and the received stream recorded (Ctrl+R, or --record FILE), with
// their notes over the picture.
#pragma once

#include "app/toolkit/toolkit.h"

#include <string>
#include <vector>

// With the viewer's extras: no notes yet (but that of a recording already
// started from the command line).
void StartFileExtras();
// The entries of "Datei", ahead of the menu's others.
void AddFileEntries(std::vector<ViewMenuEntry>& menu);
// Carries out a command of "Datei"; false when it is none of them.
bool ApplyFileCommand(int command);
// At the start of each viewer pass: the chunk the pass read goes into the
// recording, which writes and updates its file as due; the notes follow.
void RunFilePass();
// After the last pass (its chunk included): the recording finished whole.
void EndFileExtras();

// Saves the view as shown to path, telling the user how it went: a note
// over the picture and a line on standard output, or a message; false on
// failure, when nothing was written.
bool SaveShownView(const std::string& path);
// Saves the view into the user's pictures folder under a free timed name.
bool SaveShownViewToPictures();
// Starts recording into path; false with the reason (German) when the file
// cannot be created.
bool StartRecordingTo(const std::string& path, Text* problem);
// Stops the recording, telling the user where it went.
void StopRecordingNow();

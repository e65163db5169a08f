// The Linux viewer's remembered settings: what PortCombo, BaudCombo,
// ModeCombo and TriggerCombo show and every field of the settings record,
// written when the viewer ends and taken again at its next start, before the
// command line (which wins).
//
// The file is $XDG_CONFIG_HOME/kurvomat/kurvomat.conf (an XDG_CONFIG_HOME
// that is not an absolute path counts as unset), else
// $HOME/.config/kurvomat/kurvomat.conf. It is UTF-8 text: the line
// RememberedFirstLine, then one "key=value" line a setting. The keys of the
// settings the command line knows are its option names without "--", and
// their values are read by the command line's own reader (ReadOptionValue);
// a file with any other first line, an unknown key, a key given twice or a
// value that reader refuses is damaged and is left unread as a whole.
#pragma once

#include "app/command_line.h"
#include "app/toolkit/toolkit.h"

#include <cstdint>
#include <string>

extern const char* const RememberedFirstLine; // "# Kurvomat-Einstellungen 1"

// Longer files are damaged; a written one stays far below.
const size_t LongestRememberedFile = 16384;

struct RememberedSettings {
    // The settings the command line knows, as it reads them.
    CommandLine Line;
    // Whether the readout shows: 0 or 1; -1 where the file gives none.
    int32_t Measure = -1;
};

// A number as the file writes it: the shortest text in fixed notation (no
// exponent, which the command line does not take) that reads back the same.
Text RememberedNumberText(double value);

// The file's path; empty when neither variable gives a folder.
std::string RememberedSettingsPath();

// Reads the text of a file. False for a damaged or foreign one, with what is
// wrong in *problem; then *settings gives nothing.
bool ReadRememberedText(const std::string& text, RememberedSettings* settings, Text* problem);
// The text of a file for what the controls show and the settings record
// holds now. A box whose text its option would refuse (a baud rate being
// typed) is left out.
std::string RememberedText();

// After StartUp: the file at path read and given to the controls and the
// settings record; a remembered port that is no longer there leaves the
// first one found. Returns the line for standard error when the file is
// damaged, foreign or unreadable; empty otherwise (also when there is none).
Text TakeRememberedSettings(const std::string& path);
// The settings written to path as it ends, through a new file renamed over
// the old one, its folders made first. Returns the line for standard error
// when that fails; empty otherwise.
Text RememberSettings(const std::string& path);

// The Linux viewer's start, after StartUp and StartViewerExtras: the settings
// remembered at path (unless line asks for --defaults), then line's own,
// which win. Returns the line for standard error, if any.
Text StartWithSettings(const CommandLine& line, const std::string& path);
// As the viewer ends, before ShutDown: its settings remembered at path
// (unless line asks for --defaults, which leaves the file alone). Returns
// the line for standard error, if any.
Text EndRemembering(const CommandLine& line, const std::string& path);

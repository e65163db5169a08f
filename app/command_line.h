// The Linux viewer's command line: options that start the viewer ready (port,
// baud rate, plot mode, trigger threshold, connect, the trigger's and the
// view's settings of the settings record, and measuring), --help and
// --version.
// It is read before any window opens and applied to the controls after
// start-up, through the toolkit operations, so that the loop then runs as if
// the user had set them.
#pragma once

#include "app/toolkit/toolkit.h"

#include <cstdint>
#include <vector>

// What the command line asks for.
enum CommandLineAction {
    StartViewer = 0,       // start with the settings read
    ShowHelp = 1,          // Answer to standard output, exit code 0
    ShowVersion = 2,       // Answer to standard output, exit code 0
    RefuseCommandLine = 3, // Answer to standard error, exit code RefusedExitCode
};

// Exit code of a refused command line.
const int RefusedExitCode = 2;

// --rate gemessen: the rate measured again, instead of one declared before.
const char16_t* const MeasuredRateName = u"gemessen";
const double MeasuredRateGiven = -1;

struct CommandLine {
    CommandLineAction Action = StartViewer;
    // The texts the controls get; empty: as start-up leaves them. Baud rate
    // and threshold are in their plain decimal form, the mode and "aus" as
    // the controls spell them.
    Text Port;
    Text Baud;
    Text Mode;
    Text Trigger;
    bool Connect = false;  // press ConnectButton
    bool Defaults = false; // start with the built-in settings, leave the remembered ones alone
    // The recording to play (a DATEI argument or --open), as given; empty:
    // none. Played as the port: PortCombo gets it and the link connects.
    Text Recording;
    // The values the settings record gets (app/settings.h); -1: its start
    // value.
    int32_t Edge = -1;
    int32_t TriggerMode = -1;
    int32_t Position = -1;
    int32_t Hysteresis = -1;
    int32_t Afterglow = -1;
    // Measuring: the readout on; the reference voltage and the declared
    // rate (0: the start value; MeasuredRateGiven: "gemessen", the measured
    // one again, a remembered rate forgotten); the file the measurements are
    // logged to
    // (empty: none), opened by the viewer's entry before the window.
    bool Measure = false;
    double ReferenceVolts = 0;
    double DeclaredRate = 0;
    Text MeasureLog;
    // The file to record the received bytes into from the start; empty:
    // none.
    Text Record;
    // The help, the version line or the complaint with the usage line, each
    // line ending in a newline.
    Text Answer;
    // A refusal's complaint alone, without the program's name and usage.
    Text Problem;
};

// Reads the arguments after the program's name. Options are taken in order:
// the first mistake refuses the command line, --help or --version answers at
// once, and an option given twice keeps its last value. A value follows its
// option as the next argument or after "=".
CommandLine ReadCommandLine(const std::vector<Text>& arguments);

// Reads the value of an option that takes one ("--baud", "9600") into line,
// as ReadCommandLine does; the complaint, empty if none. The remembered
// settings (app/remembered.h) are read by it too.
Text ReadOptionValue(const Text& option, const Text& value, CommandLine* line);
// The command line refused because the recording's file cannot be created
// (problem: why, in German).
CommandLine RefuseRecordFile(const Text& path, const Text& problem);
// Reads the recording the command line names as the link will (raw bytes at
// its baud rate, else the baud box's start rate) and makes its path
// absolute, so that the port box opens it whatever folder the program runs
// in; the reason it cannot be played (German), empty if it can or none is
// named.
Text CheckRecording(CommandLine* line);

// Gives the controls the texts read and presses ConnectButton if asked, and
// the settings record its values; after StartUp, before the first pass.
void ApplyCommandLine(const CommandLine& line);

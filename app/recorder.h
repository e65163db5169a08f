// Recording the received byte stream into a file, every byte in order with
// nothing added: a ".wav" file (any case) holds it as the samples of 8-bit
// unsigned mono PCM at the stream's rate, any other name the raw bytes alone.
// The bytes wait in memory and go to the file in large blocks; at least once
// a second, and whenever the line is quiet, every byte taken is written and
// the WAV header's sizes and rate are brought up to date, so the file on disk
// is always a complete WAV of what it holds.
#pragma once

#include "app/toolkit/toolkit.h"

#include <cstdint>
#include <string>
#include <vector>

// The bytes gathered before a block is written.
const size_t RecordBlockSize = 1 << 20;
// The most a header update waits.
const uint32_t RecordUpdateMilliseconds = 1000;
// The WAV header's length, and the most sample bytes its sizes can count.
const uint32_t WavHeaderSize = 44;
const uint64_t WavLargestData = 0xFFFFFFFFull - 36 - 1;

struct RecorderState {
    int File = -1; // the open file; -1: not recording
    std::string Path;
    bool Wav = false;
    std::vector<uint8_t> Waiting; // taken, not yet written
    uint64_t Written = 0;         // bytes of the stream in the file
    uint32_t Rate = 0;            // the rate the WAV header names
    uint32_t UpdatedAt = 0;       // TickCount of the last update
    // Why the recording cannot go on, once it cannot; it is stopped at the
    // next KeepRecording.
    Text Problem;
    // A WAV file has taken in all it can hold: what waits is still written,
    // then the recording stops.
    bool Full = false;
};

extern RecorderState Recorder;

// Whether a recording runs.
bool Recording();
// Whether the name ends in ".wav", case ignored.
bool IsWavName(const std::string& path);
// Creates (or empties) the file and starts recording into it, a WAV header
// naming rate first where the name asks for WAV; false with the reason
// (German) when the file cannot be created. A running recording is stopped
// first.
bool StartRecording(const std::string& path, uint32_t rate, uint32_t now, Text* problem);
// Takes bytes of the stream (a chunk as read), in order.
void RecordBytes(const uint8_t* bytes, size_t count);
// Writes the blocks that are full and, when an update is due or quiet is
// set, every byte waiting, and updates the header (its rate to rate). False
// when the recording could not go on (the disk full, the file gone): it is
// then stopped with what was written kept whole, the reason in problem.
bool KeepRecording(uint32_t now, uint32_t rate, bool quiet, Text* problem);
// Writes what waits, brings the header up to date (rate) and closes the file;
// false with the reason when not all of it could be written (what was written
// stays valid).
bool StopRecording(uint32_t rate, Text* problem);
// Bytes of the stream taken into the recording so far.
uint64_t RecordedBytes();

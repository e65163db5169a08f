// Recordings: a file whose bytes are played as if a port received them. A
// file that begins as RIFF/WAVE is a WAV file, which must hold PCM samples of
// 8 bits without sign on one channel and is played at its own rate; any other
// file is raw bytes, played at the baud rate / 10 (8N1: ten bits a byte).
//
// A WAV header is never trusted: its chunks are read in any order with their
// padding, a data chunk longer than the file ends with the file, a format
// chunk cut short or a rate of 0 or beyond HighestRecordingRate refuses the
// file. Every refusal is one German line naming the file.
#pragma once

#include "app/toolkit/toolkit.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// The fastest rate a recording is played at, in samples a second.
const uint32_t HighestRecordingRate = 20000000;

// Where a recording's samples lie in its bytes.
struct RecordingLayout {
    bool Wave = false;
    size_t Start = 0;  // the first sample byte
    size_t Count = 0;  // sample bytes from Start
    uint32_t Rate = 0; // a WAV file's samples a second; 0 for raw bytes
};

// Reads the layout of a recording's bytes; false with the reason, naming the
// file as name, in problem.
bool ReadRecordingLayout(const uint8_t* bytes, size_t size, const Text& name,
                         RecordingLayout* layout, Text* problem);

struct Recording {
    std::vector<uint8_t> Bytes; // the whole file
    size_t Start = 0;           // the samples: Bytes[Start .. Start + Count]
    size_t Count = 0;
    uint32_t Rate = 0; // samples a second
    bool Wave = false;
};

// Reads the file at path as a recording; raw bytes are played at baud / 10.
// False with the reason in problem: no such file, unreadable, a folder, a
// device or anything else that is no plain file, empty, a WAV file of
// another kind or with a damaged header, a rate of 0.
bool ReadRecording(const std::string& path, int32_t baud, Recording* recording, Text* problem);

// Whether path names a plain file (what a port name that is no device opens
// as a recording).
bool IsPlainFile(const std::string& path);

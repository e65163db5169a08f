// The recording reader on fuzzed files. Any bytes that do not begin as
// RIFF/WAVE are raw samples, all of them, refused only when there are none. A
// WAV file read is never trusted beyond the file: its samples lie inside it,
// right after the header of a data chunk whose length covers them (cut only
// by the end of the file), at a rate from 1 to HighestRecordingRate. A
// refusal names the file. Reading the same bytes again gives the same.
#include "serial/recording.h"
#include "tests/fuzz/check.h"

#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const Text name = u"f";
    RecordingLayout layout;
    Text problem;
    const bool read = ReadRecordingLayout(data, size, name, &layout, &problem);
    const bool wave =
        size >= 12 && std::memcmp(data, "RIFF", 4) == 0 && std::memcmp(data + 8, "WAVE", 4) == 0;
    FUZZ_CHECK(layout.Wave == wave);
    if (!read) {
        FUZZ_CHECK(problem.find(name) != Text::npos);
        FUZZ_CHECK(wave || size == 0);
    } else if (!wave) {
        FUZZ_CHECK(layout.Start == 0 && layout.Count == size && layout.Rate == 0);
    } else {
        FUZZ_CHECK(layout.Rate >= 1 && layout.Rate <= HighestRecordingRate);
        FUZZ_CHECK(layout.Count > 0);
        FUZZ_CHECK(layout.Start >= 20 && layout.Start <= size);
        FUZZ_CHECK(layout.Count <= size - layout.Start);
        const uint8_t* header = data + layout.Start - 8;
        FUZZ_CHECK(std::memcmp(header, "data", 4) == 0);
        const uint64_t length = uint64_t(header[4]) | uint64_t(header[5]) << 8 |
                                uint64_t(header[6]) << 16 | uint64_t(header[7]) << 24;
        FUZZ_CHECK(length == layout.Count ||
                   (length > layout.Count && layout.Start + layout.Count == size));
    }
    RecordingLayout again;
    Text problemAgain;
    FUZZ_CHECK(ReadRecordingLayout(data, size, name, &again, &problemAgain) == read);
    FUZZ_CHECK(again.Start == layout.Start && again.Count == layout.Count &&
               again.Rate == layout.Rate && problemAgain == problem);
    return 0;
}

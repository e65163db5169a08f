// Recording the stream: the bytes wait in memory, go out in blocks with
// write(), and the WAV header's fields are rewritten in place with pwrite(),
// so that the sizes never count bytes the file does not hold.
#include "app/recorder.h"

#include "app/files.h"

#include <errno.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>

RecorderState Recorder;

namespace {

void PutLittle32(uint8_t* at, uint32_t value) {
    for (int i = 0; i < 4; ++i)
        at[i] = static_cast<uint8_t>(value >> (8 * i));
}

void PutLittle16(uint8_t* at, uint16_t value) {
    at[0] = static_cast<uint8_t>(value);
    at[1] = static_cast<uint8_t>(value >> 8);
}

// The RIFF header of 8-bit unsigned mono PCM holding dataSize bytes at rate
// (the pad byte of an odd size counted in the RIFF size when padded).
void FillWavHeader(uint8_t* header, uint32_t rate, uint64_t dataSize, bool padded) {
    const uint32_t data = static_cast<uint32_t>(std::min(dataSize, WavLargestData));
    std::memcpy(header, "RIFF", 4);
    PutLittle32(header + 4, 36 + data + (padded && data % 2 == 1 ? 1 : 0));
    std::memcpy(header + 8, "WAVEfmt ", 8);
    PutLittle32(header + 16, 16);
    PutLittle16(header + 20, 1); // PCM
    PutLittle16(header + 22, 1); // mono
    PutLittle32(header + 24, rate);
    PutLittle32(header + 28, rate); // bytes a second: one byte a sample
    PutLittle16(header + 32, 1);    // bytes a frame
    PutLittle16(header + 34, 8);    // bits a sample
    std::memcpy(header + 36, "data", 4);
    PutLittle32(header + 40, data);
}

// Writes the first count waiting bytes; false with the reason kept.
bool WriteWaiting(size_t count) {
    size_t done = 0;
    const bool whole = WriteAll(Recorder.File, Recorder.Waiting.data(), count, &done);
    Recorder.Written += done;
    Recorder.Waiting.erase(Recorder.Waiting.begin(),
                           Recorder.Waiting.begin() + static_cast<std::ptrdiff_t>(done));
    if (!whole && Recorder.Problem.empty())
        Recorder.Problem = FileProblemText(errno);
    return whole;
}

// The header's fields rewritten in place: the sizes (offsets 4 and 40) and
// the rate (24 and 28).
bool UpdateHeader(uint32_t rate, bool padded) {
    if (!Recorder.Wav)
        return true;
    Recorder.Rate = rate;
    uint8_t header[WavHeaderSize];
    FillWavHeader(header, rate, Recorder.Written, padded);
    const bool written = pwrite(Recorder.File, header + 4, 4, 4) == 4 &&
                         pwrite(Recorder.File, header + 24, 8, 24) == 8 &&
                         pwrite(Recorder.File, header + 40, 4, 40) == 4;
    if (!written && Recorder.Problem.empty())
        Recorder.Problem = FileProblemText(errno);
    return written;
}

// Whether the file still has a name (it was not deleted under us).
bool FileStillThere() {
    struct stat status;
    if (fstat(Recorder.File, &status) != 0 || status.st_nlink == 0) {
        if (Recorder.Problem.empty())
            Recorder.Problem = u"Die Datei wurde gelöscht.";
        return false;
    }
    return true;
}

} // namespace

bool Recording() {
    return Recorder.File >= 0;
}

bool IsWavName(const std::string& path) {
    const size_t slash = path.rfind('/');
    const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    return name.size() > 4 &&
           SameTextIgnoringCase(TextFromUtf8(name.substr(name.size() - 4)), u".wav");
}

bool StartRecording(const std::string& path, uint32_t rate, uint32_t now, Text* problem) {
    if (Recording()) {
        Text ignored;
        StopRecording(Recorder.Rate, &ignored);
    }
    const int file = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (file < 0) {
        *problem = FileProblemText(errno);
        return false;
    }
    Recorder = RecorderState();
    Recorder.File = file;
    Recorder.Path = path;
    Recorder.Wav = IsWavName(path);
    Recorder.Rate = rate;
    Recorder.UpdatedAt = now;
    Recorder.Waiting.reserve(4 * RecordBlockSize);
    if (Recorder.Wav) {
        uint8_t header[WavHeaderSize];
        FillWavHeader(header, rate, 0, false);
        size_t done = 0;
        if (!WriteAll(file, header, WavHeaderSize, &done)) {
            *problem = FileProblemText(errno);
            close(file);
            unlink(path.c_str());
            Recorder = RecorderState();
            return false;
        }
    }
    return true;
}

void RecordBytes(const uint8_t* bytes, size_t count) {
    if (!Recording() || !Recorder.Problem.empty() || Recorder.Full)
        return;
    if (Recorder.Wav) {
        const uint64_t room = WavLargestData - Recorder.Written - Recorder.Waiting.size();
        if (count > room) {
            count = static_cast<size_t>(room);
            Recorder.Full = true;
        }
    }
    Recorder.Waiting.insert(Recorder.Waiting.end(), bytes, bytes + count);
}

bool KeepRecording(uint32_t now, uint32_t rate, bool quiet, Text* problem) {
    if (!Recording())
        return true;
    bool going = Recorder.Problem.empty() && !Recorder.Full;
    const size_t whole = Recorder.Waiting.size() / RecordBlockSize * RecordBlockSize;
    if (going && whole > 0)
        going = WriteWaiting(whole);
    const bool due = now - Recorder.UpdatedAt >= RecordUpdateMilliseconds;
    if (going && (due || (quiet && !Recorder.Waiting.empty()))) {
        Recorder.UpdatedAt = now;
        going =
            WriteWaiting(Recorder.Waiting.size()) && UpdateHeader(rate, false) && FileStillThere();
    }
    if (going)
        return true;
    StopRecording(rate, problem);
    return false;
}

bool StopRecording(uint32_t rate, Text* problem) {
    if (!Recording())
        return true;
    bool whole = Recorder.Problem.empty() && WriteWaiting(Recorder.Waiting.size());
    if (whole && Recorder.Full)
        Recorder.Problem = u"Die WAV-Datei hat ihre größte Länge (4 GiB) erreicht.";
    // A pad byte after an odd count of samples, as RIFF asks.
    if (whole && Recorder.Wav && Recorder.Written % 2 == 1) {
        const uint8_t pad = 0;
        size_t done = 0;
        // Without room for it the file stays valid, only unpadded.
        WriteAll(Recorder.File, &pad, 1, &done);
        UpdateHeader(rate, done == 1);
    } else {
        UpdateHeader(rate, false);
    }
    if (close(Recorder.File) != 0 && Recorder.Problem.empty())
        Recorder.Problem = FileProblemText(errno);
    *problem = Recorder.Problem;
    const bool fine = Recorder.Problem.empty();
    Recorder.File = -1;
    Recorder.Waiting = std::vector<uint8_t>();
    Recorder.Problem.clear();
    return fine && whole;
}

uint64_t RecordedBytes() {
    return Recorder.Written + Recorder.Waiting.size();
}

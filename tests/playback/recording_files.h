// Recordings written for the tests: WAV files built chunk by chunk, raw
// files, in a folder of their own that goes when the test ends.
#pragma once

#include <stdlib.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace recording_files {

using Bytes = std::vector<uint8_t>;

inline void Put16(Bytes& out, uint32_t value) {
    out.push_back(uint8_t(value));
    out.push_back(uint8_t(value >> 8));
}

inline void Put32(Bytes& out, uint32_t value) {
    Put16(out, value & 0xFFFF);
    Put16(out, value >> 16);
}

// A chunk: its id, the length its header gives, its body and the pad byte of
// an odd length.
inline Bytes Chunk(const char* id, const Bytes& body, uint32_t length) {
    Bytes out(id, id + 4);
    Put32(out, length);
    out.insert(out.end(), body.begin(), body.end());
    if (body.size() % 2 == 1)
        out.push_back(0);
    return out;
}
inline Bytes Chunk(const char* id, const Bytes& body) {
    return Chunk(id, body, uint32_t(body.size()));
}

inline Bytes Format(uint32_t tag, uint32_t channels, uint32_t rate, uint32_t bits) {
    Bytes body;
    Put16(body, tag);
    Put16(body, channels);
    Put32(body, rate);
    Put32(body, rate * channels * bits / 8);
    Put16(body, channels * bits / 8);
    Put16(body, bits);
    return body;
}

// RIFF/WAVE around the chunks, its size as the chunks' own.
inline Bytes Wave(const std::vector<Bytes>& chunks) {
    Bytes inner = {'W', 'A', 'V', 'E'};
    for (const Bytes& chunk : chunks)
        inner.insert(inner.end(), chunk.begin(), chunk.end());
    Bytes out = {'R', 'I', 'F', 'F'};
    Put32(out, uint32_t(inner.size()));
    out.insert(out.end(), inner.begin(), inner.end());
    return out;
}

inline Bytes Ramp(size_t count, int step = 1) {
    Bytes ramp(count);
    for (size_t i = 0; i < count; ++i)
        ramp[i] = uint8_t(i * step);
    return ramp;
}

// A folder below the temporary folder, removed with what it holds.
class Folder {
  public:
    Folder() {
        std::string pattern = (std::filesystem::temp_directory_path() / "kurvomat-rec-XXXXXX");
        if (mkdtemp(&pattern[0]) != nullptr)
            path = pattern;
    }
    ~Folder() {
        std::error_code ignored;
        std::filesystem::remove_all(path, ignored);
    }
    Folder(const Folder&) = delete;
    Folder& operator=(const Folder&) = delete;
    std::string Write(const std::string& name, const Bytes& bytes) const {
        const std::string file = path + "/" + name;
        std::ofstream(file, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
        return file;
    }
    std::string path;
};

} // namespace recording_files

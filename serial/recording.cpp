// Reading recordings: the kind of file, a WAV file's chunks, and the German
// lines that refuse a file.
#include "serial/recording.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <new>

namespace {

const uint32_t PcmFormat = 1;
const uint32_t ExtensibleFormat = 0xFFFE;
// The least a format chunk holds: tag, channels, rate, bytes a second, block
// size and bits a sample.
const uint64_t FormatSize = 16;
// An extensible format chunk with its sub-format's tag.
const uint64_t ExtensibleSize = 26;

uint32_t Read16(const uint8_t* at) {
    return uint32_t(at[0]) | uint32_t(at[1]) << 8;
}

uint32_t Read32(const uint8_t* at) {
    return Read16(at) | Read16(at + 2) << 16;
}

bool SameId(const uint8_t* at, const char* id) {
    return std::memcmp(at, id, 4) == 0;
}

Text Quoted(const Text& text) {
    return u"„" + text + u"“";
}

Text FormatName(uint32_t tag) {
    switch (tag) {
    case PcmFormat:
        return u"PCM";
    case 3:
        return u"Gleitkomma";
    case 6:
        return u"A-law";
    case 7:
        return u"µ-law";
    default:
        return u"Format " + IntText(tag);
    }
}

// What the format chunk at body (size bytes) says; false with the problem
// when it is no 8-bit unsigned mono PCM or its rate is unsound.
bool ReadFormat(const uint8_t* body, uint64_t size, const Text& name, uint32_t* rate,
                Text* problem) {
    if (size < FormatSize) {
        *problem = name + u": die Formatangabe (fmt) der WAV-Datei ist unvollständig.";
        return false;
    }
    uint32_t tag = Read16(body);
    const uint32_t channels = Read16(body + 2);
    const uint32_t bits = Read16(body + 14);
    if (tag == ExtensibleFormat && size >= ExtensibleSize)
        tag = Read16(body + 24); // the sub-format's tag
    if (tag != PcmFormat || bits != 8 || channels != 1) {
        *problem = name + u" ist eine WAV-Datei mit " + IntText(bits) + u" Bit, " +
                   IntText(channels) + (channels == 1 ? u" Kanal" : u" Kanälen") + u" und " +
                   FormatName(tag) +
                   u"; abspielen lassen sich nur WAV-Dateien mit 8 Bit ohne Vorzeichen, "
                   u"1 Kanal (Mono) und PCM.";
        return false;
    }
    *rate = Read32(body + 4);
    if (*rate == 0 || *rate > HighestRecordingRate) {
        *problem = name + u": die WAV-Datei nennt die Abtastrate " + IntText(*rate) +
                   u" Hz; möglich sind 1 bis " + IntText(HighestRecordingRate) + u" Hz.";
        return false;
    }
    return true;
}

// A WAV file's layout: its chunks read one after the other up to the end of
// the file, whatever order they come in.
bool ReadWave(const uint8_t* bytes, size_t size, const Text& name, RecordingLayout* layout,
              Text* problem) {
    bool format = false;
    bool data = false;
    for (uint64_t at = 12; at + 8 <= size;) {
        const uint8_t* header = bytes + at;
        const uint64_t length = Read32(header + 4);
        const uint64_t body = at + 8;
        // A chunk running past the end of the file ends with the file.
        const uint64_t present = std::min<uint64_t>(length, size - body);
        if (SameId(header, "fmt ") && !format) {
            if (!ReadFormat(bytes + body, present, name, &layout->Rate, problem))
                return false;
            format = true;
        } else if (SameId(header, "data") && !data) {
            layout->Start = size_t(body);
            layout->Count = size_t(present);
            data = true;
        }
        if (present < length || (format && data))
            break;
        at = body + length + (length & 1); // chunks of odd length are padded
    }
    if (!format) {
        *problem = name + u": der WAV-Datei fehlt die Formatangabe (fmt).";
        return false;
    }
    if (!data || layout->Count == 0) {
        *problem = name + u": die WAV-Datei enthält keine Werte.";
        return false;
    }
    return true;
}

// The reason a file does not open, from the errno of stat or of reading.
Text ReadFailure(const Text& name, int error) {
    if (error == ENOENT || error == ENOTDIR)
        return u"Die Datei " + name + u" gibt es nicht.";
    if (error == EACCES || error == EPERM)
        return u"Keine Berechtigung, " + name + u" zu lesen.";
    return name + u" lässt sich nicht lesen (Systemfehler " + IntText(error) + u").";
}

} // namespace

bool ReadRecordingLayout(const uint8_t* bytes, size_t size, const Text& name,
                         RecordingLayout* layout, Text* problem) {
    *layout = RecordingLayout();
    if (size >= 12 && SameId(bytes, "RIFF") && SameId(bytes + 8, "WAVE")) {
        layout->Wave = true;
        return ReadWave(bytes, size, name, layout, problem);
    }
    if (size == 0) {
        *problem = u"Die Datei " + name + u" ist leer.";
        return false;
    }
    layout->Count = size;
    return true;
}

bool IsPlainFile(const std::string& path) {
    struct stat status;
    return stat(path.c_str(), &status) == 0 && S_ISREG(status.st_mode);
}

bool ReadRecording(const std::string& path, int32_t baud, Recording* recording, Text* problem) {
    *recording = Recording();
    const Text name = Quoted(TextFromUtf8(path));
    struct stat status;
    if (path.empty() || stat(path.c_str(), &status) != 0) {
        *problem = ReadFailure(name, path.empty() ? ENOENT : errno);
        return false;
    }
    if (S_ISDIR(status.st_mode)) {
        *problem = name + u" ist ein Ordner, keine Aufnahme.";
        return false;
    }
    if (S_ISCHR(status.st_mode) || S_ISBLK(status.st_mode)) {
        *problem = name + u" ist ein Gerät, keine Aufnahme.";
        return false;
    }
    if (!S_ISREG(status.st_mode)) {
        *problem = name + u" ist keine gewöhnliche Datei, keine Aufnahme.";
        return false;
    }
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr) {
        *problem = ReadFailure(name, errno);
        return false;
    }
    // The file as it is now: it may have grown or shrunk since stat. One
    // larger than the memory the program may take is refused, not a crash.
    std::vector<uint8_t>& bytes = recording->Bytes;
    size_t got = 0;
    int error = 0;
    try {
        bytes.resize(size_t(status.st_size));
        got = std::fread(bytes.data(), 1, bytes.size(), file);
        error = std::ferror(file) ? errno : 0;
        for (uint8_t more[65536]; error == 0 && got == bytes.size();) {
            const size_t extra = std::fread(more, 1, sizeof more, file);
            if (extra == 0)
                break;
            bytes.insert(bytes.end(), more, more + extra);
            got = bytes.size();
        }
    } catch (const std::bad_alloc&) {
        std::fclose(file);
        *recording = Recording();
        *problem = name + u" ist zu groß für den Arbeitsspeicher.";
        return false;
    }
    if (std::ferror(file) && error == 0)
        error = errno ? errno : EIO;
    std::fclose(file);
    if (error != 0) {
        *recording = Recording();
        *problem = ReadFailure(name, error);
        return false;
    }
    bytes.resize(got);
    RecordingLayout layout;
    if (!ReadRecordingLayout(bytes.data(), bytes.size(), name, &layout, problem)) {
        *recording = Recording();
        return false;
    }
    recording->Start = layout.Start;
    recording->Count = layout.Count;
    recording->Wave = layout.Wave;
    recording->Rate = layout.Wave ? layout.Rate : uint32_t(baud > 0 ? baud / 10 : 0);
    if (recording->Rate == 0) {
        *recording = Recording();
        *problem = name + u": bei " + IntText(baud) +
                   u" Baud kommt kein Wert in der Sekunde an; eine Aufnahme braucht mindestens "
                   u"10 Baud.";
        return false;
    }
    return true;
}

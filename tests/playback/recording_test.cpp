// Reading recordings: WAV files whose header is read as far as it is sound,
// each refusal with its reason, raw bytes, and what is no file to play.
#include "serial/recording.h"
#include "tests/playback/recording_files.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <fstream>

using namespace recording_files;

namespace {

std::string Show(const Text& text) {
    return Utf8FromText(text);
}

// An even count: a data chunk cut by the end of the file has no pad byte.
const Bytes Samples = {10, 20, 30, 40, 50, 60};
const size_t Header = 12;     // RIFF, its size, WAVE
const size_t ChunkHead = 8;   // id and length
const size_t FormatBody = 16; // the plain format chunk

TEST(RecordingLayout, AWaveFileGivesItsSamplesAndRateWhereverItsChunksAre) {
    const Bytes format = Format(1, 1, 8000, 8);
    Bytes extensible = Format(0xFFFE, 1, 22050, 8);
    Put16(extensible, 22);
    Put16(extensible, 8);
    Put32(extensible, 4);
    Put16(extensible, 1); // the sub-format: PCM
    extensible.resize(40, 0);
    const Bytes list = {'I', 'N', 'F', 'O', 'x'}; // odd: padded
    struct {
        const char* why;
        Bytes file;
        size_t start;
        size_t count;
        uint32_t rate;
    } cases[] = {
        {"format, then data", Wave({Chunk("fmt ", format), Chunk("data", Samples)}),
         Header + ChunkHead + FormatBody + ChunkHead, Samples.size(), 8000},
        {"data first, an odd chunk between, format last",
         Wave({Chunk("data", Samples), Chunk("LIST", list), Chunk("fmt ", format)}),
         Header + ChunkHead, Samples.size(), 8000},
        {"an odd chunk padded before the data",
         Wave({Chunk("fmt ", format), Chunk("LIST", list), Chunk("data", Samples)}),
         Header + 2 * ChunkHead + FormatBody + list.size() + 1 + ChunkHead, Samples.size(), 8000},
        {"a data chunk longer than the file ends with the file",
         Wave({Chunk("fmt ", format), Chunk("data", Samples, 1000000)}),
         Header + ChunkHead + FormatBody + ChunkHead, Samples.size(), 8000},
        {"the streaming length 0xFFFFFFFF",
         Wave({Chunk("fmt ", format), Chunk("data", Samples, 0xFFFFFFFFu)}),
         Header + ChunkHead + FormatBody + ChunkHead, Samples.size(), 8000},
        {"the extensible format with PCM inside",
         Wave({Chunk("fmt ", extensible), Chunk("data", Samples)}),
         Header + ChunkHead + extensible.size() + ChunkHead, Samples.size(), 22050},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.why);
        RecordingLayout layout;
        Text problem;
        ASSERT_TRUE(ReadRecordingLayout(c.file.data(), c.file.size(), u"x", &layout, &problem))
            << Show(problem);
        EXPECT_TRUE(layout.Wave);
        EXPECT_EQ(layout.Start, c.start);
        EXPECT_EQ(layout.Count, c.count);
        EXPECT_EQ(layout.Rate, c.rate);
        EXPECT_EQ(Bytes(c.file.begin() + long(layout.Start),
                        c.file.begin() + long(layout.Start + layout.Count)),
                  Samples);
    }
    // The RIFF size is not trusted either way.
    for (uint32_t riff : {0u, 4u, 0xFFFFFFF0u}) {
        Bytes file = cases[0].file;
        file[4] = uint8_t(riff);
        file[5] = uint8_t(riff >> 8);
        file[6] = uint8_t(riff >> 16);
        file[7] = uint8_t(riff >> 24);
        RecordingLayout layout;
        Text problem;
        EXPECT_TRUE(ReadRecordingLayout(file.data(), file.size(), u"x", &layout, &problem)) << riff;
        EXPECT_EQ(layout.Count, Samples.size()) << riff;
    }
}

TEST(RecordingLayout, AWaveFileOfAnotherKindOrWithAnUnsoundHeaderIsRefusedWithItsReason) {
    Bytes cutFormat = Chunk("fmt ", Format(1, 1, 8000, 8));
    cutFormat.resize(ChunkHead + 10);
    struct {
        const char* why;
        Bytes file;
        const char* reason;
    } cases[] = {
        {"16 bits", Wave({Chunk("fmt ", Format(1, 1, 8000, 16)), Chunk("data", Samples)}),
         "x ist eine WAV-Datei mit 16 Bit, 1 Kanal und PCM; abspielen lassen sich nur "
         "WAV-Dateien mit 8 Bit ohne Vorzeichen, 1 Kanal (Mono) und PCM."},
        {"stereo", Wave({Chunk("fmt ", Format(1, 2, 8000, 8)), Chunk("data", Samples)}),
         "x ist eine WAV-Datei mit 8 Bit, 2 Kanälen und PCM; abspielen lassen sich nur "
         "WAV-Dateien mit 8 Bit ohne Vorzeichen, 1 Kanal (Mono) und PCM."},
        {"floating point", Wave({Chunk("fmt ", Format(3, 1, 8000, 32)), Chunk("data", Samples)}),
         "x ist eine WAV-Datei mit 32 Bit, 1 Kanal und Gleitkomma; abspielen lassen sich nur "
         "WAV-Dateien mit 8 Bit ohne Vorzeichen, 1 Kanal (Mono) und PCM."},
        {"a rate of 0", Wave({Chunk("fmt ", Format(1, 1, 0, 8)), Chunk("data", Samples)}),
         "x: die WAV-Datei nennt die Abtastrate 0 Hz; möglich sind 1 bis 20000000 Hz."},
        {"an absurd rate",
         Wave({Chunk("fmt ", Format(1, 1, 3000000000u, 8)), Chunk("data", Samples)}),
         "x: die WAV-Datei nennt die Abtastrate 3000000000 Hz; möglich sind 1 bis 20000000 Hz."},
        {"the format cut by the end of the file", Wave({cutFormat}),
         "x: die Formatangabe (fmt) der WAV-Datei ist unvollständig."},
        {"a format chunk too short", Wave({Chunk("fmt ", Bytes(12, 1)), Chunk("data", Samples)}),
         "x: die Formatangabe (fmt) der WAV-Datei ist unvollständig."},
        {"no format", Wave({Chunk("data", Samples)}),
         "x: der WAV-Datei fehlt die Formatangabe (fmt)."},
        {"the format behind a data chunk longer than the file",
         Wave({Chunk("data", Samples, 1000), Chunk("fmt ", Format(1, 1, 8000, 8))}),
         "x: der WAV-Datei fehlt die Formatangabe (fmt)."},
        {"no data", Wave({Chunk("fmt ", Format(1, 1, 8000, 8))}),
         "x: die WAV-Datei enthält keine Werte."},
        {"an empty data chunk", Wave({Chunk("fmt ", Format(1, 1, 8000, 8)), Chunk("data", {})}),
         "x: die WAV-Datei enthält keine Werte."},
        {"nothing", {}, "Die Datei x ist leer."},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.why);
        RecordingLayout layout;
        Text problem;
        EXPECT_FALSE(ReadRecordingLayout(c.file.data(), c.file.size(), u"x", &layout, &problem));
        EXPECT_EQ(Show(problem), c.reason);
    }
}

TEST(RecordingLayout, AnythingElseIsRawBytesAllOfThem) {
    const Bytes riffOnly = {'R', 'I', 'F', 'F', 0, 0, 0, 0};
    const Bytes notWave = {'R', 'I', 'F', 'F', 4, 0, 0, 0, 'A', 'V', 'I', ' ', 1};
    for (const Bytes& file : {Samples, riffOnly, notWave, Ramp(3000)}) {
        RecordingLayout layout;
        Text problem;
        ASSERT_TRUE(ReadRecordingLayout(file.data(), file.size(), u"x", &layout, &problem));
        EXPECT_FALSE(layout.Wave);
        EXPECT_EQ(layout.Start, 0u);
        EXPECT_EQ(layout.Count, file.size());
        EXPECT_EQ(layout.Rate, 0u);
    }
}

TEST(RecordingFile, ReadWithItsRateOrRefusedWhenItIsNoFileToPlay) {
    Folder folder;
    const std::string wave = folder.Write(
        "a.wav", Wave({Chunk("fmt ", Format(1, 1, 44100, 8)), Chunk("data", Samples)}));
    const std::string raw = folder.Write("b.raw", Ramp(777));
    const std::string empty = folder.Write("leer", {});
    const std::string missing = folder.path + "/fehlt";
    struct {
        std::string path;
        int32_t baud;
        bool read;
        uint32_t rate;
        size_t count;
        std::string reason;
    } cases[] = {
        {wave, 921600, true, 44100, Samples.size(), ""},
        {raw, 921600, true, 92160, 777, ""},
        {raw, 115200, true, 11520, 777, ""},
        {raw, 9, false, 0, 0,
         "„" + raw +
             "“: bei 9 Baud kommt kein Wert in der Sekunde an; eine Aufnahme braucht "
             "mindestens 10 Baud."},
        {empty, 921600, false, 0, 0, "Die Datei „" + empty + "“ ist leer."},
        {missing, 921600, false, 0, 0, "Die Datei „" + missing + "“ gibt es nicht."},
        {folder.path, 921600, false, 0, 0, "„" + folder.path + "“ ist ein Ordner, keine Aufnahme."},
        {"/dev/null", 921600, false, 0, 0, "„/dev/null“ ist ein Gerät, keine Aufnahme."},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.path + " at " + std::to_string(c.baud));
        Recording recording;
        Text problem;
        EXPECT_EQ(ReadRecording(c.path, c.baud, &recording, &problem), c.read);
        EXPECT_EQ(Show(problem), c.reason);
        EXPECT_EQ(recording.Rate, c.rate);
        EXPECT_EQ(recording.Count, c.count);
        EXPECT_EQ(IsPlainFile(c.path),
                  c.path != folder.path && c.path != missing && c.path != "/dev/null");
    }
}

// The address sanitizer, as GCC and Clang tell of it.
#if defined(__SANITIZE_ADDRESS__)
#define RECORDING_TEST_UNDER_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define RECORDING_TEST_UNDER_ASAN 1
#endif
#endif
#ifndef RECORDING_TEST_UNDER_ASAN
#define RECORDING_TEST_UNDER_ASAN 0
#endif

// A file larger than the memory there is (a sparse one of 4 TiB) is refused
// with its reason; the program goes on.
TEST(RecordingFile, AFileLargerThanTheMemoryIsRefused) {
#if RECORDING_TEST_UNDER_ASAN
    GTEST_SKIP() << "the address sanitizer stops at an allocation that large";
#else
    std::ifstream overcommit("/proc/sys/vm/overcommit_memory");
    int mode = 0;
    if (overcommit >> mode && mode == 1)
        GTEST_SKIP() << "the kernel grants any allocation: the file would be read whole";
    Folder folder;
    const std::string huge = folder.Write("riesig.bin", Ramp(10));
    if (truncate(huge.c_str(), off_t(1) << 42) != 0)
        GTEST_SKIP() << "the file system holds no sparse file of 4 TiB";
    Recording recording;
    Text problem;
    EXPECT_FALSE(ReadRecording(huge, 921600, &recording, &problem));
    EXPECT_EQ(Show(problem), "„" + huge + "“ ist zu groß für den Arbeitsspeicher.");
    EXPECT_TRUE(recording.Bytes.empty());
#endif
}

} // namespace

// Recording the stream into a file: every byte in order whatever the chunks,
// the WAV header right after a stop and while recording, the user's folders
// and free names, and a file that can take no more or disappears.
#include "app/files.h"
#include "app/recorder.h"
#include "tests/support/file_contents.h"
#include "tests/support/user_folders.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <ctime>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

using testing_files::FileBytes;

// A stream whose bytes differ from their neighbours and from any shift of
// it: a shuffled, dropped or doubled byte shows.
std::vector<uint8_t> Stream(size_t count) {
    std::vector<uint8_t> bytes(count);
    uint32_t state = 12345;
    for (uint8_t& byte : bytes) {
        state = state * 1103515245u + 12345u;
        byte = static_cast<uint8_t>(state >> 16);
    }
    return bytes;
}

uint32_t Little32(const std::vector<uint8_t>& bytes, size_t at) {
    return bytes[at] | bytes[at + 1] << 8 | bytes[at + 2] << 16 |
           static_cast<uint32_t>(bytes[at + 3]) << 24;
}

uint16_t Little16(const std::vector<uint8_t>& bytes, size_t at) {
    return static_cast<uint16_t>(bytes[at] | bytes[at + 1] << 8);
}

// The file is a WAV of 8-bit unsigned mono PCM at rate holding samples
// (with the pad byte of an odd count when padded).
void ExpectWav(const std::string& path, const std::vector<uint8_t>& samples, uint32_t rate,
               bool padded) {
    const std::vector<uint8_t> file = FileBytes(path);
    const size_t pad = padded && samples.size() % 2 == 1 ? 1 : 0;
    ASSERT_EQ(file.size(), WavHeaderSize + samples.size() + pad);
    EXPECT_EQ(std::string(file.begin(), file.begin() + 4), "RIFF");
    EXPECT_EQ(Little32(file, 4), 36 + samples.size() + pad);
    EXPECT_EQ(std::string(file.begin() + 8, file.begin() + 16), "WAVEfmt ");
    EXPECT_EQ(Little32(file, 16), 16u);
    EXPECT_EQ(Little16(file, 20), 1) << "PCM";
    EXPECT_EQ(Little16(file, 22), 1) << "mono";
    EXPECT_EQ(Little32(file, 24), rate);
    EXPECT_EQ(Little32(file, 28), rate) << "bytes a second";
    EXPECT_EQ(Little16(file, 32), 1) << "bytes a frame";
    EXPECT_EQ(Little16(file, 34), 8) << "bits a sample";
    EXPECT_EQ(std::string(file.begin() + 36, file.begin() + 40), "data");
    EXPECT_EQ(Little32(file, 40), samples.size());
    EXPECT_TRUE(std::equal(samples.begin(), samples.end(), file.begin() + WavHeaderSize))
        << "the samples are the stream's bytes in order";
}

class Recorder : public ::testing::Test {
  protected:
    void TearDown() override {
        Text ignored;
        StopRecording(0, &ignored);
    }
    std::string Path(const std::string& name) const { return folders.Documents() + "/" + name; }

    testing_files::UserFolders folders;
};

// ---- every byte in order --------------------------------------------------------------

TEST_F(Recorder, EveryByteLandsInOrderWhateverTheChunksInBothFormats) {
    struct Case {
        const char* name;
        std::vector<size_t> chunks; // taken in turn until the stream ends
        size_t total;
    } cases[] = {
        {"single bytes", {1}, 5001},
        {"odd sizes", {7, 1, 4093, 13}, 300001},
        {"whole reads of the link", {100000}, 2500000},
        {"blocks and their edges",
         {RecordBlockSize - 1, 2, RecordBlockSize + 1},
         3 * RecordBlockSize + 5},
    };
    for (const char* name : {"aufnahme.wav", "aufnahme.bin", "AUFNAHME.WAV", "aufnahme"}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(name) + ", " + c.name);
            const std::vector<uint8_t> stream = Stream(c.total);
            Text problem;
            uint32_t now = 5000;
            ASSERT_TRUE(StartRecording(Path(name), 92160, now, &problem)) << Utf8FromText(problem);
            size_t at = 0;
            for (size_t i = 0; at < stream.size(); ++i) {
                const size_t count = std::min(c.chunks[i % c.chunks.size()], stream.size() - at);
                RecordBytes(stream.data() + at, count);
                at += count;
                now += 37;
                ASSERT_TRUE(KeepRecording(now, 92160, i % 5 == 4, &problem));
            }
            EXPECT_EQ(RecordedBytes(), stream.size());
            ASSERT_TRUE(StopRecording(44100, &problem)) << Utf8FromText(problem);
            if (IsWavName(name))
                ExpectWav(Path(name), stream, 44100, true);
            else
                EXPECT_EQ(FileBytes(Path(name)), stream) << "the raw bytes alone";
        }
    }
}

TEST_F(Recorder, AnEmptyRecordingIsAnEmptyWavOrAnEmptyFile) {
    Text problem;
    ASSERT_TRUE(StartRecording(Path("leer.wav"), 92160, 0, &problem));
    ASSERT_TRUE(StopRecording(92160, &problem));
    ExpectWav(Path("leer.wav"), {}, 92160, true);
    ASSERT_TRUE(StartRecording(Path("leer.bin"), 92160, 0, &problem));
    ASSERT_TRUE(StopRecording(92160, &problem));
    EXPECT_TRUE(FileBytes(Path("leer.bin")).empty());
}

// ---- the header while recording -------------------------------------------------------

TEST_F(Recorder, WhileRecordingTheFileIsAWholeWavOfWhatItHoldsAtLeastOnceASecond) {
    const std::vector<uint8_t> stream = Stream(400001);
    Text problem;
    ASSERT_TRUE(StartRecording(Path("lauf.wav"), 92160, 1000, &problem));
    ExpectWav(Path("lauf.wav"), {}, 92160, false);

    // Less than a block, no quiet pass, within the second: still waiting.
    RecordBytes(stream.data(), 150000);
    ASSERT_TRUE(KeepRecording(1999, 92160, false, &problem));
    ExpectWav(Path("lauf.wav"), {}, 92160, false);
    // A second on: on disk, the header counting it, the rate as now known.
    ASSERT_TRUE(KeepRecording(2000, 92000, false, &problem));
    ExpectWav(Path("lauf.wav"), std::vector<uint8_t>(stream.begin(), stream.begin() + 150000),
              92000, false);
    // A quiet line writes at once.
    RecordBytes(stream.data() + 150000, 250001);
    ASSERT_TRUE(KeepRecording(2001, 92000, true, &problem));
    ExpectWav(Path("lauf.wav"), std::vector<uint8_t>(stream.begin(), stream.begin() + 400001),
              92000, false);
}

// ---- when the file can take no more ---------------------------------------------------

// Files of the process may grow to limit bytes while the object lives; a write
// beyond fails (EFBIG), as on a full disk.
class FileSizeLimit {
  public:
    explicit FileSizeLimit(rlim_t limit) {
        getrlimit(RLIMIT_FSIZE, &old);
        previous = signal(SIGXFSZ, SIG_IGN);
        struct rlimit now = old;
        now.rlim_cur = limit;
        setrlimit(RLIMIT_FSIZE, &now);
    }
    ~FileSizeLimit() {
        setrlimit(RLIMIT_FSIZE, &old);
        signal(SIGXFSZ, previous);
    }

  private:
    struct rlimit old;
    void (*previous)(int);
};

TEST_F(Recorder, AFileThatTakesNoMoreStopsTheRecordingWithWhatWasWrittenKeptWhole) {
    for (const char* name : {"voll.wav", "voll.bin"}) {
        SCOPED_TRACE(name);
        const std::vector<uint8_t> stream = Stream(3 * RecordBlockSize);
        const size_t limit = 1500000;
        Text problem;
        ASSERT_TRUE(StartRecording(Path(name), 92160, 0, &problem));
        bool going = true;
        {
            FileSizeLimit full(limit);
            for (size_t at = 0; at < stream.size() && going; at += 100000) {
                RecordBytes(stream.data() + at, 100000);
                going = KeepRecording(static_cast<uint32_t>(at / 100), 92160, false, &problem);
            }
        }
        EXPECT_FALSE(going);
        EXPECT_FALSE(Recording());
        EXPECT_EQ(Utf8FromText(problem), "Die Datei ist zu groß.");
        const bool wav = IsWavName(name);
        const size_t kept = limit - (wav ? WavHeaderSize : 0);
        if (wav)
            ExpectWav(Path(name), std::vector<uint8_t>(stream.begin(), stream.begin() + kept),
                      92160, false);
        else
            EXPECT_EQ(FileBytes(Path(name)),
                      std::vector<uint8_t>(stream.begin(), stream.begin() + kept));
    }
}

TEST_F(Recorder, ADeviceThatIsFullStopsTheRecordingAtItsFirstWrite) {
    Text problem;
    ASSERT_TRUE(StartRecording("/dev/full", 92160, 0, &problem))
        << "the raw format writes nothing before the first byte";
    const std::vector<uint8_t> bytes = Stream(10);
    RecordBytes(bytes.data(), bytes.size());
    EXPECT_FALSE(KeepRecording(0, 92160, true, &problem));
    EXPECT_EQ(Utf8FromText(problem), "Der Datenträger ist voll.");
    EXPECT_FALSE(Recording());
}

// A WAV file takes 4 GiB of samples at most: the bytes up to that length are
// all written, those after it none, and the recording stops with its reason.
// (The recorder is made to believe it wrote all but the last 10 bytes.)
TEST_F(Recorder, AWavFileFullToItsLargestLengthKeepsEveryByteThatFits) {
    Text problem;
    ASSERT_TRUE(StartRecording(Path("lang.wav"), 92160, 0, &problem));
    ::Recorder.Written = WavLargestData - 10;
    const std::vector<uint8_t> bytes = Stream(25);
    RecordBytes(bytes.data(), 4);
    RecordBytes(bytes.data() + 4, 21);
    RecordBytes(bytes.data(), 3);
    EXPECT_FALSE(KeepRecording(10, 92160, false, &problem));
    EXPECT_EQ(Utf8FromText(problem), "Die WAV-Datei hat ihre größte Länge (4 GiB) erreicht.");
    EXPECT_FALSE(Recording());
    const std::vector<uint8_t> file = FileBytes(Path("lang.wav"));
    ASSERT_EQ(file.size(), WavHeaderSize + 10);
    EXPECT_TRUE(std::equal(bytes.begin(), bytes.begin() + 10, file.begin() + WavHeaderSize));
    EXPECT_EQ(Little32(file, 40), WavLargestData);
}

TEST_F(Recorder, AFileRemovedWhileRecordingStopsItAtTheNextUpdate) {
    Text problem;
    ASSERT_TRUE(StartRecording(Path("weg.wav"), 92160, 0, &problem));
    const std::vector<uint8_t> bytes = Stream(1000);
    RecordBytes(bytes.data(), bytes.size());
    ASSERT_TRUE(KeepRecording(10, 92160, true, &problem));
    ASSERT_EQ(unlink(Path("weg.wav").c_str()), 0);
    EXPECT_TRUE(KeepRecording(20, 92160, false, &problem)) << "no update due yet";
    EXPECT_FALSE(KeepRecording(1010, 92160, false, &problem));
    EXPECT_EQ(Utf8FromText(problem), "Die Datei wurde gelöscht.");
    EXPECT_FALSE(Recording());
}

TEST_F(Recorder, AFolderThatIsMissingRefusesTheStart) {
    Text problem;
    EXPECT_FALSE(StartRecording(Path("fehlt/x.wav"), 92160, 0, &problem));
    EXPECT_EQ(Utf8FromText(problem), "Den Ordner gibt es nicht.");
    EXPECT_FALSE(Recording());
}

// ---- sox reads it -------------------------------------------------------------------------

TEST_F(Recorder, SoxReadsTheRateAndLengthOfAWav) {
    if (system("command -v sox >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "sox is not installed";
    Text problem;
    ASSERT_TRUE(StartRecording(Path("sox.wav"), 92160, 0, &problem));
    const std::vector<uint8_t> stream = Stream(92160 * 2 + 1);
    RecordBytes(stream.data(), stream.size());
    ASSERT_TRUE(StopRecording(46080, &problem));
    std::string output;
    FILE* pipe = popen(("sox --i '" + Path("sox.wav") + "' 2>&1").c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    char line[256];
    while (fgets(line, sizeof line, pipe))
        output += line;
    pclose(pipe);
    EXPECT_NE(output.find("Sample Rate    : 46080"), std::string::npos) << output;
    EXPECT_NE(output.find("Channels       : 1"), std::string::npos) << output;
    EXPECT_NE(output.find("184321 samples"), std::string::npos) << output;
}

// ---- the user's folders and free names -----------------------------------------------

TEST_F(Recorder, TheUserFoldersComeFromTheUserDirsFileElseTheHomeFolder) {
    EXPECT_EQ(UserFolder("PICTURES"), folders.Pictures());
    EXPECT_EQ(UserFolder("DOCUMENTS"), folders.Documents());
    EXPECT_EQ(UserFolder("MUSIC"), folders.Home()) << "not named in the file";
    std::ofstream(folders.Home() + "/.config/user-dirs.dirs")
        << "XDG_PICTURES_DIR=\"/srv/bilder/\"\nXDG_DOCUMENTS_DIR=relativ\n";
    EXPECT_EQ(UserFolder("PICTURES"), "/srv/bilder");
    EXPECT_EQ(UserFolder("DOCUMENTS"), folders.Home()) << "not a path";
    unlink((folders.Home() + "/.config/user-dirs.dirs").c_str());
    EXPECT_EQ(UserFolder("PICTURES"), folders.Home());
}

TEST_F(Recorder, ATimedNameIsNeverOneThatExists) {
    // 2026-03-04 05:06:07 in the local time zone.
    struct tm local = {};
    local.tm_year = 126;
    local.tm_mon = 2;
    local.tm_mday = 4;
    local.tm_hour = 5;
    local.tm_min = 6;
    local.tm_sec = 7;
    local.tm_isdst = -1;
    const int64_t seconds = mktime(&local);
    const std::string base = folders.Pictures() + "/kurvomat-20260304-050607";
    EXPECT_EQ(FreeTimedName(folders.Pictures(), "kurvomat", seconds, "png"), base + ".png");
    std::ofstream(base + ".png") << "x";
    EXPECT_EQ(FreeTimedName(folders.Pictures(), "kurvomat", seconds, "png"), base + "-2.png");
    std::ofstream(base + "-2.png") << "x";
    EXPECT_EQ(FreeTimedName(folders.Pictures(), "kurvomat", seconds, "png"), base + "-3.png");
    EXPECT_EQ(Utf8FromText(ShownPath(base + ".png")), "~/Bilder/kurvomat-20260304-050607.png");
    EXPECT_EQ(Utf8FromText(ShownPath("/srv/x.png")), "/srv/x.png");
}

} // namespace

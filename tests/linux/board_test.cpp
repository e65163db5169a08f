// The virtual board: its wave forms, and the running tool seen through the
// program's own serial operations.
#include "serial/device_list.h"
#include "serial/port.h"
#include "tests/linux/running.h"
#include "tests/linux/runtime_folder.h"
#include "tools/board/wave.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace {

std::vector<uint8_t> Take(const board::Signal& signal, uint64_t index, size_t count) {
    std::vector<uint8_t> out(count);
    board::Samples(signal, index, out.data(), count);
    return out;
}

board::Signal Wave(board::WaveForm form, double frequency = 1000, double amplitude = 100,
                   double offset = 128) {
    board::Signal signal;
    signal.form = form;
    signal.frequency = frequency;
    signal.amplitude = amplitude;
    signal.offset = offset;
    signal.sampleRate = 8000; // 8 samples a period at 1000 Hz
    return signal;
}

TEST(BoardWave, EachFormOverOnePeriod) {
    struct {
        board::WaveForm form;
        std::vector<uint8_t> period;
    } cases[] = {
        // offset 128 +- 100, starting at the offset and rising
        {board::WaveForm::Sine, {128, 199, 228, 199, 128, 57, 28, 57}},
        {board::WaveForm::Square, {228, 228, 228, 228, 28, 28, 28, 28}},
        {board::WaveForm::Triangle, {128, 178, 228, 178, 128, 78, 28, 78}},
        {board::WaveForm::Sawtooth, {128, 153, 178, 203, 28, 53, 78, 103}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(board::WaveFormName(c.form));
        EXPECT_EQ(Take(Wave(c.form), 0, 8), c.period);
        EXPECT_EQ(Take(Wave(c.form), 8000 * 3600, 8), c.period) << "an hour later, same phase";
        EXPECT_EQ(Take(Wave(c.form), 3, 2),
                  std::vector<uint8_t>(c.period.begin() + 3, c.period.begin() + 5));
    }
}

TEST(BoardWave, ValuesAreClampedToAByte) {
    std::vector<uint8_t> square = Take(Wave(board::WaveForm::Square, 1000, 300, 128), 0, 8);
    EXPECT_EQ(square, (std::vector<uint8_t>{255, 255, 255, 255, 0, 0, 0, 0}));
    std::vector<uint8_t> low = Take(Wave(board::WaveForm::Sine, 1000, 10, -50), 0, 8);
    EXPECT_EQ(low, std::vector<uint8_t>(8, 0));
}

TEST(BoardWave, NoiseStaysInItsBandAndRepeatsForTheSameIndices) {
    board::Signal noise = Wave(board::WaveForm::Noise, 1000, 20, 100);
    std::vector<uint8_t> first = Take(noise, 1000, 5000);
    EXPECT_EQ(first, Take(noise, 1000, 5000));
    int low = 255, high = 0;
    for (uint8_t value : first) {
        low = std::min<int>(low, value);
        high = std::max<int>(high, value);
    }
    EXPECT_GE(low, 80);
    EXPECT_LE(high, 120);
    EXPECT_LT(low, 85) << "the band is used";
    EXPECT_GT(high, 115);
}

// The lowest and the highest difference of noisy from clean, sample by sample.
std::pair<int, int> Spread(const std::vector<uint8_t>& noisy, const std::vector<uint8_t>& clean) {
    std::pair<int, int> spread(255, -255);
    for (size_t i = 0; i < noisy.size() && i < clean.size(); ++i) {
        spread.first = std::min(spread.first, noisy[i] - clean[i]);
        spread.second = std::max(spread.second, noisy[i] - clean[i]);
    }
    return spread;
}

TEST(BoardWave, AddedNoiseSpreadsEveryWaveByUpToItsStepsAndRepeats) {
    for (board::WaveForm form :
         {board::WaveForm::Sine, board::WaveForm::Square, board::WaveForm::Triangle,
          board::WaveForm::Sawtooth, board::WaveForm::Noise}) {
        for (int steps : {1, 20, 77}) {
            SCOPED_TRACE(std::string(board::WaveFormName(form)) + " " + std::to_string(steps));
            // 128 +- 50 +- 77 stays within a byte: nothing is clamped.
            board::Signal noisy = Wave(form, 1000, 50, 128);
            noisy.noise = steps;
            std::vector<uint8_t> received = Take(noisy, 500, 20000);
            EXPECT_EQ(Spread(received, Take(Wave(form, 1000, 50, 128), 500, 20000)),
                      std::make_pair(-steps, steps));
            EXPECT_EQ(received, Take(noisy, 500, 20000)) << "the same for the same indices";
        }
    }
}

TEST(BoardWave, AddedNoiseIsClampedToAByteAndLeavesAFileAlone) {
    board::Signal high = Wave(board::WaveForm::Square, 1000, 0, 250);
    high.noise = 127;
    std::vector<uint8_t> samples = Take(high, 0, 5000);
    EXPECT_EQ(*std::max_element(samples.begin(), samples.end()), 255);
    EXPECT_EQ(*std::min_element(samples.begin(), samples.end()), 123);
    // Every step from +5 up, 123 of the 255, gives 255.
    EXPECT_GT(std::count(samples.begin(), samples.end(), 255), 2000);

    board::Signal file;
    file.form = board::WaveForm::File;
    file.fileBytes = {1, 2, 3};
    file.noise = 20;
    EXPECT_EQ(Take(file, 0, 4), (std::vector<uint8_t>{1, 2, 3, 1}));
}

TEST(BoardWave, FileBytesPlayInALoop) {
    board::Signal file;
    file.form = board::WaveForm::File;
    file.fileBytes = {1, 2, 3};
    EXPECT_EQ(Take(file, 2, 5), (std::vector<uint8_t>{3, 1, 2, 3, 1}));
}

TEST(BoardWave, NamesOfTheForms) {
    board::WaveForm form = board::WaveForm::File;
    for (const char* name : {"sine", "square", "triangle", "sawtooth", "noise"}) {
        ASSERT_TRUE(board::WaveFormByName(name, &form)) << name;
        EXPECT_STREQ(board::WaveFormName(form), name);
    }
    EXPECT_FALSE(board::WaveFormByName("Sine", &form));
    EXPECT_FALSE(board::WaveFormByName("file", &form)) << "a file is given by --file";
}

// The board tool running in a process of its own.
class RunningBoard : public testing_linux::Running {
  public:
    explicit RunningBoard(const std::vector<std::string>& arguments)
        : Running(KURVOMAT_BOARD, arguments) {}
    static void Pause() { testing_linux::Pause(1); }
};

// Reads from the open port through the program's serial operations until
// count bytes arrived or a few seconds passed; a lost port ends it early.
std::vector<uint8_t> ReadFromOpenPort(size_t count) {
    std::vector<uint8_t> received;
    uint8_t buffer[4096];
    for (int i = 0; i < 5000 && received.size() < count; ++i) {
        uint32_t waiting = WaitingBytes();
        if (waiting == PortLost) {
            ADD_FAILURE() << "the port was lost";
            break;
        }
        uint32_t wanted = std::min<uint32_t>(waiting, uint32_t(count - received.size()));
        uint32_t got = ReadPort(buffer, std::min<uint32_t>(wanted, sizeof buffer));
        received.insert(received.end(), buffer, buffer + got);
        if (got == 0)
            RunningBoard::Pause();
    }
    return received;
}

TEST(BoardTool, PublishesItsPortSendsTheWaveAndWithdrawsOnSigterm) {
    testing_linux::PrivateRuntimeFolder runtime;
    ASSERT_FALSE(runtime.Path().empty());
    RunningBoard tool({"--unpaced", "--wave", "triangle", "--frequency", "9216", "--quiet"});
    std::string port = tool.Awaited("kurvomat-board: port ");
    std::string link = tool.Awaited("kurvomat-board: published as ");
    ASSERT_FALSE(port.empty()) << tool.Log();
    ASSERT_FALSE(link.empty()) << tool.Log();
    char target[256] = {};
    ASSERT_GT(readlink(link.c_str(), target, sizeof target - 1), 0);
    EXPECT_EQ(std::string(target), port);
    // Published in the run-time folder, in a folder of its own that nobody
    // else may enter.
    const std::string folder = runtime.Path() + "/kurvomat-ports";
    EXPECT_EQ(link.rfind(folder + "/", 0), 0u) << link;
    struct stat folderStatus = {};
    ASSERT_EQ(lstat(folder.c_str(), &folderStatus), 0);
    EXPECT_TRUE(S_ISDIR(folderStatus.st_mode));
    EXPECT_EQ(folderStatus.st_mode & 07777, 0700u);
    // The board is offered first: no other board publishes in this folder.
    std::vector<std::string> devices = ListSerialDevices("/");
    ASSERT_FALSE(devices.empty());
    EXPECT_EQ(devices[0], port);

    // The program's serial operations read the wave from the port, from its
    // first sample on.
    ASSERT_NE(OpenPort(TextFromUtf8(port), 921600), 0);
    std::vector<uint8_t> received = ReadFromOpenPort(3000);
    ASSERT_GE(received.size(), 3000u);
    board::Signal triangle;
    triangle.form = board::WaveForm::Triangle;
    triangle.frequency = 9216; // 10 samples a period at 92160 bytes/s
    EXPECT_EQ(std::vector<uint8_t>(received.begin(), received.begin() + 3000),
              Take(triangle, 0, 3000));

    // Stopped, the board withdraws its port: the link goes and the open port
    // reports its device lost.
    EXPECT_EQ(tool.Stop(), 0);
    struct stat status;
    EXPECT_NE(lstat(link.c_str(), &status), 0) << "the published link is removed";
    EXPECT_TRUE([] {
        for (int i = 0; i < 5000; ++i) {
            uint32_t waiting = WaitingBytes();
            if (waiting == PortLost)
                return true;
            uint8_t rest[4096];
            ReadPort(rest, std::min<uint32_t>(waiting, sizeof rest));
            RunningBoard::Pause();
        }
        return false;
    }());
    ClosePort();
    EXPECT_NE(tool.Log().find("port withdrawn"), std::string::npos) << tool.Log();
}

TEST(BoardTool, SendsNothingWhileNobodyReadsAndStopsCleanly) {
    testing_linux::PrivateRuntimeFolder runtime;
    RunningBoard tool({"--quiet"});
    std::string port = tool.Awaited("kurvomat-board: port ");
    ASSERT_FALSE(port.empty());
    testing_linux::Pause(300);
    EXPECT_EQ(tool.Stop(), 0) << "the board does not hang on a line nobody reads";
    EXPECT_NE(tool.Log().find("stopped after 0 bytes sent"), std::string::npos) << tool.Log();
}

TEST(BoardTool, DoesNotPublishInAFolderOthersMayWriteTo) {
    testing_linux::PrivateRuntimeFolder runtime;
    const std::string folder = runtime.Path() + "/kurvomat-ports";
    ASSERT_EQ(mkdir(folder.c_str(), 0700), 0);
    ASSERT_EQ(chmod(folder.c_str(), 0777), 0);
    RunningBoard tool({"--quiet"});
    std::string port = tool.Awaited("kurvomat-board: port ");
    ASSERT_FALSE(port.empty()) << tool.Log();
    EXPECT_EQ(tool.Stop(), 0);
    EXPECT_NE(tool.Log().find("cannot publish the port: " + folder), std::string::npos)
        << tool.Log();
    EXPECT_EQ(tool.Log().find("published as"), std::string::npos) << tool.Log();
    EXPECT_TRUE(std::filesystem::is_empty(folder)) << "nothing published";
}

// A run-time folder of the test's own: the boards it starts publish their
// ports there, and the files it gives them are made there.
class BoardOptions : public ::testing::Test {
  protected:
    void SetUp() override { ASSERT_FALSE(runtime.Path().empty()); }
    // A file with the given bytes and permissions; its path.
    std::string File(const std::string& name, const std::string& bytes, mode_t mode = 0644) {
        std::string path = runtime.Path() + "/" + name;
        FILE* file = fopen(path.c_str(), "wb");
        if (file) {
            fwrite(bytes.data(), 1, bytes.size(), file);
            fclose(file);
        }
        chmod(path.c_str(), mode);
        return path;
    }
    testing_linux::PrivateRuntimeFolder runtime;
};

TEST_F(BoardOptions, AMistakeEndsTheBoardWithExitCode2AndSaysWhatIsWrong) {
    const std::string folder = runtime.Path() + "/folder";
    ASSERT_EQ(mkdir(folder.c_str(), 0755), 0);
    const std::string bytes = File("bytes", "\x01\x02\x03");
    const std::string empty = File("empty", "");
    const std::string Baud = "is out of range (a whole number from 10 to 1000000000)";
    struct Case {
        std::vector<std::string> arguments;
        std::string complaint;
    };
    std::vector<Case> cases = {
        {{"--wave", "zigzag"}, "--wave 'zigzag' is not a wave form"},
        {{"--wave"}, "--wave needs a value"},
        {{"--wave", "--quiet"}, "--wave needs a value"},
        {{"--frequency", "abc"}, "--frequency needs a number, not 'abc'"},
        {{"--frequency", "inf"}, "--frequency needs a number, not 'inf'"},
        {{"--frequency", "0"}, "--frequency 0 is out of range (above 0)"},
        {{"--frequency", "-250"}, "--frequency -250 is out of range (above 0)"},
        {{"--frequency", "50000"},
         "--frequency 50000 is above half the sample rate (46080 Hz at 921600 baud)"},
        {{"--baud", "100"},
         "the default --frequency 250 is above half the sample rate (5 Hz at "
         "100 baud)"},
        {{"--amplitude", "-1"}, "--amplitude -1 is out of range (0 to 255)"},
        {{"--amplitude", "256"}, "--amplitude 256 is out of range (0 to 255)"},
        {{"--offset", "300"}, "--offset 300 is out of range (0 to 255)"},
        {{"--offset", "-0.5"}, "--offset -0.5 is out of range (0 to 255)"},
        {{"--offset", "12x"}, "--offset needs a number, not '12x'"},
        {{"--offset", " 12"}, "--offset needs a number, not ' 12'"},
        {{"--offset", "0x10"}, "--offset needs a number, not '0x10'"},
        {{"--offset="}, "--offset needs a value"},
        {{"--baud", "0"}, "--baud 0 " + Baud},
        {{"--baud", "-9600"}, "--baud -9600 " + Baud},
        {{"--baud=2000000000"}, "--baud 2000000000 " + Baud},
        {{"--baud", "abc"}, "--baud needs a whole number, not 'abc'"},
        {{"--baud", "9600.5"}, "--baud needs a whole number, not '9600.5'"},
        {{"--count", "0"}, "--count 0 is out of range (a whole number from 1 to"},
        {{"--count", "1.5"}, "--count needs a whole number, not '1.5'"},
        {{"--noise", "128"}, "--noise 128 is out of range (a whole number from 0 to 127)"},
        {{"--noise", "-1"}, "--noise -1 is out of range (a whole number from 0 to 127)"},
        {{"--noise", "2.5"}, "--noise needs a whole number, not '2.5'"},
        {{"--noise"}, "--noise needs a value"},
        {{"--noise", "5", "--file", bytes}, "--noise is added to a wave, not to --file"},
        {{"--file", "/nonexistent/kurvomat"},
         "--file /nonexistent/kurvomat cannot be opened: No such file or directory"},
        {{"--file", folder}, "--file " + folder + " is a folder, not a file"},
        {{"--file", "/proc/self/mem"}, "--file /proc/self/mem cannot be read: "},
        {{"--file", "/dev/null"}, "--file /dev/null is not a regular file"},
        {{"--file", empty}, "--file " + empty + " is empty"},
        {{"--wave", "sine", "--file", bytes}, "--wave and --file exclude each other"},
        {{"--quiet=yes"}, "--quiet takes no value"},
        {{"--bogus"}, "unknown option '--bogus'"},
        {{"stray"}, "unexpected argument 'stray'"},
    };
    // Permissions stop every user but root.
    if (geteuid() != 0) {
        const std::string locked = File("locked", "\x01", 0);
        cases.push_back({{"--file", locked}, "--file " + locked + " cannot be opened: Permission"});
    }
    for (const Case& c : cases) {
        std::string line;
        for (const std::string& argument : c.arguments)
            line += " [" + argument + "]";
        SCOPED_TRACE(line);
        RunningBoard tool(c.arguments);
        EXPECT_EQ(tool.Wait(), 2) << tool.Log();
        const std::string log = tool.Log();
        EXPECT_NE(log.find("kurvomat-board: " + c.complaint), std::string::npos) << log;
        EXPECT_EQ(log.find("kurvomat-board: port "), std::string::npos) << "no port is made";
    }
}

TEST_F(BoardOptions, ValuesAtTheLimitsAreTaken) {
    const std::string bytes = File("bytes", "\x07");
    for (std::vector<std::string> arguments : {
             std::vector<std::string>{"--offset", "0", "--amplitude", "255"},
             {"--offset=255", "--amplitude=0"},
             {"--baud", "10", "--frequency", "0.5"},
             {"--baud", "1e9", "--frequency", "5e7"},
             {"--frequency", "46080", "--count", "1e3"},
             {"--wave", "noise", "--baud", "10"},
             {"--noise", "127", "--wave", "square"},
             {"--noise=0", "--file", bytes},
             {"--file", bytes, "--baud", "10"},
         }) {
        arguments.push_back("--quiet");
        SCOPED_TRACE(arguments[0] + " " + arguments[1]);
        RunningBoard tool(arguments);
        EXPECT_FALSE(tool.Awaited("kurvomat-board: port ").empty()) << tool.Log();
        EXPECT_EQ(tool.Stop(), 0) << tool.Log();
    }
}

// The bytes on the line lie around the wave by up to the noise's steps, and
// reach both ends of that band.
TEST_F(BoardOptions, NoiseIsAddedToTheWaveSent) {
    RunningBoard tool({"--unpaced", "--wave", "square", "--frequency", "9216", "--amplitude", "50",
                       "--noise", "20", "--count", "3000", "--quiet"});
    std::string port = tool.Awaited("kurvomat-board: port ");
    ASSERT_FALSE(port.empty()) << tool.Log();
    EXPECT_NE(tool.Log().find("amplitude 50, offset 128, noise +-20"), std::string::npos)
        << tool.Log();
    ASSERT_NE(OpenPort(TextFromUtf8(port), 921600), 0);
    std::vector<uint8_t> received = ReadFromOpenPort(3000);
    ClosePort();
    ASSERT_EQ(received.size(), 3000u);
    board::Signal square;
    square.form = board::WaveForm::Square;
    square.frequency = 9216;
    square.amplitude = 50;
    EXPECT_EQ(Spread(received, Take(square, 0, 3000)), std::make_pair(-20, 20));
    EXPECT_EQ(tool.Wait(), 0);
}

TEST_F(BoardOptions, AFilesBytesAreSentInALoop) {
    const std::string bytes = File("bytes", std::string("\x10\x20\x30\x40\x50", 5));
    RunningBoard tool({"--file", bytes, "--unpaced", "--count", "12", "--quiet"});
    std::string port = tool.Awaited("kurvomat-board: port ");
    ASSERT_FALSE(port.empty()) << tool.Log();
    ASSERT_NE(OpenPort(TextFromUtf8(port), 921600), 0);
    std::vector<uint8_t> received = ReadFromOpenPort(12);
    ClosePort();
    EXPECT_EQ(received, (std::vector<uint8_t>{0x10, 0x20, 0x30, 0x40, 0x50, 0x10, 0x20, 0x30, 0x40,
                                              0x50, 0x10, 0x20}));
    EXPECT_EQ(tool.Wait(), 0) << "with its bytes sent, the board ends when the port is closed";
}

} // namespace

// The measurements: the frequency counter on sine, square and triangle waves
// of 20 Hz to 5 kHz, clean and noisy, fed through the oscilloscope mode in
// chunks as a port delivers them; the levels of the sweep on screen; no
// reading for a flat line or before a whole period; the declared against
// the measured rate; volts by the reference voltage.
#include "app/measure_log.h"
#include "app/settings.h"
#include "plot/measure.h"
#include "plot/trigger.h"
#include "tests/linux/runtime_folder.h"
#include "tests/unit/plot_fixture.h"

#include <stdlib.h>
#include <time.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <regex>
#include <string>

namespace {

const double BoardRate = 92160; // values a second at 921600 baud
const int32_t Sweep = 1001;     // samples a sweep

enum Shape { Sine = 0, Square = 1, Triangle = 2 };
const char* const ShapeNames[] = {"sine", "square", "triangle"};

struct Wave {
    Shape shape;
    double hertz;
    int amplitude; // steps from the middle, 128
    int noise;     // ±steps, from a fixed sequence
    double duty;   // share of a square's period that is high
};

// The wave's value at sample i without noise, unrounded: 128 + amplitude
// times a shape of -1 to 1. The phase starts at a tenth of a period.
double Clean(const Wave& wave, double rate, int64_t i) {
    double phase = static_cast<double>(i) * wave.hertz / rate + 0.1;
    phase -= std::floor(phase);
    double shape = 0;
    switch (wave.shape) {
    case Sine:
        shape = std::sin(2 * M_PI * phase);
        break;
    case Square:
        shape = phase < wave.duty ? 1 : -1;
        break;
    case Triangle:
        shape = 4 * std::fabs(phase - 0.5) - 1;
        break;
    }
    return 128 + wave.amplitude * shape;
}

int CleanSample(const Wave& wave, double rate, int64_t i) {
    return std::clamp(static_cast<int>(std::lround(Clean(wave, rate, i))), 0, 255);
}

// A stream of the wave, sample after sample.
struct Stream {
    Wave wave;
    double rate = BoardRate;
    int64_t next = 0;
    uint32_t seed = 2024;
    // TickCount when its first sample arrived.
    uint32_t startTick = 1000;

    uint8_t Sample() {
        int noise = 0;
        if (wave.noise > 0) {
            seed = seed * 1103515245u + 12345u;
            noise = static_cast<int>((seed >> 16) % (2 * wave.noise + 1)) - wave.noise;
        }
        return static_cast<uint8_t>(
            std::clamp(static_cast<int>(std::lround(Clean(wave, rate, next++))) + noise, 0, 255));
    }
};

// Chunk sizes as a port hands them over: single bytes, odd sizes, a whole
// driver's queue.
const uint32_t Chunking[] = {1, 3, 64, 255, 4096, 17, 1, 900, 2048, 92, 1500, 7, 4096, 333};

class Measuring : public PlotProgram {
  protected:
    void SetUp() override {
        PlotProgram::SetUp();
        Restart();
    }
    // A program just started, the trigger off, the readout on.
    static void Restart() {
        ResetFreshMachine();
        StartUp();
        SetControlText(TriggerCombo, u"aus");
        Settings.Measure = 1;
    }
    void TearDown() override {
        PlotProgram::TearDown();
        Settings = SettingsRecord();
    }

    // Feeds the stream's next seconds through the oscilloscope mode, each
    // chunk read at the time its last sample arrived at the stream's rate.
    void Feed(Stream& stream, double seconds, size_t chunking = 0) {
        const int64_t end = stream.next + static_cast<int64_t>(seconds * stream.rate);
        std::vector<uint8_t> chunk;
        while (stream.next < end) {
            const uint32_t size =
                std::min<int64_t>(Chunking[chunking++ % std::size(Chunking)], end - stream.next);
            chunk.resize(size);
            for (uint8_t& byte : chunk)
                byte = stream.Sample();
            const double arrived = static_cast<double>(stream.next) * 1000.0 / stream.rate;
            headless::SetTick(stream.startTick + static_cast<uint32_t>(std::ceil(arrived)));
            ScopeChunk(chunk);
        }
    }

    // The range of the clean wave over the sweep on screen, in steps: with
    // the trigger off, sweep k holds samples 1001 k to 1001 k + 1000.
    static int ShownRange(const Stream& stream) {
        const int64_t first = (stream.next / Sweep - 1) * Sweep;
        int low = 255, high = 0;
        for (int64_t i = first; i < first + Sweep; ++i) {
            low = std::min(low, CleanSample(stream.wave, stream.rate, i));
            high = std::max(high, CleanSample(stream.wave, stream.rate, i));
        }
        return high - low;
    }
};

std::string Describe(const Wave& wave) {
    return std::string(ShapeNames[wave.shape]) + " " + std::to_string(wave.hertz) + " Hz, " +
           std::to_string(wave.amplitude) + " ±" + std::to_string(wave.noise) + ", duty " +
           std::to_string(wave.duty);
}

TEST_F(Measuring, FrequencyPeakToPeakAndDutyOfEveryShapeRateAndAmplitude) {
    const double step = DefaultReferenceVolts / 256;
    const double frequencies[] = {20, 33.3, 97, 440, 1000, 2500, 5000};
    const int amplitudes[] = {10, 37, 127};
    std::vector<Wave> waves;
    for (Shape shape : {Sine, Square, Triangle})
        for (double hertz : frequencies)
            for (int amplitude : amplitudes)
                for (int noise : {0, 3})
                    waves.push_back({shape, hertz, amplitude, noise, 0.5});
    for (double duty : {0.1, 0.9})
        for (double hertz : {20.0, 440.0, 5000.0})
            for (int noise : {0, 3})
                waves.push_back({Square, hertz, 10, noise, duty});

    size_t chunking = 0;
    for (const Wave& wave : waves) {
        SCOPED_TRACE(Describe(wave));
        Restart();
        Stream stream{wave};
        Feed(stream, 3.5, chunking++);
        const Readings readings = CurrentReadings();
        ASSERT_TRUE(readings.Frequency);
        EXPECT_FALSE(readings.RateDeclared);
        EXPECT_NEAR(readings.Rate, BoardRate, BoardRate * 0.002);
        EXPECT_NEAR(readings.Hertz, wave.hertz, wave.hertz * 0.005);
        EXPECT_NEAR(readings.PeriodSeconds * readings.Hertz, 1.0, 1e-9);
        // Sine and triangle are high half the time too.
        EXPECT_NEAR(readings.DutyPercent, 100 * wave.duty, 1.0);
        ASSERT_TRUE(readings.Levels);
        if (wave.noise == 0) {
            EXPECT_NEAR(readings.PeakToPeak, ShownRange(stream) * step, step);
            // A sweep that spans a whole period shows the whole swing.
            const bool whole = Sweep > BoardRate / wave.hertz;
            EXPECT_NEAR(readings.PeakToPeak,
                        (whole ? 2 * wave.amplitude : ShownRange(stream)) * step, step);
        }
    }
}

TEST_F(Measuring, TheLevelsAreThoseOfTheSweepOnScreenInVoltsOfTheReference) {
    struct {
        Wave wave;
        double reference;
    } cases[] = {
        {{Triangle, 50, 100, 0, 0.5}, 5.0}, // a sweep shows a part of a period
        {{Sine, 1000, 60, 0, 0.5}, 3.3},
        {{Square, 440, 127, 0, 0.3}, 1.1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(Describe(c.wave));
        Restart();
        EXPECT_FALSE(CurrentReadings().Levels) << "before the first sweep";
        Settings.ReferenceVolts = c.reference;
        Stream stream{c.wave};
        Feed(stream, 0.3);
        const int64_t first = (stream.next / Sweep - 1) * Sweep;
        int low = 255, high = 0;
        double sum = 0, squares = 0;
        for (int64_t i = first; i < first + Sweep; ++i) {
            const int v = CleanSample(c.wave, stream.rate, i);
            low = std::min(low, v);
            high = std::max(high, v);
            sum += v;
            squares += static_cast<double>(v) * v;
        }
        const double volts = c.reference / 256;
        const Readings readings = CurrentReadings();
        ASSERT_TRUE(readings.Levels);
        EXPECT_DOUBLE_EQ(readings.Minimum, low * volts);
        EXPECT_DOUBLE_EQ(readings.Maximum, high * volts);
        EXPECT_DOUBLE_EQ(readings.PeakToPeak, (high - low) * volts);
        EXPECT_NEAR(readings.Mean, sum / Sweep * volts, 1e-9);
        EXPECT_NEAR(readings.Rms, std::sqrt(squares / Sweep) * volts, 1e-9);
    }
}

TEST_F(Measuring, NoReadingForAFlatLineOrBeforeAWholePeriod) {
    // A flat line, however long.
    Stream flat{{Square, 100, 0, 0, 0.5}};
    Feed(flat, 4);
    EXPECT_FALSE(CurrentReadings().Frequency);

    // A wave of 0.4 Hz: no reading before two whole periods (5 s) ...
    Restart();
    Stream slow{{Sine, 0.4, 100, 0, 0.5}};
    Feed(slow, 4);
    EXPECT_FALSE(CurrentReadings().Frequency);
    // ... a reading once they have passed through the level found ...
    Feed(slow, 8);
    Readings readings = CurrentReadings();
    ASSERT_TRUE(readings.Frequency);
    EXPECT_NEAR(readings.Hertz, 0.4, 0.002);
    EXPECT_NEAR(readings.PeriodSeconds, 2.5, 0.0125);

    // ... and none again once the signal stops.
    Stream stopped{{Sine, 0.4, 0, 0, 0.5}, BoardRate, slow.next};
    Feed(stopped, 7);
    EXPECT_FALSE(CurrentReadings().Frequency);
}

TEST_F(Measuring, TimesFollowTheDeclaredRateElseTheMeasuredOne) {
    // A board sampling at 10000 values a second sends them at 92160 values
    // a second: only the declared rate gives the frequency of the signal.
    struct {
        double declared;
        double expectedRate;
        bool declaredShown;
    } cases[] = {
        {0, BoardRate, false},
        {10000, 10000, true},
        {92160, 92160, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.declared);
        Restart();
        Settings.DeclaredRate = c.declared;
        // 460.8 samples a period.
        Stream stream{{Triangle, 200, 80, 0, 0.5}};
        Feed(stream, 3);
        const Readings readings = CurrentReadings();
        ASSERT_TRUE(readings.Frequency);
        EXPECT_EQ(readings.RateDeclared, c.declaredShown);
        EXPECT_NEAR(readings.Rate, c.expectedRate, c.expectedRate * 0.002);
        const double hertz = 200 * c.expectedRate / BoardRate;
        EXPECT_NEAR(readings.Hertz, hertz, hertz * 0.005);
        EXPECT_NEAR(readings.PeriodSeconds, 1 / hertz, 0.005 / hertz);
    }
}

TEST_F(Measuring, NothingIsMeasuredUnlessWanted) {
    Settings.Measure = 0;
    EXPECT_FALSE(MeasuringWanted());
    Stream stream{{Sine, 1000, 100, 0, 0.5}};
    Feed(stream, 3);
    Readings readings = CurrentReadings();
    EXPECT_FALSE(readings.Frequency);
    // Only the stream's rate is counted, for the cursors and a recording.
    EXPECT_NEAR(readings.Rate, stream.rate, stream.rate * 0.01);
    // The log asks for the measurements as the readout does.
    SetMeasuringForLog(true);
    EXPECT_TRUE(MeasuringWanted());
    Feed(stream, 3);
    EXPECT_TRUE(CurrentReadings().Frequency);
    SetMeasuringForLog(false);
    EXPECT_FALSE(MeasuringWanted());
    // A reset forgets what was measured.
    ResetMeasuring();
    readings = CurrentReadings();
    EXPECT_FALSE(readings.Frequency);
    EXPECT_EQ(readings.Rate, 0);
}

TEST_F(Measuring, MeasuringStartsAfreshWhenTurnedOnOrWhenALinkOpens) {
    Stream stream{{Sine, 500, 90, 0, 0.5}};
    struct {
        const char* what;
        void (*off)();
        void (*on)();
    } cases[] = {
        {"a link opens", [] { App.Connected = 0; }, [] { App.Connected = 1; }},
        {"the readout is turned on", [] { Settings.Measure = 0; }, [] { Settings.Measure = 1; }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        App.Connected = 0;
        Settings.Measure = 1;
        MeasurePass();
        Feed(stream, 3);
        MeasurePass();
        ASSERT_TRUE(CurrentReadings().Frequency) << "a pass alone changes nothing";
        c.off();
        MeasurePass();
        EXPECT_TRUE(CurrentReadings().Frequency);
        c.on();
        MeasurePass();
        EXPECT_FALSE(CurrentReadings().Frequency);
        EXPECT_EQ(CurrentReadings().Rate, 0);
    }
    App.Connected = 0;
}

// ---- the log ------------------------------------------------------------

std::string FileText(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

std::vector<std::string> Split(const std::string& text, char separator) {
    std::vector<std::string> parts;
    size_t start = 0;
    for (size_t end; (end = text.find(separator, start)) != std::string::npos; start = end + 1)
        parts.push_back(text.substr(start, end - start));
    parts.push_back(text.substr(start));
    return parts;
}

// The lines of a log, the header first; the text ends with a newline.
std::vector<std::string> LogLines(const std::string& path) {
    std::string text = FileText(path);
    EXPECT_TRUE(text.empty() || text.back() == '\n');
    if (!text.empty())
        text.pop_back();
    return text.empty() ? std::vector<std::string>() : Split(text, '\n');
}

const std::regex IsoTime(R"(\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d[+-]\d\d:\d\d)");

class MeasureLogging : public Measuring {
  protected:
    void SetUp() override {
        Measuring::SetUp();
        // The log's pass sees the link as a program just started has it,
        // whatever the viewer's passes of an earlier test left it seeing.
        MeasurePass();
    }
    void TearDown() override {
        CloseMeasureLog();
        App.Connected = 0;
        Measuring::TearDown();
    }
    std::string PathOf(const std::string& name) const { return folder.Path() + "/" + name; }
    static bool Open(const std::string& path, Text* problem) {
        return OpenMeasureLog(TextFromUtf8(path), problem);
    }
    // The viewer's pass at the time given, connected.
    static void PassAt(uint32_t tick) {
        headless::SetTick(tick);
        MeasurePass();
    }
    testing_linux::PrivateRuntimeFolder folder;
};

TEST_F(MeasureLogging, ANewFileGetsTheHeaderOnceAndLinesAreAppended) {
    const std::string Header = MeasureLogHeader;
    EXPECT_EQ(Header, "time,frequency_hz,period_s,duty_percent,vpp_v,min_v,max_v,mean_v,rms_v,"
                      "framing_errors,parity_errors,overrun_errors");
    std::ofstream(PathOf("empty.csv")).close();
    std::ofstream(PathOf("kept.csv")) << Header << "\nolder line\n";
    struct {
        const char* name;
        const char* before; // nullptr: no such file
    } cases[] = {
        {"new.csv", nullptr},
        {"empty.csv", ""},
        {"kept.csv", "time,frequency_hz"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = PathOf(c.name);
        const std::string before = c.before != nullptr ? FileText(path) : std::string();
        Text problem;
        ASSERT_TRUE(Open(path, &problem)) << Utf8FromText(problem);
        EXPECT_TRUE(MeasuringWanted()) << "the log asks for the measurements";
        const std::string opened = FileText(path);
        EXPECT_EQ(opened, before.empty() ? Header + "\n" : before);
        // Opened again, it keeps what it has and gets no second header.
        CloseMeasureLog();
        ASSERT_TRUE(Open(path, &problem));
        App.Connected = 1;
        PassAt(5000);
        PassAt(6000);
        CloseMeasureLog();
        App.Connected = 0;
        MeasurePass();
        const std::vector<std::string> lines = LogLines(path);
        ASSERT_EQ(lines.size(), Split(opened, '\n').size());
        EXPECT_EQ(FileText(path).rfind(opened, 0), 0u) << "appended, nothing rewritten";
        EXPECT_EQ(lines.front(), Header);
        EXPECT_EQ(std::count(lines.begin(), lines.end(), Header), 1);
    }
}

TEST_F(MeasureLogging, ALineASecondWhileConnectedWithEveryMeasurement) {
    const std::string path = PathOf("log.csv");
    Text problem;
    ASSERT_TRUE(Open(path, &problem));
    Settings.Measure = 0; // the log alone asks for the measurements
    Settings.ReferenceVolts = 3.3;

    // Not connected: no line, however long.
    PassAt(3000);
    PassAt(9000);
    // Connected, before any sample: a line a second with empty fields.
    App.Connected = 1;
    PassAt(10000);
    PassAt(10999);
    PassAt(11000);
    PassAt(11500);
    std::vector<std::string> lines = LogLines(path);
    ASSERT_EQ(lines.size(), 2u);
    std::vector<std::string> fields = Split(lines[1], ',');
    ASSERT_EQ(fields.size(), 12u);
    EXPECT_TRUE(std::regex_match(fields[0], IsoTime)) << fields[0];
    for (size_t i = 1; i < fields.size(); ++i)
        EXPECT_EQ(fields[i], "") << "field " << i << " without a reading";

    // A signal: every measurement in its field, with a decimal point.
    Stream stream{{Square, 1000, 50, 0, 0.25}};
    stream.startTick = 12000;
    Feed(stream, 3);
    const uint32_t after = TickCount();
    PassAt(after + 1000);
    lines = LogLines(path);
    ASSERT_EQ(lines.size(), 3u);
    fields = Split(lines[2], ',');
    ASSERT_EQ(fields.size(), 12u);
    EXPECT_TRUE(std::regex_match(fields[0], IsoTime)) << fields[0];
    const Readings readings = CurrentReadings();
    ASSERT_TRUE(readings.Frequency && readings.Levels);
    const double shown[] = {
        readings.Hertz,   readings.PeriodSeconds, readings.DutyPercent, readings.PeakToPeak,
        readings.Minimum, readings.Maximum,       readings.Mean,        readings.Rms};
    const double precision[] = {1e-4, 1e-9, 1e-2, 1e-5, 1e-5, 1e-5, 1e-5, 1e-5};
    for (size_t i = 0; i < 8; ++i) {
        SCOPED_TRACE(fields[i + 1]);
        EXPECT_EQ(fields[i + 1].find(','), std::string::npos);
        EXPECT_NE(fields[i + 1].find('.'), std::string::npos);
        EXPECT_NEAR(std::stod(fields[i + 1]), shown[i], precision[i]);
    }
    EXPECT_NEAR(std::stod(fields[1]), 1000, 5);
    EXPECT_NEAR(std::stod(fields[3]), 25, 1);
    EXPECT_NEAR(std::stod(fields[4]), 100 * 3.3 / 256, 1e-5);
    // The line errors: empty until the link reports them.
    for (size_t i = 9; i < 12; ++i)
        EXPECT_EQ(fields[i], "");

    // Disconnected: no more lines.
    App.Connected = 0;
    PassAt(after + 5000);
    EXPECT_EQ(LogLines(path).size(), 3u);
}

TEST_F(MeasureLogging, TheTimeIsLocalWithItsOffsetFromUtc) {
    const char* previous = getenv("TZ");
    const std::string kept = previous != nullptr ? previous : "";
    // 2025-12-13 02:53:03 and 2025-07-01 12:00:00 UTC.
    const std::time_t winter = 1765594383, summer = 1751371200;
    struct {
        const char* zone;
        std::time_t when;
        const char* text;
    } cases[] = {
        {"UTC0", winter, "2025-12-13T02:53:03+00:00"},
        {"CET-1CEST,M3.5.0,M10.5.0/3", winter, "2025-12-13T03:53:03+01:00"},
        {"CET-1CEST,M3.5.0,M10.5.0/3", summer, "2025-07-01T14:00:00+02:00"},
        {"<-0330>3:30", winter, "2025-12-12T23:23:03-03:30"},
        {"<+0545>-5:45", summer, "2025-07-01T17:45:00+05:45"},
        {"<-10>10", 1767225599, "2025-12-31T13:59:59-10:00"},
        {"<+14>-14", 1767225599, "2026-01-01T13:59:59+14:00"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.zone);
        setenv("TZ", c.zone, 1);
        tzset();
        EXPECT_EQ(LocalTimeText(c.when), c.text);
        EXPECT_TRUE(std::regex_match(LocalTimeText(c.when), IsoTime));
    }
    if (previous != nullptr)
        setenv("TZ", kept.c_str(), 1);
    else
        unsetenv("TZ");
    tzset();
}

TEST_F(MeasureLogging, AFileThatCannotBeWrittenIsRefusedWithItsReason) {
    Settings.Measure = 0;
    std::filesystem::create_directory(PathOf("folder"));
    struct {
        std::string path;
        const char* reason;
    } cases[] = {
        {PathOf("folder"), "Der Name gehört einem Ordner."},
        {PathOf("missing/log.csv"), "Den Ordner gibt es nicht."},
        {PathOf("new.csv/log.csv"), "Den Ordner gibt es nicht."},
    };
    std::ofstream(PathOf("new.csv")).close();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        Text problem;
        EXPECT_FALSE(Open(c.path, &problem));
        EXPECT_EQ(Utf8FromText(problem), c.reason);
        EXPECT_FALSE(MeasureLogOpen());
        EXPECT_FALSE(MeasuringWanted());
    }
}

TEST_F(MeasureLogging, AWriteThatFailsStopsTheLogWithAMessageAndThePassesGoOn) {
    // A device that takes the file open but no byte: writes fail as on a
    // full disk.
    Settings.Measure = 0;
    Text problem;
    ASSERT_TRUE(Open("/dev/full", &problem)) << Utf8FromText(problem);
    App.Connected = 1;
    PassAt(2000);
    EXPECT_TRUE(headless::Messages().empty());
    PassAt(3000);
    ASSERT_EQ(headless::Messages().size(), 1u);
    EXPECT_EQ(Utf8FromText(headless::Messages()[0].title), "Messprotokoll");
    const std::string text = Utf8FromText(headless::Messages()[0].text);
    EXPECT_NE(text.find("„/dev/full“"), std::string::npos) << text;
    EXPECT_NE(text.find("weiterschreiben: Der Datenträger ist voll.\nEs wird"), std::string::npos)
        << text;
    EXPECT_FALSE(MeasureLogOpen());
    EXPECT_FALSE(MeasuringWanted());
    // The program goes on, and asks no more.
    App.Connected = 0;
    for (int pass = 0; pass < 5; ++pass)
        ASSERT_TRUE(RunPass());
    App.Connected = 1;
    PassAt(9000);
    PassAt(12000);
    EXPECT_EQ(headless::Messages().size(), 1u);
}

} // namespace

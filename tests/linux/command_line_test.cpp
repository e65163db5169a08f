// The Linux viewer's command line: what each command line gives, how a
// mistake is refused, and the settings taken by the controls of the program
// running on the in-memory back end and the termios serial operations.
#include "app/app.h"
#include "app/command_line.h"
#include "app/settings.h"
#include "plot/modes.h"
#include "tests/linux/arguments.h"
#include "tests/linux/running.h"
#include "tests/linux/runtime_folder.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

using testing_linux::Read;
using testing_linux::Show;

std::string Joined(const std::vector<std::string>& arguments) {
    std::string joined;
    for (const std::string& argument : arguments)
        joined += "[" + argument + "]";
    return joined;
}

TEST(CommandLine, SettingsTheViewerStartsWith) {
    struct {
        std::vector<std::string> arguments;
        const char* port;
        const char* baud;
        const char* mode;
        const char* trigger;
        bool connect;
    } cases[] = {
        {{}, "", "", "", "", false},
        {{"--port", "/dev/ttyACM0"}, "/dev/ttyACM0", "", "", "", false},
        {{"--port=/dev/pts/7"}, "/dev/pts/7", "", "", "", false},
        {{"--port", "ttyUSB0"}, "ttyUSB0", "", "", "", false},
        {{"--baud", "115200"}, "", "115200", "", "", false},
        {{"--baud=0009600"}, "", "9600", "", "", false},
        {{"--baud", "2147483647"}, "", "2147483647", "", "", false},
        {{"--mode", "schneller Plot"}, "", "", "schneller Plot", "", false},
        {{"--mode", "plot (0.1S)"}, "", "", "Plot (0.1s)", "", false},
        {{"--mode=OSZILLOSKOP"}, "", "", "Oszilloskop", "", false},
        {{"--trigger", "128"}, "", "", "", "128", false},
        {{"--trigger", "0"}, "", "", "", "0", false},
        {{"--trigger=255"}, "", "", "", "255", false},
        {{"--trigger", "007"}, "", "", "", "7", false},
        {{"--trigger", "AUS"}, "", "", "", "aus", false},
        {{"--connect"}, "", "", "", "", true},
        {{"--baud", "300", "--baud", "600"}, "", "600", "", "", false},
        {{"--connect", "--port", "/dev/ttyUSB1", "--baud", "1843200", "--mode", "Plot (5.0s)",
          "--trigger", "aus"},
         "/dev/ttyUSB1",
         "1843200",
         "Plot (5.0s)",
         "aus",
         true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(Joined(c.arguments));
        CommandLine line = Read(c.arguments);
        EXPECT_EQ(line.Action, StartViewer) << Show(line.Answer);
        EXPECT_EQ(Show(line.Port), c.port);
        EXPECT_EQ(Show(line.Baud), c.baud);
        EXPECT_EQ(Show(line.Mode), c.mode);
        EXPECT_EQ(Show(line.Trigger), c.trigger);
        EXPECT_EQ(line.Connect, c.connect);
        EXPECT_EQ(Show(line.Answer), "");
    }
}

TEST(CommandLine, AMistakeIsRefusedWithWhatIsWrongAndTheUsageLine) {
    const std::string Baud = "--baud braucht eine ganze Zahl von 1 bis 2147483647, nicht ";
    const std::string Trigger = "--trigger braucht eine Zahl von 0 bis 255 oder „aus“, nicht ";
    struct {
        std::vector<std::string> arguments;
        std::string complaint;
    } cases[] = {
        {{"--bogus"}, "unbekannte Option „--bogus“"},
        {{"-x"}, "unbekannte Option „-x“"},
        {{"--"}, "unbekannte Option „--“"},
        // One plain argument is the recording to play; a second is too many.
        {{"a.wav", "/dev/ttyACM0"}, "unerwartetes Argument „/dev/ttyACM0“"},
        {{"--open", "a.wav", "b.wav"}, "unerwartetes Argument „b.wav“"},
        {{"a.wav", "--port", "ttyACM0"}, "eine Aufnahme und --port schließen einander aus"},
        {{"--port"}, "--port braucht einen Wert"},
        {{"--port="}, "--port braucht einen Wert"},
        {{"--port", "--connect"}, "--port braucht einen Wert"},
        {{"--mode"}, "--mode braucht einen Wert"},
        {{"--baud", "abc"}, Baud + "„abc“"},
        {{"--baud", "0"}, Baud + "„0“"},
        {{"--baud", "-9600"}, Baud + "„-9600“"},
        {{"--baud=9600x"}, Baud + "„9600x“"},
        {{"--baud", " 9600"}, Baud + "„ 9600“"},
        {{"--baud", "2147483648"}, Baud + "„2147483648“"},
        {{"--baud", "99999999999999999999999"}, Baud + "„99999999999999999999999“"},
        {{"--mode", "Plot"}, "--mode „Plot“ ist kein Plottmodus"},
        {{"--mode", "Oszilloskop "}, "--mode „Oszilloskop “ ist kein Plottmodus"},
        {{"--trigger", "256"}, Trigger + "„256“"},
        {{"--trigger", "-1"}, Trigger + "„-1“"},
        {{"--trigger", "12x"}, Trigger + "„12x“"},
        {{"--trigger", "$80"}, Trigger + "„$80“"},
        {{"--trigger", "off"}, Trigger + "„off“"},
        {{"--connect=ja"}, "--connect nimmt keinen Wert"},
        {{"--version=2"}, "--version nimmt keinen Wert"},
        {{"--defaults=ja"}, "--defaults nimmt keinen Wert"},
        // The first mistake counts, and nothing after it is looked at.
        {{"--trigger", "300", "--help"}, Trigger + "„300“"},
        {{"--port", "/dev/ttyS0", "--baud", "x", "--bogus"}, Baud + "„x“"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(Joined(c.arguments));
        CommandLine line = Read(c.arguments);
        EXPECT_EQ(line.Action, RefuseCommandLine);
        std::string answer = Show(line.Answer);
        EXPECT_EQ(answer.rfind("kurvomat: " + c.complaint, 0), 0u) << answer;
        EXPECT_NE(
            answer.find("\nAufruf: kurvomat [--port NAME] [--baud RATE] [--mode MODUS] "
                        "[--trigger WERT]\n                [--connect] [--edge FLANKE] "
                        "[--trigger-mode ART] [--defaults]\n                [--position PROZENT] "
                        "[--hysteresis N] [--persistence DAUER]\n"),
            std::string::npos)
            << answer;
        EXPECT_EQ(answer.back(), '\n');
    }
    EXPECT_EQ(RefusedExitCode, 2);
    // A mode that is not there is answered with the modes that are.
    std::string modes = Show(Read({"--mode", "Plot"}).Answer);
    for (const PlotMode& mode : PlotModes)
        EXPECT_NE(modes.find("„" + Show(mode.text) + "“"), std::string::npos) << Show(mode.text);
}

// The settings record's values: -1 where the command line leaves the start
// value.
struct SettingValues {
    int32_t edge, mode, position, hysteresis, afterglow;
};

TEST(CommandLine, TheTriggerAndAfterglowSettingsLandInTheRecord) {
    struct {
        std::vector<std::string> arguments;
        SettingValues values;
    } cases[] = {
        {{}, {-1, -1, -1, -1, -1}},
        {{"--edge", "steigend"}, {EdgeRising, -1, -1, -1, -1}},
        {{"--edge=FALLEND"}, {EdgeFalling, -1, -1, -1, -1}},
        {{"--edge", "Genau"}, {EdgeExact, -1, -1, -1, -1}},
        {{"--trigger-mode", "auto"}, {-1, TriggerAuto, -1, -1, -1}},
        {{"--trigger-mode=Einzeln"}, {-1, TriggerSingle, -1, -1, -1}},
        {{"--trigger-mode", "NORMAL"}, {-1, TriggerNormal, -1, -1, -1}},
        {{"--position", "0"}, {-1, -1, 0, -1, -1}},
        {{"--position", "10"}, {-1, -1, 10, -1, -1}},
        {{"--position=25%"}, {-1, -1, 25, -1, -1}},
        {{"--position", "50 %"}, {-1, -1, 50, -1, -1}},
        {{"--position", "075"}, {-1, -1, 75, -1, -1}},
        {{"--hysteresis", "0"}, {-1, -1, -1, 0, -1}},
        {{"--hysteresis", "5"}, {-1, -1, -1, 5, -1}},
        {{"--hysteresis=64"}, {-1, -1, -1, 64, -1}},
        {{"--persistence", "aus"}, {-1, -1, -1, -1, AfterglowOff}},
        {{"--persistence", "Kurz"}, {-1, -1, -1, -1, AfterglowShort}},
        {{"--persistence=lang"}, {-1, -1, -1, -1, AfterglowLong}},
        {{"--persistence", "UNENDLICH"}, {-1, -1, -1, -1, AfterglowEndless}},
        {{"--edge", "steigend", "--edge", "fallend"}, {EdgeFalling, -1, -1, -1, -1}},
        {{"--persistence", "kurz", "--edge", "fallend", "--hysteresis", "12", "--position", "75",
          "--trigger-mode", "einzeln", "--trigger", "40"},
         {EdgeFalling, TriggerSingle, 75, 12, AfterglowShort}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(Joined(c.arguments));
        CommandLine line = Read(c.arguments);
        ASSERT_EQ(line.Action, StartViewer) << Show(line.Answer);
        EXPECT_EQ(line.Edge, c.values.edge);
        EXPECT_EQ(line.TriggerMode, c.values.mode);
        EXPECT_EQ(line.Position, c.values.position);
        EXPECT_EQ(line.Hysteresis, c.values.hysteresis);
        EXPECT_EQ(line.Afterglow, c.values.afterglow);

        // Applied, the values given replace the start values; the others stay.
        const SettingsRecord start;
        Settings = SettingsRecord();
        ApplyCommandLine(line);
        auto given = [](int32_t value, int32_t otherwise) {
            return value >= 0 ? value : otherwise;
        };
        EXPECT_EQ(Settings.Edge, given(c.values.edge, start.Edge));
        EXPECT_EQ(Settings.TriggerMode, given(c.values.mode, start.TriggerMode));
        EXPECT_EQ(Settings.Position, given(c.values.position, start.Position));
        EXPECT_EQ(Settings.Hysteresis, given(c.values.hysteresis, start.Hysteresis));
        EXPECT_EQ(Settings.Afterglow, given(c.values.afterglow, start.Afterglow));
    }
    Settings = SettingsRecord();
}

TEST(CommandLine, AWrongSettingIsRefusedNamingItsOption) {
    const std::string Position = "--position braucht 0, 10, 25, 50 oder 75 (Prozent), nicht ";
    const std::string Hysteresis = "--hysteresis braucht eine ganze Zahl von 0 bis 64, nicht ";
    struct {
        std::vector<std::string> arguments;
        std::string complaint;
        std::string choices; // what the complaint offers instead, if anything
    } cases[] = {
        {{"--edge", "hoch"},
         "--edge „hoch“ ist keine Triggerflanke",
         "„genau“, „steigend“ oder „fallend“"},
        {{"--edge", "rising"}, "--edge „rising“ ist keine Triggerflanke", "„fallend“"},
        {{"--edge=steigend "}, "--edge „steigend “ ist keine Triggerflanke", "„steigend“"},
        {{"--edge"}, "--edge braucht einen Wert", ""},
        {{"--trigger-mode", "single"},
         "--trigger-mode „single“ ist kein Triggermodus",
         "„normal“, „auto“ oder „einzeln“"},
        {{"--trigger-mode="}, "--trigger-mode braucht einen Wert", ""},
        {{"--trigger-mode", "--connect"}, "--trigger-mode braucht einen Wert", ""},
        {{"--position", "30"}, Position + "„30“", ""},
        {{"--position", "100"}, Position + "„100“", ""},
        {{"--position", "-10"}, Position + "„-10“", ""},
        {{"--position", "%"}, Position + "„%“", ""},
        {{"--position", "25%%"}, Position + "„25%%“", ""},
        {{"--position", "zehn"}, Position + "„zehn“", ""},
        {{"--hysteresis", "65"}, Hysteresis + "„65“", ""},
        {{"--hysteresis", "-1"}, Hysteresis + "„-1“", ""},
        {{"--hysteresis", "3.5"}, Hysteresis + "„3.5“", ""},
        {{"--hysteresis", "99999999999999999999"}, Hysteresis + "„99999999999999999999“", ""},
        {{"--persistence", "ewig"},
         "--persistence „ewig“ ist keine Nachleuchtdauer",
         "„aus“, „kurz“, „lang“ oder „unendlich“"},
        {{"--persistence", "0"}, "--persistence „0“ ist keine Nachleuchtdauer", "„aus“"},
        {{"--Edge", "steigend"}, "unbekannte Option „--Edge“", ""},
        // The first mistake counts.
        {{"--hysteresis", "70", "--edge", "x"}, Hysteresis + "„70“", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(Joined(c.arguments));
        CommandLine line = Read(c.arguments);
        EXPECT_EQ(line.Action, RefuseCommandLine);
        const std::string answer = Show(line.Answer);
        EXPECT_EQ(answer.rfind("kurvomat: " + c.complaint, 0), 0u) << answer;
        EXPECT_NE(answer.find(c.choices), std::string::npos) << answer;
        EXPECT_NE(answer.find("Mehr dazu: kurvomat --help\n"), std::string::npos) << answer;
    }
}

TEST(CommandLine, MeasuringSettingsLandInTheRecord) {
    const SettingsRecord start;
    struct {
        std::vector<std::string> arguments;
        bool measure;
        double volts; // 0: the start value
        double rate;  // 0: the start value, measured; MeasuredRateGiven: back to it
        const char* log;
    } cases[] = {
        {{}, false, 0, 0, ""},
        {{"--measure"}, true, 0, 0, ""},
        {{"--vref", "3.3"}, false, 3.3, 0, ""},
        {{"--vref", "3,3"}, false, 3.3, 0, ""},
        {{"--vref=1.1"}, false, 1.1, 0, ""},
        {{"--vref", "30"}, false, 30, 0, ""},
        {{"--vref", "0,5"}, false, 0.5, 0, ""},
        {{"--vref", ".5"}, false, 0.5, 0, ""},
        {{"--vref", "5."}, false, 5, 0, ""},
        {{"--vref", "0.001"}, false, 0.001, 0, ""},
        {{"--rate", "10000"}, false, 0, 10000, ""},
        {{"--rate=9615,4"}, false, 0, 9615.4, ""},
        {{"--rate", "0.5"}, false, 0, 0.5, ""},
        {{"--rate", "gemessen"}, false, 0, MeasuredRateGiven, ""},
        {{"--rate", "2000", "--rate=gemessen"}, false, 0, MeasuredRateGiven, ""},
        {{"--measure-log", "messung.csv"}, false, 0, 0, "messung.csv"},
        {{"--measure-log=/tmp/a b.csv"}, false, 0, 0, "/tmp/a b.csv"},
        {{"--vref", "5", "--vref", "3.3"}, false, 3.3, 0, ""},
        {{"--measure", "--vref", "1,1", "--rate", "2000", "--measure-log", "x.csv", "--connect"},
         true,
         1.1,
         2000,
         "x.csv"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(Joined(c.arguments));
        CommandLine line = Read(c.arguments);
        ASSERT_EQ(line.Action, StartViewer) << Show(line.Answer);
        EXPECT_EQ(line.Measure, c.measure);
        EXPECT_DOUBLE_EQ(line.ReferenceVolts, c.volts);
        EXPECT_DOUBLE_EQ(line.DeclaredRate, c.rate);
        EXPECT_EQ(Show(line.MeasureLog), c.log);

        // Applied over a rate declared before (remembered): kept unless given.
        Settings = SettingsRecord();
        Settings.DeclaredRate = 4800;
        ApplyCommandLine(line);
        EXPECT_EQ(Settings.Measure, c.measure ? 1 : start.Measure);
        EXPECT_DOUBLE_EQ(Settings.ReferenceVolts, c.volts > 0 ? c.volts : start.ReferenceVolts);
        EXPECT_DOUBLE_EQ(Settings.DeclaredRate, c.rate > 0    ? c.rate
                                                : c.rate == 0 ? 4800
                                                              : start.DeclaredRate);
    }
    Settings = SettingsRecord();
}

TEST(CommandLine, AWrongMeasuringValueIsRefusedNamingItsOption) {
    const std::string Volts =
        "--vref braucht eine Spannung in Volt größer als 0 und höchstens 30, zum Beispiel 3,3, "
        "nicht ";
    const std::string Rate =
        "--rate braucht die Werte pro Sekunde als Zahl über 0 bis 100000000 oder „gemessen“, "
        "nicht ";
    struct {
        std::vector<std::string> arguments;
        std::string complaint;
    } cases[] = {
        {{"--vref", "0"}, Volts + "„0“"},
        {{"--vref", "0,0"}, Volts + "„0,0“"},
        {{"--vref", "30.01"}, Volts + "„30.01“"},
        {{"--vref", "-3.3"}, Volts + "„-3.3“"},
        {{"--vref", "3,3V"}, Volts + "„3,3V“"},
        {{"--vref", "3.3.1"}, Volts + "„3.3.1“"},
        {{"--vref", "3,3.0"}, Volts + "„3,3.0“"},
        {{"--vref", "1e1"}, Volts + "„1e1“"},
        {{"--vref", ","}, Volts + "„,“"},
        {{"--vref", " 5"}, Volts + "„ 5“"},
        {{"--vref"}, "--vref braucht einen Wert"},
        {{"--rate", "0"}, Rate + "„0“"},
        {{"--rate", "100000000.5"}, Rate + "„100000000.5“"},
        {{"--rate", "-100"}, Rate + "„-100“"},
        {{"--rate", "schnell"}, Rate + "„schnell“"},
        {{"--rate", "1 000"}, Rate + "„1 000“"},
        {{"--rate="}, "--rate braucht einen Wert"},
        {{"--measure-log"}, "--measure-log braucht einen Wert"},
        {{"--measure-log", "--measure"}, "--measure-log braucht einen Wert"},
        {{"--measure=ja"}, "--measure nimmt keinen Wert"},
        {{"--Measure"}, "unbekannte Option „--Measure“"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(Joined(c.arguments));
        CommandLine line = Read(c.arguments);
        EXPECT_EQ(line.Action, RefuseCommandLine);
        const std::string answer = Show(line.Answer);
        EXPECT_EQ(answer.rfind("kurvomat: " + c.complaint + "\n", 0), 0u) << answer;
        EXPECT_NE(answer.find("Mehr dazu: kurvomat --help\n"), std::string::npos) << answer;
    }
}

TEST(CommandLine, HelpAndVersionAnswerAtOnce) {
    const std::string Title = Show(WindowTitle);
    const std::string Version = Title.substr(Title.rfind(' ') + 1);
    struct {
        std::vector<std::string> arguments;
        CommandLineAction action;
    } cases[] = {
        {{"--help"}, ShowHelp},
        {{"-h"}, ShowHelp},
        {{"--port", "/dev/ttyS0", "--help", "--bogus"}, ShowHelp},
        {{"--version"}, ShowVersion},
        {{"--connect", "--version", "--baud", "x"}, ShowVersion},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(Joined(c.arguments));
        CommandLine line = Read(c.arguments);
        EXPECT_EQ(line.Action, c.action);
        EXPECT_FALSE(line.Connect) << "answering is all it does";
        const std::string answer = Show(line.Answer);
        EXPECT_TRUE(c.action != ShowVersion || answer == "Kurvomat " + Version + "\n") << answer;
    }

    // The help names every option and every mode, in lines a terminal shows
    // whole.
    Text help = Read({"--help"}).Answer;
    for (const char* option :
         {"--port NAME", "--baud RATE", "--mode MODUS", "--trigger WERT", "--connect", "--defaults",
          "--help", "--version", "--edge FLANKE", "--trigger-mode ART", "--position PROZENT",
          "--hysteresis N", "--persistence DAUER", "--measure", "--vref VOLT", "--rate WERTE_PRO_S",
          "--measure-log DATEI.csv"})
        EXPECT_NE(Show(help).find(option), std::string::npos) << option;
    for (const PlotMode& mode : PlotModes)
        EXPECT_NE(help.find(u"„" + Text(mode.text) + u"“"), Text::npos) << Show(mode.text);
    // What a sample stands for in volts.
    EXPECT_NE(Show(help).find("ein Wert v steht für v × Vref / 256 Volt"), std::string::npos);
    EXPECT_NE(Show(help).find("die oberen 8 Bit"), std::string::npos);
    // And every name of a setting's values.
    struct {
        const char16_t* const* names;
        int count;
    } settings[] = {{EdgeNames, EdgeCount},
                    {TriggerModeNames, TriggerModeCount},
                    {AfterglowNames, AfterglowCount}};
    for (const auto& setting : settings)
        for (int value = 0; value < setting.count; ++value)
            EXPECT_NE(help.find(u"„" + Text(setting.names[value]) + u"“"), Text::npos)
                << Show(setting.names[value]);
    size_t start = 0;
    while (start < help.size()) {
        size_t end = help.find(u'\n', start);
        ASSERT_NE(end, Text::npos) << "the help ends with a newline";
        EXPECT_LE(end - start, 79u) << Show(help.substr(start, end - start));
        start = end + 1;
    }
}

// An environment variable set (or unset, for nullptr) while the object lives.
class Setting {
  public:
    Setting(const char* name, const char* value) : name(name) {
        const char* previous = getenv(name);
        had = previous != nullptr;
        if (had)
            kept = previous;
        if (value != nullptr)
            setenv(name, value, 1);
        else
            unsetenv(name);
    }
    ~Setting() {
        if (had)
            setenv(name, kept.c_str(), 1);
        else
            unsetenv(name);
    }
    Setting(const Setting&) = delete;
    Setting& operator=(const Setting&) = delete;

  private:
    const char* name;
    bool had = false;
    std::string kept;
};

TEST(ViewerEntry, AMeasurementsLogThatCannotBeWrittenIsRefusedBeforeAnyWindow) {
    testing_linux::PrivateRuntimeFolder folder;
    const std::string home = folder.Path();
    Setting homeSetting("HOME", home.c_str());
    Setting configSetting("XDG_CONFIG_HOME", (home + "/config").c_str());
    // No display: a viewer that tried to open its window would fail otherwise.
    Setting display("DISPLAY", nullptr);
    std::filesystem::create_directory(home + "/ordner");
    struct {
        std::string path;
        const char* reason;
    } cases[] = {
        {home + "/ordner", "Der Name gehört einem Ordner."},
        {home + "/fehlt/messung.csv", "Den Ordner gibt es nicht."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        testing_linux::Running viewer(KURVOMAT_VIEWER, {"--measure-log", c.path, "--connect"});
        EXPECT_EQ(viewer.Wait(), RefusedExitCode);
        EXPECT_EQ(viewer.Log(), "kurvomat: das Messprotokoll „" + c.path +
                                    "“ lässt sich nicht schreiben: " + c.reason + "\n");
    }
}

// The program on the in-memory back end, with the termios serial operations.
class StartedWithCommandLine : public ::testing::Test {
  protected:
    void TearDown() override {
        ShutDown();
        if (master >= 0)
            close(master);
    }
    // A pseudo-terminal to connect to; the path of its other end.
    std::string OpenTerminal() {
        master = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
        if (master < 0 || grantpt(master) != 0 || unlockpt(master) != 0)
            return std::string();
        return ptsname(master);
    }
    // Runs passes until done() holds, for at most about two seconds.
    template <typename Done> static void RunPassesUntil(Done done) {
        for (int pass = 0; pass < 2000 && !done(); ++pass) {
            ASSERT_TRUE(RunPass());
            usleep(1000);
        }
    }
    int master = -1;
};

TEST_F(StartedWithCommandLine, NoOptionsLeaveTheControlsAsStartUpSetsThem) {
    StartUp();
    const Text port = ControlText(PortCombo);
    ApplyCommandLine(Read({}));
    EXPECT_EQ(ControlText(PortCombo), port);
    EXPECT_EQ(Show(ControlText(BaudCombo)), "921600");
    EXPECT_EQ(Show(ControlText(ModeCombo)), "Oszilloskop");
    EXPECT_EQ(Show(ControlText(TriggerCombo)), "aus");
    EXPECT_EQ(ControlState(ConnectButton), 0);
    ASSERT_TRUE(RunPass());
    EXPECT_EQ(App.Connected, 0);
}

TEST_F(StartedWithCommandLine, TheControlsTakeTheSettings) {
    StartUp();
    ApplyCommandLine(Read(
        {"--port", "/dev/ttyUSB3", "--baud", "57600", "--mode", "plot (2.0S)", "--trigger", "17"}));
    EXPECT_EQ(Show(ControlText(PortCombo)), "/dev/ttyUSB3");
    EXPECT_EQ(Show(ControlText(BaudCombo)), "57600");
    EXPECT_EQ(Show(ControlText(ModeCombo)), "Plot (2.0s)");
    EXPECT_EQ(Show(ControlText(TriggerCombo)), "17");
    EXPECT_EQ(ControlState(ConnectButton), 0);
}

TEST_F(StartedWithCommandLine, ConnectOpensTheGivenPortAtTheGivenRateOnTheFirstPass) {
    std::string terminal = OpenTerminal();
    ASSERT_FALSE(terminal.empty());
    StartUp();
    ApplyCommandLine(
        Read({"--port", terminal, "--baud", "115200", "--trigger", "128", "--connect"}));
    EXPECT_EQ(ControlState(ConnectButton), 1);
    ASSERT_TRUE(RunPass());
    EXPECT_EQ(App.Connected, 1);
    EXPECT_EQ(Show(App.PortName), terminal);
    EXPECT_EQ(App.LinkBaud, 115200);
    EXPECT_EQ(Show(ControlText(ConnectButton)), "Trennen");

    // The bytes that come are handled with the threshold given: after the
    // first sweep the next starts only where 128 is followed by a larger
    // sample.
    const std::vector<uint8_t> flat(1001 + 50, 10);
    ASSERT_EQ(write(master, flat.data(), flat.size()), ssize_t(flat.size()));
    RunPassesUntil([] { return App.SweepPos == 0 && App.Threshold == 128; });
    EXPECT_EQ(App.Threshold, 128);
    EXPECT_EQ(App.SweepPos, 0) << "no sweep without the edge";
    EXPECT_EQ(App.TriggerArmed, 0);
    const uint8_t edge[] = {128, 129, 130};
    ASSERT_EQ(write(master, edge, sizeof edge), ssize_t(sizeof edge));
    RunPassesUntil([] { return App.SweepPos != 0; });
    EXPECT_GT(App.SweepPos, 0) << "a sweep started at the edge through 128";
}

TEST_F(StartedWithCommandLine, ConnectToAPortThatIsNotThereLetsTheButtonComeUp) {
    StartUp();
    ApplyCommandLine(Read({"--port", "/nonexistent/kurvomat-port", "--connect"}));
    EXPECT_EQ(ControlState(ConnectButton), 1);
    ASSERT_TRUE(RunPass());
    EXPECT_EQ(App.Connected, 0);
    EXPECT_EQ(ControlState(ConnectButton), 0);
}

} // namespace

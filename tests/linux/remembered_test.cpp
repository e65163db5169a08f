// The Linux viewer's remembered settings: where the file lives, every setting
// written and taken back, the command line winning, --defaults leaving the
// file alone, a damaged or foreign file passed over and written anew, a
// failing write, and a remembered port that has gone. On the in-memory back
// end, each test in a home folder of its own.
#include "app/app.h"
#include "app/command_line.h"
#include "app/remembered.h"
#include "app/settings.h"
#include "tests/linux/arguments.h"
#include "tests/linux/runtime_folder.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

namespace {

using testing_linux::PrivateConfigFolder;
using testing_linux::VariableSetting;

using testing_linux::Read;
using testing_linux::Show;

std::string FileText(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

void WriteFile(const std::string& path, const std::string& text) {
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::ofstream(path, std::ios::binary) << text;
}

// A whole line for standard error in German: "kurvomat: ", the file's path,
// what is wrong, one newline.
void ExpectOneLineNaming(const Text& complaint, const std::string& path) {
    const std::string line = Show(complaint);
    EXPECT_EQ(line.rfind("kurvomat: ", 0), 0u) << line;
    EXPECT_NE(line.find(path), std::string::npos) << line;
    EXPECT_EQ(line.find('\n'), line.size() - 1) << line;
}

TEST(RememberedSettingsPath, FollowsXdgConfigHomeElseHome) {
    struct {
        const char* config;
        const char* home;
        const char* path;
    } cases[] = {
        {"/x/config", "/x/home", "/x/config/kurvomat/kurvomat.conf"},
        {"/x/config", nullptr, "/x/config/kurvomat/kurvomat.conf"},
        {nullptr, "/x/home", "/x/home/.config/kurvomat/kurvomat.conf"},
        {"", "/x/home", "/x/home/.config/kurvomat/kurvomat.conf"},
        // Not absolute: as if unset.
        {"relative/config", "/x/home", "/x/home/.config/kurvomat/kurvomat.conf"},
        {"~/config", "/x/home", "/x/home/.config/kurvomat/kurvomat.conf"},
        {nullptr, nullptr, ""},
        {"relative", "relative-home", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.config ? c.config : "(unset)") + " " +
                     (c.home ? c.home : "(unset)"));
        VariableSetting config("XDG_CONFIG_HOME", c.config);
        VariableSetting home("HOME", c.home);
        EXPECT_EQ(RememberedSettingsPath(), c.path);
    }
}

// The program on the in-memory back end in a home folder of its own.
class Remembering : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_FALSE(folder.Home().empty());
        ASSERT_EQ(RememberedSettingsPath(), folder.SettingsFile());
        StartUp();
        startPort = ControlText(PortCombo);
    }
    void TearDown() override {
        ShutDown();
        if (master >= 0)
            close(master);
    }
    // The viewer ended and started again, the settings file read.
    Text Restart() {
        ShutDown();
        StartUp();
        return TakeRememberedSettings(path);
    }
    // A pseudo-terminal that is there while the test runs; the path of its
    // other end.
    std::string OpenTerminal() {
        master = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
        if (master < 0 || grantpt(master) != 0 || unlockpt(master) != 0)
            return std::string();
        return ptsname(master);
    }
    // What the controls and the settings record hold that the file keeps.
    static std::string Everything() {
        std::string text;
        for (int control : {PortCombo, BaudCombo, ModeCombo, TriggerCombo})
            text += Show(ControlText(control)) + "|";
        text += std::to_string(Settings.Edge) + "|" + std::to_string(Settings.TriggerMode) + "|" +
                std::to_string(Settings.Position) + "|" + std::to_string(Settings.Hysteresis) +
                "|" + std::to_string(Settings.Afterglow) + "|" + std::to_string(Settings.Measure) +
                "|" + std::to_string(Settings.ReferenceVolts) + "|" +
                std::to_string(Settings.DeclaredRate);
        return text;
    }

    // The files left below the home folder beside the settings file.
    int TemporaryFiles() const {
        int count = 0;
        for (const auto& entry : std::filesystem::recursive_directory_iterator(folder.Home()))
            count += entry.path().filename().string().rfind("kurvomat.conf.", 0) == 0;
        return count;
    }

    PrivateConfigFolder folder;
    const std::string path = folder.SettingsFile();
    Text startPort;
    int master = -1;
};

TEST_F(Remembering, EverySettingComesBackAtTheNextStart) {
    const std::string terminal = OpenTerminal();
    ASSERT_FALSE(terminal.empty());
    struct Case {
        const char* what;
        std::function<void()> set;
        std::function<std::string()> value;
    };
    const Case cases[] = {
        {"port typed as a path", [&] { SetControlText(PortCombo, TextFromUtf8(terminal)); },
         [] { return Show(ControlText(PortCombo)); }},
        {"port by its short name",
         [&] { SetControlText(PortCombo, TextFromUtf8(terminal.substr(5))); },
         [] { return Show(ControlText(PortCombo)); }},
        {"baud rate", [] { SetControlText(BaudCombo, u"57600"); },
         [] { return Show(ControlText(BaudCombo)); }},
        {"a baud rate not in the list", [] { SetControlText(BaudCombo, u"31250"); },
         [] { return Show(ControlText(BaudCombo)); }},
        {"mode", [] { SetControlText(ModeCombo, u"Plot (0.1s)"); },
         [] { return Show(ControlText(ModeCombo)); }},
        {"trigger", [] { SetControlText(TriggerCombo, u"77"); },
         [] { return Show(ControlText(TriggerCombo)); }},
        {"trigger 0", [] { SetControlText(TriggerCombo, u"0"); },
         [] { return Show(ControlText(TriggerCombo)); }},
        {"edge", [] { Settings.Edge = EdgeFalling; }, [] { return std::to_string(Settings.Edge); }},
        {"trigger mode", [] { Settings.TriggerMode = TriggerSingle; },
         [] { return std::to_string(Settings.TriggerMode); }},
        {"position", [] { Settings.Position = 75; },
         [] { return std::to_string(Settings.Position); }},
        {"hysteresis 0", [] { Settings.Hysteresis = 0; },
         [] { return std::to_string(Settings.Hysteresis); }},
        {"hysteresis 64", [] { Settings.Hysteresis = HighestHysteresis; },
         [] { return std::to_string(Settings.Hysteresis); }},
        {"afterglow", [] { Settings.Afterglow = AfterglowEndless; },
         [] { return std::to_string(Settings.Afterglow); }},
        {"measuring", [] { Settings.Measure = 1; },
         [] { return std::to_string(Settings.Measure); }},
        {"reference voltage", [] { Settings.ReferenceVolts = 3.3; },
         [] { return std::to_string(Settings.ReferenceVolts); }},
        {"odd reference voltage", [] { Settings.ReferenceVolts = 1.0 / 3; },
         [] { return std::to_string(Settings.ReferenceVolts == 1.0 / 3); }},
        {"declared rate", [] { Settings.DeclaredRate = 9216.5; },
         [] { return std::to_string(Settings.DeclaredRate); }},
        // Written without an exponent, which the reader would refuse.
        {"highest declared rate", [] { Settings.DeclaredRate = 100000000; },
         [] { return std::to_string(Settings.DeclaredRate); }},
        {"small declared rate", [] { Settings.DeclaredRate = 0.000001; },
         [] { return std::to_string(Settings.DeclaredRate == 0.000001); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::filesystem::remove(path);
        ShutDown();
        StartUp();
        const std::string start = c.value();
        c.set();
        const std::string set = c.value();
        ASSERT_NE(set, start) << "the case changes the setting";
        EXPECT_EQ(Show(RememberSettings(path)), "");
        EXPECT_EQ(Show(Restart()), "");
        EXPECT_EQ(c.value(), set);
    }
}

TEST_F(Remembering, AllAtOnceAndTheSameFileWrittenAgain) {
    const std::string terminal = OpenTerminal();
    ASSERT_FALSE(terminal.empty());
    ASSERT_TRUE(RunPass());
    SetControlText(PortCombo, TextFromUtf8(terminal));
    SetControlText(BaudCombo, u"115200");
    SetControlText(ModeCombo, u"schneller Plot");
    SetControlText(TriggerCombo, u"200");
    Settings = {EdgeRising, TriggerAuto, 25, 12, AfterglowShort, 1, 1.1, 250};
    const std::string before = Everything();
    EXPECT_EQ(Show(RememberSettings(path)), "");
    const std::string written = FileText(path);
    EXPECT_EQ(Show(Restart()), "");
    EXPECT_EQ(Everything(), before);
    EXPECT_EQ(Show(RememberSettings(path)), "");
    EXPECT_EQ(FileText(path), written);
    // The folder is the user's alone; no temporary file is left behind.
    EXPECT_EQ(std::filesystem::status(folder.Config() + "/kurvomat").permissions(),
              std::filesystem::perms::owner_all);
    EXPECT_EQ(TemporaryFiles(), 0);
}

TEST_F(Remembering, TheCommandLineWins) {
    WriteFile(path, std::string(RememberedFirstLine) +
                        "\nmode=Plot (0.1s)\ntrigger=77\nedge=steigend\nbaud=57600\n");
    EXPECT_EQ(Show(StartWithSettings(Read({"--trigger", "12", "--edge", "fallend"}), path)), "");
    EXPECT_EQ(Show(ControlText(ModeCombo)), "Plot (0.1s)");
    EXPECT_EQ(Show(ControlText(BaudCombo)), "57600");
    EXPECT_EQ(Show(ControlText(TriggerCombo)), "12");
    EXPECT_EQ(Settings.Edge, EdgeFalling);
}

TEST_F(Remembering, DefaultsReadNothingAndWriteNothing) {
    const std::string remembered =
        std::string(RememberedFirstLine) + "\nmode=Plot (0.1s)\ntrigger=77\nhysteresis=9\n";
    struct {
        const char* what;
        bool fileThere;
    } cases[] = {{"a file there", true}, {"no file", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::filesystem::remove_all(folder.Config());
        if (c.fileThere)
            WriteFile(path, remembered);
        const CommandLine line = Read({"--defaults", "--baud", "300"});
        ASSERT_TRUE(line.Defaults);
        ShutDown();
        StartUp();
        EXPECT_EQ(Show(StartWithSettings(line, path)), "");
        EXPECT_EQ(Show(ControlText(ModeCombo)), "Oszilloskop");
        EXPECT_EQ(Show(ControlText(TriggerCombo)), "aus");
        EXPECT_EQ(Settings.Hysteresis, DefaultHysteresis);
        EXPECT_EQ(Show(ControlText(BaudCombo)), "300") << "the other options count";
        SetControlText(TriggerCombo, u"5");
        EXPECT_EQ(Show(EndRemembering(line, path)), "");
        // The file is as it was, or still not there.
        EXPECT_EQ(std::filesystem::exists(path), c.fileThere);
        EXPECT_EQ(FileText(path), c.fileThere ? remembered : "");
    }
    // Without --defaults, the same file is taken and written.
    EXPECT_EQ(Show(StartWithSettings(Read({}), path)), "");
    EXPECT_EQ(Show(EndRemembering(Read({}), path)), "");
    EXPECT_TRUE(std::filesystem::exists(path));
}

TEST_F(Remembering, ADamagedOrForeignFileIsPassedOverAndWrittenAnew) {
    const std::string first = std::string(RememberedFirstLine) + "\n";
    struct {
        const char* what;
        std::string text;
    } cases[] = {
        {"a bad value", first + "mode=Plot (0.1s)\ntrigger=300\n"},
        {"a bad value last", first + "trigger=77\nedge=seitlich"},
        {"an empty value", first + "trigger=77\nport=\n"},
        {"an unknown key", first + "trigger=77\ncolour=red\n"},
        {"an option's own name", first + "trigger=77\n--mode=Plot (0.1s)\n"},
        {"connect is not remembered", first + "trigger=77\nconnect=1\n"},
        {"a key twice", first + "trigger=77\ntrigger=78\n"},
        {"no equals sign", first + "trigger=77\nmode\n"},
        {"a blank in the key", first + "trigger =77\n"},
        {"a position not offered", first + "trigger=77\nposition=30\n"},
        {"a measuring state", first + "trigger=77\nmeasure=1\n"},
        {"no reference voltage", first + "trigger=77\nvref=0\n"},
        {"a negative rate", first + "trigger=77\nrate=-5\n"},
        {"an endless rate", first + "trigger=77\nrate=inf\n"},
        {"a rate in exponent form", first + "trigger=77\nrate=1e3\n"},
        {"a carriage return", first + "trigger=77\r\n"},
        {"a control character", first + "trigger=77\nport=ttyS\x01\n"},
        {"broken UTF-8", first + "trigger=77\nport=tty\xC3\n"},
        {"binary junk", std::string("\x7F"
                                    "ELF\x02\x01\x01\0\0\0",
                                    10) +
                            "trigger=77\n"},
        {"empty", ""},
        {"only a newline", "\n"},
        {"a foreign first line", "# Kurvomat-Einstellungen 2\ntrigger=77\n"},
        {"no first line", "trigger=77\n"},
        {"the first line alone, no newline", RememberedFirstLine},
        {"a huge line", first + "trigger=77\nport=" + std::string(100000, 'a') + "\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        WriteFile(path, c.text);
        ShutDown();
        StartUp();
        const std::string start = Everything();
        const Text complaint = TakeRememberedSettings(path);
        ExpectOneLineNaming(complaint, path);
        EXPECT_EQ(Everything(), start) << "nothing is taken from it";
        // Written anew at the end, readable at the next start.
        SetControlText(TriggerCombo, u"33");
        EXPECT_EQ(Show(RememberSettings(path)), "");
        EXPECT_EQ(Show(Restart()), "");
        EXPECT_EQ(Show(ControlText(TriggerCombo)), "33");
    }
}

TEST_F(Remembering, AFileWithSomeSettingsGivesThoseAndLeavesTheRest) {
    WriteFile(path, std::string(RememberedFirstLine) + "\n\nTRIGGER-MODE=x\n");
    ExpectOneLineNaming(Restart(), path); // keys are spelled in lower case
    WriteFile(path, std::string(RememberedFirstLine) + "\n\nposition=50 %\nedge=STEIGEND\n\n");
    const std::string start = Everything();
    EXPECT_EQ(Show(Restart()), "");
    EXPECT_EQ(Settings.Position, 50);
    EXPECT_EQ(Settings.Edge, EdgeRising);
    Settings.Position = 0;
    Settings.Edge = EdgeExact;
    EXPECT_EQ(Everything(), start);
}

TEST_F(Remembering, AFailingWriteSaysSoInOneLine) {
    struct {
        const char* what;
        std::function<std::string()> make; // the path written to
    } cases[] = {
        {"a file where the folder should be",
         [&] {
             WriteFile(folder.Home() + "/blocked", "x");
             return folder.Home() + "/blocked/kurvomat/kurvomat.conf";
         }},
        {"a folder where the file should be",
         [&] {
             std::filesystem::create_directories(path + "/inside");
             return path;
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string target = c.make();
        ExpectOneLineNaming(RememberSettings(target), target);
        ExpectOneLineNaming(EndRemembering(Read({}), target), target);
        EXPECT_EQ(TemporaryFiles(), 0) << "no temporary file is left behind";
    }
}

TEST_F(Remembering, AnUnreadableFileSaysSoAndTheStartGoesOn) {
    std::filesystem::create_directories(path);
    ExpectOneLineNaming(Restart(), path);
}

TEST_F(Remembering, APortThatHasGoneGivesWayToTheFirstFound) {
    const std::string terminal = OpenTerminal();
    ASSERT_FALSE(terminal.empty());
    struct {
        std::string port;
        bool there;
    } cases[] = {
        {terminal, true},
        {terminal.substr(5), true},
        {"/dev/pts/99999", false},
        {"pts/99999", false},
        {"/nonexistent/kurvomat-port", false},
        {folder.Home(), false},              // there, but a folder
        {folder.Home() + "/regular", false}, // there, but a plain file
    };
    WriteFile(folder.Home() + "/regular", "x");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.port);
        WriteFile(path, std::string(RememberedFirstLine) + "\nport=" + c.port + "\ntrigger=77\n");
        EXPECT_EQ(Show(Restart()), "");
        EXPECT_EQ(Show(ControlText(PortCombo)), c.there ? c.port : Show(startPort));
        EXPECT_EQ(Show(ControlText(TriggerCombo)), "77") << "the rest is taken";
    }
}

TEST_F(Remembering, ABoxTheOptionWouldRefuseIsNotWritten) {
    SetControlText(BaudCombo, u"96x");
    SetControlText(TriggerCombo, u"999");
    EXPECT_EQ(Show(RememberSettings(path)), "");
    const std::string text = FileText(path);
    EXPECT_EQ(text.find("baud="), std::string::npos) << text;
    EXPECT_EQ(text.find("trigger="), std::string::npos) << text;
    EXPECT_NE(text.find("mode=Oszilloskop\n"), std::string::npos) << text;
    EXPECT_EQ(Show(Restart()), "");
    EXPECT_EQ(Show(ControlText(BaudCombo)), "921600");
}

} // namespace

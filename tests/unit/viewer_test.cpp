// The Linux viewer's additions driven pass by pass through the in-memory back
// end: the picture's menu and its keys set the settings record and show its
// values, and the level marker dragged with the mouse sets the trigger box.
#include "app/app.h"
#include "app/settings.h"
#include "app/viewer.h"
#include "plot/modes.h"
#include "plot/plot.h"
#include "plot/trigger.h"
#include "tests/support/fresh_machine.h"
#include "tests/support/toolkit/picture_access.h"
#include "tests/support/toolkit/probe.h"
#include "tests/unit/viewer_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

namespace {

std::string Show(const Text& text) {
    return Utf8FromText(text);
}

Text T(const char* utf8) {
    return TextFromUtf8(utf8);
}

void ExpectSettings(const SettingsRecord& expected) {
    EXPECT_EQ(Settings.Edge, expected.Edge);
    EXPECT_EQ(Settings.TriggerMode, expected.TriggerMode);
    EXPECT_EQ(Settings.Position, expected.Position);
    EXPECT_EQ(Settings.Hysteresis, expected.Hysteresis);
    EXPECT_EQ(Settings.Afterglow, expected.Afterglow);
}

// The menu's entry with that path, nullptr if none.
const ViewMenuEntry* MenuEntry(const std::vector<ViewMenuEntry>& menu, const std::string& label) {
    for (const ViewMenuEntry& entry : menu)
        if (entry.label == T(label.c_str()))
            return &entry;
    return nullptr;
}

// The choices of a submenu ("Trigger/Flanke/"), without the path, and those
// of them marked chosen.
std::vector<std::string> Choices(const std::string& submenu, bool markedOnly) {
    std::vector<std::string> choices;
    for (const ViewMenuEntry& entry : ProbeViewMenu()) {
        const std::string label = Show(entry.label);
        if (label.rfind(submenu, 0) != 0 || label.find('/', submenu.size()) != std::string::npos)
            continue;
        if (entry.mark == MenuRadioOn || (!markedOnly && entry.mark == MenuRadioOff))
            choices.push_back(label.substr(submenu.size()));
    }
    return choices;
}

class ViewerExtras : public ViewerProgram {
  protected:
    // The trigger box holds a threshold, the mode is "Oszilloskop".
    static void TypeThreshold(const char* threshold) {
        ProbeTypeText(TriggerCombo, T(threshold));
        Pass();
        ASSERT_EQ(Show(ControlText(TriggerCombo)), threshold);
    }
    // The picture's rightmost column, where the level marker sits.
    static const int MarkerX = 999;
};

// ---- the menu and its keys ---------------------------------------------------

TEST_F(ViewerExtras, EveryChoiceOfTheMenuSetsItsSettingAndIsMarked) {
    struct {
        const char* label;
        int32_t SettingsRecord::*setting;
        int32_t value;
    } cases[] = {
        {"Trigger/Flanke/Steigend", &SettingsRecord::Edge, EdgeRising},
        {"Trigger/Flanke/Fallend", &SettingsRecord::Edge, EdgeFalling},
        {"Trigger/Flanke/Genau", &SettingsRecord::Edge, EdgeExact},
        {"Trigger/Modus/Auto", &SettingsRecord::TriggerMode, TriggerAuto},
        {"Trigger/Modus/Einzeln", &SettingsRecord::TriggerMode, TriggerSingle},
        {"Trigger/Modus/Normal", &SettingsRecord::TriggerMode, TriggerNormal},
        {"Trigger/Position/10 %", &SettingsRecord::Position, 10},
        {"Trigger/Position/25 %", &SettingsRecord::Position, 25},
        {"Trigger/Position/50 %", &SettingsRecord::Position, 50},
        {"Trigger/Position/75 %", &SettingsRecord::Position, 75},
        {"Trigger/Position/0 %", &SettingsRecord::Position, 0},
        {"Trigger/Rauschunterdrückung/0 Stufen", &SettingsRecord::Hysteresis, 0},
        {"Trigger/Rauschunterdrückung/1 Stufe", &SettingsRecord::Hysteresis, 1},
        {"Trigger/Rauschunterdrückung/12 Stufen", &SettingsRecord::Hysteresis, 12},
        {"Trigger/Rauschunterdrückung/64 Stufen", &SettingsRecord::Hysteresis, 64},
        {"Trigger/Rauschunterdrückung/3 Stufen", &SettingsRecord::Hysteresis, 3},
        {"Nachleuchten/Kurz", &SettingsRecord::Afterglow, AfterglowShort},
        {"Nachleuchten/Lang", &SettingsRecord::Afterglow, AfterglowLong},
        {"Nachleuchten/Unendlich", &SettingsRecord::Afterglow, AfterglowEndless},
        {"Nachleuchten/Aus", &SettingsRecord::Afterglow, AfterglowOff},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        SettingsRecord expected = Settings;
        expected.*c.setting = c.value;
        const int refreshes = ProbeRefreshCount();
        ASSERT_TRUE(ProbeChooseMenuEntry(T(c.label)));
        Pass();
        ExpectSettings(expected);
        EXPECT_GT(ProbeRefreshCount(), refreshes) << "the markers are drawn again";
        const std::string label = c.label;
        const size_t slash = label.rfind('/') + 1;
        EXPECT_EQ(Choices(label.substr(0, slash), true),
                  std::vector<std::string>{label.substr(slash)});
    }
}

TEST_F(ViewerExtras, TheMenuOffersTheNoiseRejectionLadderWithTheCurrentValueOnIt) {
    const std::vector<std::string> ladder = {
        "0 Stufen",  "1 Stufe",   "2 Stufen",  "3 Stufen",  "4 Stufen",  "6 Stufen", "8 Stufen",
        "12 Stufen", "16 Stufen", "24 Stufen", "32 Stufen", "48 Stufen", "64 Stufen"};
    EXPECT_EQ(Choices("Trigger/Rauschunterdrückung/", false), ladder);
    EXPECT_EQ(Choices("Trigger/Rauschunterdrückung/", true), std::vector<std::string>{"3 Stufen"});

    // A value off the ladder (from the command line) is offered in its place.
    Settings.Hysteresis = 5;
    Pass();
    std::vector<std::string> withFive = ladder;
    withFive.insert(withFive.begin() + 5, "5 Stufen");
    EXPECT_EQ(Choices("Trigger/Rauschunterdrückung/", false), withFive);
    EXPECT_EQ(Choices("Trigger/Rauschunterdrückung/", true), std::vector<std::string>{"5 Stufen"});

    ASSERT_TRUE(ProbeChooseMenuEntry(T("Trigger/Rauschunterdrückung/8 Stufen")));
    Pass();
    EXPECT_EQ(Settings.Hysteresis, 8);
    EXPECT_EQ(Choices("Trigger/Rauschunterdrückung/", false), ladder);
}

TEST_F(ViewerExtras, TheMarksFollowSettingsChangedOutsideTheMenu) {
    Settings.Edge = EdgeFalling;
    Settings.TriggerMode = TriggerAuto;
    Settings.Position = 50;
    Settings.Hysteresis = 16;
    Settings.Afterglow = AfterglowLong;
    Pass();
    struct {
        const char* submenu;
        const char* marked;
    } cases[] = {
        {"Trigger/Flanke/", "Fallend"}, {"Trigger/Modus/", "Auto"},
        {"Trigger/Position/", "50 %"},  {"Trigger/Rauschunterdrückung/", "16 Stufen"},
        {"Nachleuchten/", "Lang"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.submenu);
        EXPECT_EQ(Choices(c.submenu, true), std::vector<std::string>{c.marked});
    }
    EXPECT_EQ(Choices("Nachleuchten/", false),
              (std::vector<std::string>{"Aus", "Kurz", "Lang", "Unendlich"}));
}

TEST_F(ViewerExtras, KeysStepTheirSettingAndAreShownInTheMenu) {
    struct {
        int key;
        const char* label;
        int32_t SettingsRecord::*setting;
        std::vector<int32_t> values; // after each press, from the start values
    } cases[] = {
        {'e',
         "Trigger/Flanke/Wechseln",
         &SettingsRecord::Edge,
         {EdgeRising, EdgeFalling, EdgeExact, EdgeRising}},
        {'m',
         "Trigger/Modus/Wechseln",
         &SettingsRecord::TriggerMode,
         {TriggerAuto, TriggerSingle, TriggerNormal}},
        {'p', "Trigger/Position/Wechseln", &SettingsRecord::Position, {10, 25, 50, 75, 0}},
        {'+',
         "Trigger/Rauschunterdrückung/Mehr",
         &SettingsRecord::Hysteresis,
         {4, 6, 8, 12, 16, 24, 32, 48, 64, 64}},
        {'-', "Trigger/Rauschunterdrückung/Weniger", &SettingsRecord::Hysteresis, {2, 1, 0, 0}},
        {'n',
         "Trigger/Einzeln neu starten",
         &SettingsRecord::TriggerMode,
         {TriggerSingle, TriggerSingle}},
        {'l',
         "Nachleuchten/Wechseln",
         &SettingsRecord::Afterglow,
         {AfterglowShort, AfterglowLong, AfterglowEndless, AfterglowOff}},
        {ViewKeyEscape, "Nachleuchten/Löschen", &SettingsRecord::Afterglow, {AfterglowOff}},
    };
    std::vector<int> keys;
    size_t settingKeys = 0;
    for (const ViewMenuEntry& entry : ProbeViewMenu())
        if (entry.key != 0) {
            keys.push_back(entry.key);
            // The files' keys are tried with the files (files_test.cpp).
            if (Show(entry.label).rfind("Datei/", 0) != 0)
                ++settingKeys;
        }
    EXPECT_EQ(std::set<int>(keys.begin(), keys.end()).size(), keys.size()) << "a key used twice";
    // The keys of the readout and the cursors have tests of their own.
    const std::set<int> elsewhere = {'v', 't', 'u', ViewKeyDelete};
    EXPECT_EQ(settingKeys, sizeof cases / sizeof cases[0] + elsewhere.size())
        << "each key is one of the cases";

    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        Settings = SettingsRecord();
        Pass();
        const std::vector<ViewMenuEntry> menu = ProbeViewMenu();
        const ViewMenuEntry* entry = MenuEntry(menu, c.label);
        ASSERT_NE(entry, nullptr);
        EXPECT_EQ(entry->key, c.key);
        EXPECT_EQ(entry->mark, MenuPlain);
        for (int32_t value : c.values) {
            SettingsRecord expected = Settings;
            expected.*c.setting = value;
            ProbePressKey(c.key);
            Pass();
            ExpectSettings(expected);
        }
    }
}

// Esc (or the menu's "Nachleuchten/Löschen") forgets the glowing sweeps: the
// view shows the picture as handed again.
TEST_F(ViewerExtras, EscapeClearsTheAfterglow) {
    Settings.Afterglow = AfterglowEndless;
    Pass();
    // Two sweeps with the trigger off, at 50 and then at 200, handed over.
    for (uint8_t value : {50, 200}) {
        std::fill(App.RxBuffer.begin(), App.RxBuffer.begin() + 1001, value);
        App.AvailableCount = 1001;
        HandleScopeChunk();
    }
    // Off the grid, the row of 50 glows over the white.
    const int x = 510, oldRow = 255 - 50;
    ASSERT_NE(ProbeViewPixel(x, oldRow), WhiteColour);
    ProbePressKey(ViewKeyEscape);
    Pass();
    EXPECT_EQ(Settings.Afterglow, AfterglowEndless) << "the glow is cleared, not switched off";
    EXPECT_EQ(ProbeViewPixel(x, oldRow), WhiteColour);
}

TEST_F(ViewerExtras, AKeyWhileTheTriggerBoxIsTypedInDoesNothing) {
    ProbeFocus(TriggerCombo);
    for (int key : {'e', 'm', 'p', '+', 'l'}) {
        ProbePressKey(key);
        Pass();
    }
    ExpectSettings(SettingsRecord());

    ProbeFocus(PauseButton);
    ProbePressKey('e');
    Pass();
    EXPECT_EQ(Settings.Edge, EdgeRising);
}

// ---- Einzeln -------------------------------------------------------------------

TEST_F(ViewerExtras, TakingASingleSweepAgainReleasesTheHeldOne) {
    struct {
        const char* name;
        int32_t modeBefore;
        const char* entry; // chosen in the menu, else the key pressed
        int key;
        int32_t modeAfter;
        bool released;
    } cases[] = {
        {"Einzeln neu starten", TriggerSingle, "Trigger/Einzeln neu starten", 0, TriggerSingle,
         true},
        {"its key", TriggerSingle, nullptr, 'n', TriggerSingle, true},
        {"Einzeln chosen again", TriggerSingle, "Trigger/Modus/Einzeln", 0, TriggerSingle, true},
        {"Einzeln neu starten in Normal", TriggerNormal, "Trigger/Einzeln neu starten", 0,
         TriggerSingle, true},
        {"leaving Einzeln", TriggerSingle, "Trigger/Modus/Auto", 0, TriggerAuto, true},
        {"another setting", TriggerSingle, "Trigger/Flanke/Steigend", 0, TriggerSingle, false},
        {"afterglow", TriggerSingle, "Nachleuchten/Kurz", 0, TriggerSingle, false},
        // The user's own pause in another mode stays.
        {"Einzeln chosen", TriggerNormal, "Trigger/Modus/Einzeln", 0, TriggerSingle, false},
        {"Auto chosen", TriggerNormal, "Trigger/Modus/Auto", 0, TriggerAuto, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Settings.TriggerMode = c.modeBefore;
        Pass();
        // The sweep held as Einzeln holds it (or, in another mode, the
        // user's pause).
        Trigger.SingleHeld = c.modeBefore == TriggerSingle ? 1 : 0;
        ProbeClick(PauseButton);
        Pass();
        ASSERT_EQ(ControlState(PauseButton), 1);

        if (c.entry != nullptr)
            ASSERT_TRUE(ProbeChooseMenuEntry(T(c.entry)));
        else
            ProbePressKey(c.key);
        Pass();
        EXPECT_EQ(Settings.TriggerMode, c.modeAfter);
        EXPECT_EQ(ControlState(PauseButton), c.released ? 0 : 1);
        if (c.released)
            EXPECT_EQ(Trigger.SingleHeld, 0);
        else
            EXPECT_EQ(Trigger.SingleHeld, c.modeBefore == TriggerSingle ? 1 : 0);
        SetControlState(PauseButton, 0);
        Trigger.SingleHeld = 0;
    }

    // Einzeln chosen again while its sweep is being drawn starts waiting for
    // a new trigger.
    Settings.TriggerMode = TriggerSingle;
    Trigger.SingleTaken = 1;
    ASSERT_TRUE(ProbeChooseMenuEntry(T("Trigger/Modus/Einzeln")));
    Pass();
    EXPECT_EQ(Trigger.SingleTaken, 0);
}

// ---- the level marker ------------------------------------------------------------

TEST_F(ViewerExtras, DraggingTheLevelMarkerSetsTheTriggerBoxRowByRow) {
    TypeThreshold("128");
    ProbeMouse(ViewPress, MarkerX, 255 - 128);
    Pass();
    EXPECT_EQ(Show(ControlText(TriggerCombo)), "128") << "grabbing moves nothing";

    for (int y = 126; y >= 100; --y) {
        const int refreshes = ProbeRefreshCount();
        ProbeMouse(ViewDrag, 400, y);
        Pass();
        EXPECT_EQ(Show(ControlText(TriggerCombo)), Show(IntText(255 - y))) << y;
        EXPECT_GT(ProbeRefreshCount(), refreshes) << y;
    }
    for (int y = 101; y <= 140; ++y) {
        ProbeMouse(ViewDrag, MarkerX, y);
        Pass();
        EXPECT_EQ(Show(ControlText(TriggerCombo)), Show(IntText(255 - y))) << y;
    }
    // Beyond the picture the drag stops at its edges.
    ProbeMouse(ViewDrag, MarkerX, -30);
    Pass();
    EXPECT_EQ(Show(ControlText(TriggerCombo)), "255");
    ProbeMouse(ViewDrag, MarkerX, 400);
    Pass();
    EXPECT_EQ(Show(ControlText(TriggerCombo)), "0");
    ViewInput outside;
    outside.kind = ViewDrag;
    outside.y = -7;
    ApplyViewInput(outside);
    EXPECT_EQ(Show(ControlText(TriggerCombo)), "255");
    outside.y = 300;
    ApplyViewInput(outside);
    EXPECT_EQ(Show(ControlText(TriggerCombo)), "0");

    // Released, the mouse moves nothing.
    ProbeMouse(ViewDrag, MarkerX, 200);
    ProbeMouse(ViewRelease, MarkerX, 200);
    Pass();
    Pass();
    EXPECT_EQ(Show(ControlText(TriggerCombo)), "55");
    ProbeMouse(ViewDrag, MarkerX, 20);
    Pass();
    EXPECT_EQ(Show(ControlText(TriggerCombo)), "55");
}

// The last move before the button comes up may go untold: the release sets
// the level where it happens.
TEST_F(ViewerExtras, TheLevelStaysWhereTheButtonComesUp) {
    TypeThreshold("128");
    ProbeMouse(ViewPress, MarkerX, 255 - 128);
    ProbeMouse(ViewDrag, MarkerX, 100);
    ProbeMouse(ViewRelease, MarkerX, 55);
    for (int pass = 0; pass < 3; ++pass) // an input a pass
        Pass();
    EXPECT_EQ(Show(ControlText(TriggerCombo)), "200");
}

TEST_F(ViewerExtras, APressBesideTheLevelMarkerDragsNothing) {
    TypeThreshold("128");
    struct {
        int x, y;
    } presses[] = {{500, 127}, {0, 127}, {MarkerX, 40}, {MarkerX, 250}};
    for (const auto& p : presses) {
        SCOPED_TRACE(std::to_string(p.x) + "," + std::to_string(p.y));
        ProbeMouse(ViewPress, p.x, p.y);
        Pass();
        ProbeMouse(ViewDrag, p.x, 60);
        Pass();
        EXPECT_EQ(Show(ControlText(TriggerCombo)), "128");
        ProbeMouse(ViewRelease, p.x, 60);
        Pass();
    }
    // The marker itself, for contrast.
    ProbeMouse(ViewPress, MarkerX, 127);
    ProbeMouse(ViewDrag, MarkerX, 60);
    Pass();
    Pass();
    EXPECT_EQ(Show(ControlText(TriggerCombo)), "195");
}

TEST_F(ViewerExtras, TheLevelIsDraggedOnlyInTheOscilloscopeMode) {
    TypeThreshold("128");
    ProbePickItem(ModeCombo, 1);
    Pass();
    ASSERT_NE(ControlText(ModeCombo), PlotModes[StartMode].text);
    const Text threshold = ControlText(TriggerCombo);
    ProbeMouse(ViewPress, MarkerX, 127);
    ProbeMouse(ViewDrag, MarkerX, 60);
    Pass();
    Pass();
    EXPECT_EQ(ControlText(TriggerCombo), threshold);
    ProbeMouse(ViewRelease, MarkerX, 60);
    Pass();

    // A drag begun in "Oszilloskop" ends when the mode changes.
    ProbePickItem(ModeCombo, 0);
    Pass();
    ASSERT_EQ(ControlText(ModeCombo), PlotModes[StartMode].text);
    TypeThreshold("128");
    ProbeMouse(ViewPress, MarkerX, 127);
    ProbeMouse(ViewDrag, MarkerX, 100);
    Pass();
    Pass();
    ASSERT_EQ(Show(ControlText(TriggerCombo)), "155");
    ProbePickItem(ModeCombo, 2);
    Pass();
    const Text left = ControlText(TriggerCombo);
    ProbeMouse(ViewDrag, MarkerX, 50);
    Pass();
    EXPECT_EQ(ControlText(TriggerCombo), left);
    ProbePickItem(ModeCombo, 0);
    Pass();
    ProbeMouse(ViewDrag, MarkerX, 50);
    Pass();
    EXPECT_EQ(ControlText(TriggerCombo), left) << "the drag ended; the button is still down";
}

} // namespace

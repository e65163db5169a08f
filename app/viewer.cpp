// The Linux viewer's additions: the picture's menu and its keys, the level
// marker dragged with the mouse, the cursors placed with it and the readout.
// A press on the level marker drags it; elsewhere on the picture it places
// or moves a cursor of the kind the menu chose ("Cursor/Zeit", "Cursor/Pegel").
#include "app/viewer.h"

#include "app/app.h"
#include "app/measure_log.h"
#include "app/viewer_files.h"
#include "plot/cursors.h"
#include "plot/modes.h"
#include "plot/overlay.h"
#include "plot/readout.h"
#include "plot/trigger.h"
#include "serial/port.h"
#include "serial/serial.h"

#include <algorithm>

ViewerState Viewer;

const int32_t HysteresisSteps[HysteresisStepCount] = {0, 1, 2, 3, 4, 6, 8, 12, 16, 24, 32, 48, 64};
const double ReferenceChoices[ReferenceChoiceCount] = {5.0, 3.3, 1.1};

namespace {

// The menu's commands: one for each value of a setting (the first command
// plus the value, or plus the index of Positions), and the steps of their own.
const int EdgeCommands = 100;
const int TriggerModeCommands = 200;
const int PositionCommands = 300;
const int HysteresisCommands = 400; // up to 400 + HighestHysteresis
const int AfterglowCommands = 500;
const int ReferenceCommands = 600; // plus the index of ReferenceChoices
const int OtherReferenceCommand = 600 + ReferenceChoiceCount;
const int PlacingCommands = 700; // plus CursorNone, CursorTime or CursorLevel
const int NextEdgeCommand = 1;
const int NextTriggerModeCommand = 2;
const int NextPositionCommand = 3;
const int MoreHysteresisCommand = 4;
const int LessHysteresisCommand = 5;
const int RearmSingleCommand = 6;
const int NextAfterglowCommand = 7;
const int ClearAfterglowCommand = 8;
const int ToggleMeasureCommand = 9;
const int ClearCursorsCommand = 10;
const int OpenRecordingCommand = 11;

// The keys of the steps.
const int NextEdgeKey = 'e';
const int NextTriggerModeKey = 'm';
const int NextPositionKey = 'p';
const int MoreHysteresisKey = '+';
const int LessHysteresisKey = '-';
const int RearmSingleKey = 'n';
const int NextAfterglowKey = 'l';
const int ClearAfterglowKey = ViewKeyEscape;
const int ToggleMeasureKey = 'v';
const int PlaceTimeKey = 't';
const int PlaceLevelKey = 'u';
const int ClearCursorsKey = ViewKeyDelete;

// The labels of the cursors the left button places, by CursorNone,
// CursorTime and CursorLevel.
const char16_t* const PlacingLabels[] = {u"Keine", u"Zeit", u"Pegel"};
const int PlacingCount = 3;
const int PlacingKeys[PlacingCount] = {0, PlaceTimeKey, PlaceLevelKey};

// The threshold of the picture's top row; the bottom row is 0.
const int32_t HighestLevel = 255;

bool SameSettings(const SettingsRecord& a, const SettingsRecord& b) {
    return a.Edge == b.Edge && a.TriggerMode == b.TriggerMode && a.Position == b.Position &&
           a.Hysteresis == b.Hysteresis && a.Afterglow == b.Afterglow && a.Measure == b.Measure &&
           a.ReferenceVolts == b.ReferenceVolts && a.DeclaredRate == b.DeclaredRate;
}

// The value after value of 0 to count - 1, the first after the last and after
// a value out of range.
int32_t NextValue(int32_t value, int count) {
    return value >= 0 && value + 1 < count ? value + 1 : 0;
}

// The index of position in Positions; PositionCount when it is none of them.
int PositionIndex(int32_t position) {
    return static_cast<int>(std::find(Positions, Positions + PositionCount, position) - Positions);
}

// The steps the menu offers: the ladder, and the current value among them.
std::vector<int32_t> OfferedHysteresis() {
    std::vector<int32_t> steps(HysteresisSteps, HysteresisSteps + HysteresisStepCount);
    auto at = std::lower_bound(steps.begin(), steps.end(), Settings.Hysteresis);
    if (at == steps.end() || *at != Settings.Hysteresis)
        steps.insert(at, Settings.Hysteresis);
    return steps;
}

Text HysteresisLabel(int32_t steps) {
    return IntText(steps) + (steps == 1 ? u" Stufe" : u" Stufen");
}

void AddEntry(std::vector<ViewMenuEntry>& menu, const Text& label, int command, int key,
              ViewMenuMark mark) {
    ViewMenuEntry entry;
    entry.label = label;
    entry.command = command;
    entry.key = key;
    entry.mark = mark;
    menu.push_back(entry);
}

void AddChoice(std::vector<ViewMenuEntry>& menu, const Text& label, int command, bool chosen) {
    AddEntry(menu, label, command, 0, chosen ? MenuRadioOn : MenuRadioOff);
}

// The choices of one setting named by labels, the one of value marked.
void AddNamedChoices(std::vector<ViewMenuEntry>& menu, const Text& path,
                     const char16_t* const* labels, int count, int32_t value, int commands) {
    for (int choice = 0; choice < count; ++choice)
        AddChoice(menu, path + labels[choice], commands + choice, choice == value);
}

// Ends the group of choices before the steps of their submenu.
void EndChoices(std::vector<ViewMenuEntry>& menu) {
    menu.back().dividerAfter = true;
}

// Einzeln chosen again takes a new sweep; leaving Einzeln lets a held sweep
// go.
void ChooseTriggerMode(int32_t mode) {
    if (Settings.TriggerMode == TriggerSingle &&
        (mode == TriggerSingle || Trigger.SingleHeld == 1 || Trigger.SingleTaken == 1))
        ArmSingle();
    Settings.TriggerMode = mode;
}

// The next step of the ladder up or down; none beyond its ends.
void StepHysteresis(bool more) {
    int32_t value = Settings.Hysteresis;
    for (int i = 0; i < HysteresisStepCount; ++i) {
        const int32_t step = HysteresisSteps[more ? HysteresisStepCount - 1 - i : i];
        if (more ? step > Settings.Hysteresis : step < Settings.Hysteresis)
            value = step;
    }
    Settings.Hysteresis = value;
}

// The index of volts in ReferenceChoices; ReferenceChoiceCount when it is
// none of them.
int ReferenceIndex(double volts) {
    return static_cast<int>(
        std::find(ReferenceChoices, ReferenceChoices + ReferenceChoiceCount, volts) -
        ReferenceChoices);
}

// "Andere …": the user's own reference voltage; a text that is no voltage
// changes nothing and is told so.
void AskReferenceVolts() {
    Text answer = DecimalText(Settings.ReferenceVolts, 2);
    if (!AskText(u"Referenzspannung", u"Referenzspannung in Volt:", &answer))
        return;
    double volts = 0;
    // Blanks around the number typed are passed over.
    const size_t first = answer.find_first_not_of(u" \t");
    const size_t last = answer.find_last_not_of(u" \t");
    const Text typed = first == Text::npos ? Text() : answer.substr(first, last - first + 1);
    if (!DecimalValue(typed, &volts) || !TakenAsReferenceVolts(volts)) {
        ShowMessage(u"Referenzspannung", u"\u201E" + answer +
                                             u"\u201C ist keine Referenzspannung. Bitte eine Zahl "
                                             u"über 0 bis " +
                                             DecimalText(HighestReferenceVolts, 0) +
                                             u" eingeben, etwa 2,56 (Volt).");
        return;
    }
    Settings.ReferenceVolts = volts;
}

// The file chooser, then the recording chosen played as the port.
void ChooseRecording() {
    Text path;
    if (ChooseFile(u"Aufnahme öffnen", u"*", false, &path))
        PlayRecording(path);
}

void ApplyCommand(int command) {
    if (command == OpenRecordingCommand) {
        ChooseRecording();
        return;
    }
    if (command >= EdgeCommands && command < EdgeCommands + EdgeCount)
        Settings.Edge = command - EdgeCommands;
    else if (command >= TriggerModeCommands && command < TriggerModeCommands + TriggerModeCount)
        ChooseTriggerMode(command - TriggerModeCommands);
    else if (command >= PositionCommands && command < PositionCommands + PositionCount)
        Settings.Position = Positions[command - PositionCommands];
    else if (command >= HysteresisCommands && command <= HysteresisCommands + HighestHysteresis)
        Settings.Hysteresis = command - HysteresisCommands;
    else if (command >= AfterglowCommands && command < AfterglowCommands + AfterglowCount)
        Settings.Afterglow = command - AfterglowCommands;
    else if (command == NextEdgeCommand)
        Settings.Edge = NextValue(Settings.Edge, EdgeCount);
    else if (command == NextTriggerModeCommand)
        ChooseTriggerMode(NextValue(Settings.TriggerMode, TriggerModeCount));
    else if (command == NextPositionCommand)
        Settings.Position = Positions[NextValue(PositionIndex(Settings.Position), PositionCount)];
    else if (command == MoreHysteresisCommand || command == LessHysteresisCommand)
        StepHysteresis(command == MoreHysteresisCommand);
    else if (command == RearmSingleCommand) {
        Settings.TriggerMode = TriggerSingle;
        ArmSingle();
    } else if (command == NextAfterglowCommand)
        Settings.Afterglow = NextValue(Settings.Afterglow, AfterglowCount);
    else if (command == ClearAfterglowCommand)
        ClearAfterglow();
    else if (command >= ReferenceCommands && command < ReferenceCommands + ReferenceChoiceCount)
        Settings.ReferenceVolts = ReferenceChoices[command - ReferenceCommands];
    else if (command == OtherReferenceCommand)
        AskReferenceVolts();
    else if (command == ToggleMeasureCommand)
        Settings.Measure = Settings.Measure == 1 ? 0 : 1;
    else if (command >= PlacingCommands && command < PlacingCommands + PlacingCount)
        Cursors.Placing = command - PlacingCommands;
    else if (command == ClearCursorsCommand)
        ClearCursors();
    else {
        // The file commands repaint what they change themselves.
        ApplyFileCommand(command);
        return;
    }
    RefreshView(PlotView);
}

// The level marker is dragged where the trigger box is in use.
bool LevelMayBeDragged() {
    return TriggerApplies(ControlText(ModeCombo));
}

// The trigger box takes the threshold of the picture's row y.
void SetLevelAtRow(int y) {
    int32_t level = HighestLevel - y;
    if (level < 0)
        level = 0;
    if (level > HighestLevel)
        level = HighestLevel;
    const Text text = IntText(level);
    if (ControlText(TriggerCombo) == text)
        return;
    SetControlText(TriggerCombo, text);
    RefreshView(PlotView);
}

} // namespace

void StartViewerExtras() {
    Viewer = ViewerState();
    Cursors = CursorState();
    ResetReadout();
    StartFileExtras();
    BuildViewMenu();
    StartOverlay();
}

void RunViewerPass() {
    // A recording played stands still while the pause toggle is down, from
    // the next pass's read on.
    HoldPlayback(ControlState(PauseButton) != 0);
    RunFilePass();
    ViewInput input;
    while (TakeViewInput(&input))
        ApplyViewInput(input);
    const bool changed =
        !SameSettings(Settings, Viewer.Shown) || Cursors.Placing != Viewer.ShownPlacing;
    if (changed)
        BuildViewMenu();
    MeasurePass();
    UpdateReadout(changed);
}

void BuildViewMenu() {
    std::vector<ViewMenuEntry> menu;
    AddFileEntries(menu);
    AddNamedChoices(menu, u"Trigger/Flanke/", EdgeLabels, EdgeCount, Settings.Edge, EdgeCommands);
    EndChoices(menu);
    AddEntry(menu, u"Trigger/Flanke/Wechseln", NextEdgeCommand, NextEdgeKey, MenuPlain);

    AddNamedChoices(menu, u"Trigger/Modus/", TriggerModeLabels, TriggerModeCount,
                    Settings.TriggerMode, TriggerModeCommands);
    EndChoices(menu);
    AddEntry(menu, u"Trigger/Modus/Wechseln", NextTriggerModeCommand, NextTriggerModeKey,
             MenuPlain);

    for (int index = 0; index < PositionCount; ++index)
        AddChoice(menu, u"Trigger/Position/" + IntText(Positions[index]) + u" %",
                  PositionCommands + index, Settings.Position == Positions[index]);
    EndChoices(menu);
    AddEntry(menu, u"Trigger/Position/Wechseln", NextPositionCommand, NextPositionKey, MenuPlain);

    for (int32_t steps : OfferedHysteresis())
        AddChoice(menu, u"Trigger/Rauschunterdrückung/" + HysteresisLabel(steps),
                  HysteresisCommands + steps, Settings.Hysteresis == steps);
    EndChoices(menu);
    AddEntry(menu, u"Trigger/Rauschunterdrückung/Mehr", MoreHysteresisCommand, MoreHysteresisKey,
             MenuPlain);
    AddEntry(menu, u"Trigger/Rauschunterdrückung/Weniger", LessHysteresisCommand, LessHysteresisKey,
             MenuPlain);

    AddEntry(menu, u"Trigger/Einzeln neu starten", RearmSingleCommand, RearmSingleKey, MenuPlain);

    AddNamedChoices(menu, u"Nachleuchten/", AfterglowLabels, AfterglowCount, Settings.Afterglow,
                    AfterglowCommands);
    EndChoices(menu);
    AddEntry(menu, u"Nachleuchten/Wechseln", NextAfterglowCommand, NextAfterglowKey, MenuPlain);
    AddEntry(menu, u"Nachleuchten/Löschen", ClearAfterglowCommand, ClearAfterglowKey, MenuPlain);

    AddEntry(menu, u"Messen/Messwerte anzeigen", ToggleMeasureCommand, ToggleMeasureKey,
             Settings.Measure == 1 ? MenuCheckOn : MenuCheckOff);
    const int reference = ReferenceIndex(Settings.ReferenceVolts);
    for (int index = 0; index < ReferenceChoiceCount; ++index)
        AddChoice(menu,
                  u"Messen/Referenzspannung/" + DecimalText(ReferenceChoices[index], 1) + u" V",
                  ReferenceCommands + index, index == reference);
    AddChoice(menu, u"Messen/Referenzspannung/Andere \u2026", OtherReferenceCommand,
              reference == ReferenceChoiceCount);

    for (int kind = 0; kind < PlacingCount; ++kind)
        AddEntry(menu, Text(u"Cursor/") + PlacingLabels[kind], PlacingCommands + kind,
                 PlacingKeys[kind], Cursors.Placing == kind ? MenuRadioOn : MenuRadioOff);
    EndChoices(menu);
    AddEntry(menu, u"Cursor/Löschen", ClearCursorsCommand, ClearCursorsKey, MenuPlain);
    AddEntry(menu, u"Datei/Aufnahme öffnen…", OpenRecordingCommand, 0, MenuPlain);

    SetViewMenu(PlotView, menu);
    Viewer.Shown = Settings;
    Viewer.ShownPlacing = Cursors.Placing;
}

void ApplyViewInput(const ViewInput& input) {
    if (input.kind == ViewCommand) {
        ApplyCommand(input.command);
        return;
    }
    if (input.kind == ViewDrop) {
        PlayRecording(input.path);
        return;
    }
    if (input.kind == ViewRelease) {
        // The button comes up where the mark is to stay, whether or not the
        // last move before it was told (the display may merge moves).
        if (Viewer.Dragging == 1 && LevelMayBeDragged())
            SetLevelAtRow(input.y);
        else if (Cursors.HeldKind != CursorNone)
            DragCursor(input.x, input.y);
        Viewer.Dragging = 0;
        ReleaseCursor();
        return;
    }
    if (!LevelMayBeDragged()) {
        Viewer.Dragging = 0;
        ReleaseCursor();
        return;
    }
    if (Viewer.Dragging == 1)
        SetLevelAtRow(input.y);
    else if (input.kind == ViewPress && OnLevelMarker(input.x, input.y))
        Viewer.Dragging = 1;
    else if (input.kind == ViewPress)
        PressCursor(input.x, input.y);
    else
        DragCursor(input.x, input.y);
}

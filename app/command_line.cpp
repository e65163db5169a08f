// The Linux viewer's command line: reading it, its answers in German, and the
// settings it hands to the controls and the settings record.
#include "app/command_line.h"

#include "app/app.h"
#include "app/settings.h"
#include "app/version.h"
#include "plot/modes.h"
#include "plot/readout.h"
#include "plot/trigger.h"
#include "serial/recording.h"

#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <string>

namespace {

const char16_t* const UsageLine =
    u"Aufruf: kurvomat [--port NAME] [--baud RATE] [--mode MODUS] [--trigger WERT]\n"
    u"                [--connect] [--edge FLANKE] [--trigger-mode ART] [--defaults]\n"
    u"                [--position PROZENT] [--hysteresis N] [--persistence DAUER]\n"
    u"                [--measure] [--vref VOLT] [--rate WERTE_PRO_S]\n"
    u"                [--measure-log DATEI.csv] [--record DATEI]\n"
    u"                [--open DATEI | DATEI]\n";
const int64_t HighestBaud = 2147483647;
const int64_t HighestThreshold = 255;
// The highest reference voltage taken, in volts.
// Width of a line of the help text.
const size_t LineWidth = 79;

Text Quoted(const Text& text) {
    return u"„" + text + u"“";
}

// ---- the options of the settings record ----------------------------------

// Column of the help where the options' descriptions begin.
const size_t HelpColumn = 19;

// An option of the help with its description from HelpColumn on, wrapped at
// blanks to LineWidth; an option too long for the column has a line of its
// own.
Text OptionHelp(const Text& option, const Text& description) {
    const Text indent(HelpColumn, u' ');
    Text help;
    Text line = u"  " + option;
    if (line.size() + 1 > HelpColumn) {
        help = line + u"\n";
        line = indent;
    }
    line.resize(HelpColumn, u' ');
    for (size_t start = 0; start <= description.size();) {
        size_t end = description.find(u' ', start);
        if (end == Text::npos)
            end = description.size();
        const Text word = description.substr(start, end - start);
        if (line.size() > HelpColumn && line.size() + 1 + word.size() > LineWidth) {
            help += line + u"\n";
            line = indent;
        }
        line += (line.size() > HelpColumn ? u" " : u"") + word;
        start = end + 1;
    }
    return help + line + u"\n";
}

// "a, b oder c".
Text Alternatives(const std::vector<Text>& items) {
    Text text;
    for (size_t i = 0; i < items.size(); ++i)
        text += (i == 0 ? u"" : i + 1 < items.size() ? u", " : u" oder ") + items[i];
    return text;
}

// The names of a setting's values, quoted: "„a“, „b“ oder „c“".
Text QuotedNames(const char16_t* const* names, int count) {
    std::vector<Text> items;
    for (int value = 0; value < count; ++value)
        items.push_back(Quoted(names[value]));
    return Alternatives(items);
}

Text PositionList() {
    std::vector<Text> items;
    for (int32_t position : Positions)
        items.push_back(IntText(position));
    return Alternatives(items);
}

// The settings whose values have names.
struct NamedSetting {
    const char16_t* option;
    const char16_t* const* names;
    int count;
    const char16_t* notOne; // what a wrong value is not
    int32_t CommandLine::*value;
};
const NamedSetting NamedSettings[] = {
    {u"--edge", EdgeNames, EdgeCount, u"ist keine Triggerflanke", &CommandLine::Edge},
    {u"--trigger-mode", TriggerModeNames, TriggerModeCount, u"ist kein Triggermodus",
     &CommandLine::TriggerMode},
    {u"--persistence", AfterglowNames, AfterglowCount, u"ist keine Nachleuchtdauer",
     &CommandLine::Afterglow},
};

bool IsSettingOption(const Text& name) {
    for (const NamedSetting& setting : NamedSettings)
        if (name == setting.option)
            return true;
    return name == u"--position" || name == u"--hysteresis" || name == u"--vref" ||
           name == u"--rate" || name == u"--measure-log";
}

Text SettingsHelp() {
    const SettingsRecord start;
    const Text edge = Quoted(EdgeNames[EdgeExact]) +
                      u" (ein Wert gleich der Schwelle, der nächste größer), " +
                      Quoted(EdgeNames[EdgeRising]) + u" (die Schwelle von unten erreicht) oder " +
                      Quoted(EdgeNames[EdgeFalling]) + u" (von oben erreicht)";
    const Text mode =
        Quoted(TriggerModeNames[TriggerNormal]) + u" (die Kurve wartet auf den Trigger), " +
        Quoted(TriggerModeNames[TriggerAuto]) + u" (nach " + IntText(AutoWait) +
        u" ms ohne Trigger zeichnet sie von selbst) oder " +
        Quoted(TriggerModeNames[TriggerSingle]) + u" (eine getriggerte Kurve, dann Pause)";
    const Text hysteresis = u"Rauschunterdrückung der Flanken " + Quoted(EdgeNames[EdgeRising]) +
                            u" und " + Quoted(EdgeNames[EdgeFalling]) +
                            u": so viele Stufen muss das Signal vorher unter (steigend) oder "
                            u"über (fallend) der Schwelle gelegen haben, von 0 bis " +
                            IntText(HighestHysteresis);
    return OptionHelp(u"--edge FLANKE",
                      u"Triggerflanke: " + edge + u"; sonst " + Quoted(EdgeNames[start.Edge])) +
           OptionHelp(u"--trigger-mode ART", u"Triggermodus: " + mode + u"; sonst " +
                                                 Quoted(TriggerModeNames[start.TriggerMode])) +
           OptionHelp(u"--position PROZENT",
                      u"Triggerposition: so viel Prozent der Breite zeigen die Werte vor dem "
                      u"Trigger, " +
                          PositionList() + u" (sonst " + IntText(start.Position) + u")") +
           OptionHelp(u"--hysteresis N",
                      hysteresis + u" (sonst " + IntText(start.Hysteresis) + u")") +
           OptionHelp(u"--persistence DAUER", u"Nachleuchten der letzten Kurven: " +
                                                  QuotedNames(AfterglowNames, AfterglowCount) +
                                                  u" (sonst " +
                                                  Quoted(AfterglowNames[start.Afterglow]) + u")");
}

// The highest reference voltage, a whole number.
Text VoltLimitText() {
    return IntText(static_cast<int64_t>(HighestReferenceVolts));
}

// The options of measuring.
Text MeasureHelp() {
    const SettingsRecord start;
    return OptionHelp(u"--measure", u"Messwerte über dem Bild zeigen: Minimum, Maximum, "
                                    u"Spitze-Spitze, Mittelwert, Effektivwert, Frequenz, "
                                    u"Periode und Tastgrad") +
           OptionHelp(u"--vref VOLT",
                      u"Referenzspannung des Wandlers der Platine in Volt, größer als 0 und "
                      u"höchstens " +
                          VoltLimitText() + u", mit Komma oder Punkt (sonst " +
                          DecimalText(start.ReferenceVolts, 1) +
                          u", die eines Arduino Uno). Die Platine sendet die oberen 8 Bit "
                          u"ihrer Wandlung: ein Wert v steht für v × Vref / 256 Volt.") +
           OptionHelp(
               u"--rate WERTE_PRO_S",
               u"die Abtastrate der Platine in Werten pro Sekunde, über 0 bis 100000000, für die "
               u"Zeiten der Messwerte (sonst die gemessene, wie die Statuszeile sie zählt); "
               u"„gemessen“ nimmt wieder die gemessene statt einer gespeicherten") +
           OptionHelp(u"--measure-log DATEI.csv",
                      u"hängt jede Sekunde, solange verbunden, eine Zeile mit der Zeit und allen "
                      u"Messwerten an die Datei an: durch Kommas getrennt, mit Dezimalpunkt, "
                      u"eine neue Datei zuerst mit einer Kopfzeile");
}

// The plot modes, quoted, after the given indentation, wrapped to LineWidth.
Text ModeList(const Text& indent) {
    Text list;
    Text line = indent;
    for (int mode = 0; mode < ModeCount; ++mode) {
        Text item = Quoted(PlotModes[mode].text) + (mode + 1 < ModeCount ? u"," : u"");
        if (line.size() > indent.size() && line.size() + 1 + item.size() > LineWidth) {
            list += line + u"\n";
            line = indent;
        }
        line += (line.size() > indent.size() ? u" " : u"") + item;
    }
    return list + line + u"\n";
}

Text HelpText() {
    return Text(UsageLine) +
           u"Kurvomat zeigt den Bytestrom einer seriellen Schnittstelle als Kurve.\n"
           u"Die Optionen stellen die Bedienelemente beim Start ein, wie es sonst der\n"
           u"Benutzer tut.\n"
           u"\n"
           u"  --port NAME      Schnittstelle, zum Beispiel /dev/ttyACM0\n"
           u"                   (sonst die erste gefundene)\n"
           u"  --baud RATE      Baudrate, eine ganze Zahl ab 1 (sonst 921600)\n"
           u"  --mode MODUS     Plottmodus (sonst „Oszilloskop“), einer von\n" +
           ModeList(u"                   ") +
           u"                   Groß- und Kleinschreibung zählen nicht.\n"
           u"  --trigger WERT   Triggerschwelle von 0 bis 255 oder „aus“ (sonst „aus“)\n"
           u"  --connect        gleich nach dem Start verbinden\n" +
           OptionHelp(u"--open DATEI, DATEI",
                      u"eine Aufnahme abspielen wie den Datenstrom einer Schnittstelle: eine "
                      u"WAV-Datei (8 Bit ohne Vorzeichen, Mono) mit ihrer Abtastrate, jede andere "
                      u"Datei als rohe Bytes mit der Baudrate / 10 Werten in der Sekunde") +
           SettingsHelp() + MeasureHelp() +
           OptionHelp(u"--record DATEI",
                      u"jedes empfangene Byte in die Datei aufnehmen, vom ersten nach dem "
                      u"Verbinden an: endet ihr Name auf „.wav“, als WAV (8 Bit, mono, die "
                      u"gemessene Rate), sonst die Bytes allein; Strg+R beendet die Aufnahme") +
           u"  --defaults       mit den eingebauten Einstellungen starten; die beim letzten\n"
           u"                   Beenden gespeicherten bleiben unbeachtet und unverändert\n" +
           u"  --help, -h       diese Hilfe zeigen\n"
           u"  --version        die Version zeigen\n"
           u"\n"
           u"Groß- und Kleinschreibung zählen auch bei FLANKE, ART und DAUER nicht.\n"
           u"Ohne --defaults startet Kurvomat mit den Einstellungen, die es beim letzten\n"
           u"Beenden in $XDG_CONFIG_HOME/kurvomat/kurvomat.conf (sonst\n"
           u"~/.config/kurvomat/kurvomat.conf) gespeichert hat; die Optionen gehen vor.\n"
           u"Ein Wert folgt als nächstes Argument oder nach „=“, zum Beispiel:\n"
           u"  kurvomat --port=/dev/ttyUSB0 --mode \"Plot (0.1s)\" --connect\n";
}

CommandLine Refused(const Text& problem) {
    CommandLine line;
    line.Action = RefuseCommandLine;
    line.Problem = problem;
    line.Answer = u"kurvomat: " + problem;
    if (line.Answer.back() != u'\n')
        line.Answer += u"\n";
    line.Answer += Text(UsageLine) + u"Mehr dazu: kurvomat --help\n";
    return line;
}

// A whole number of decimal digits only, from 0 to highest; false otherwise.
bool ReadWholeNumber(const Text& text, int64_t highest, int64_t* value) {
    if (text.empty())
        return false;
    int64_t number = 0;
    for (char16_t c : text) {
        if (c < u'0' || c > u'9')
            return false;
        number = number * 10 + (c - u'0');
        if (number > highest)
            return false;
    }
    *value = number;
    return true;
}

// The mode as ModeCombo spells it: the exact text, else one that differs
// only in the case of letters; empty if none.
Text ModeNamed(const Text& text) {
    if (FindPlotMode(text) != nullptr)
        return text;
    for (const PlotMode& mode : PlotModes)
        if (SameTextIgnoringCase(text, mode.text))
            return mode.text;
    return Text();
}

// Puts the value of a setting's option into line; the complaint, empty if
// none.
Text ReadSetting(const Text& name, const Text& value, CommandLine* line) {
    for (const NamedSetting& setting : NamedSettings) {
        if (name != setting.option)
            continue;
        const int32_t named = SettingNamed(setting.names, setting.count, value);
        if (named < 0)
            return name + u" " + Quoted(value) + u" " + setting.notOne + u"; möglich sind:\n  " +
                   QuotedNames(setting.names, setting.count);
        line->*setting.value = named;
        return Text();
    }
    double decimal = 0;
    if (name == u"--vref") {
        if (!DecimalValue(value, &decimal) || !TakenAsReferenceVolts(decimal))
            return u"--vref braucht eine Spannung in Volt größer als 0 und höchstens " +
                   VoltLimitText() + u", zum Beispiel 3,3, nicht " + Quoted(value);
        line->ReferenceVolts = decimal;
        return Text();
    }
    if (name == u"--rate") {
        if (value == MeasuredRateName) {
            line->DeclaredRate = MeasuredRateGiven;
            return Text();
        }
        if (!DecimalValue(value, &decimal) || !(decimal > 0) || decimal > HighestDeclaredRate)
            return u"--rate braucht die Werte pro Sekunde als Zahl über 0 bis " +
                   IntText(static_cast<int64_t>(HighestDeclaredRate)) + u" oder " +
                   Quoted(MeasuredRateName) + u", nicht " + Quoted(value);
        line->DeclaredRate = decimal;
        return Text();
    }
    if (name == u"--measure-log") {
        line->MeasureLog = value;
        return Text();
    }
    int64_t number = 0;
    if (name == u"--position") {
        // "25", "25%" and "25 %" alike.
        Text digits = value;
        if (digits.size() > 1 && digits.back() == u'%')
            digits.pop_back();
        if (digits.size() > 1 && digits.back() == u' ')
            digits.pop_back();
        if (!ReadWholeNumber(digits, 100, &number) ||
            std::find(Positions, Positions + PositionCount, number) == Positions + PositionCount)
            return u"--position braucht " + PositionList() + u" (Prozent), nicht " + Quoted(value);
        line->Position = static_cast<int32_t>(number);
        return Text();
    }
    if (!ReadWholeNumber(value, HighestHysteresis, &number))
        return u"--hysteresis braucht eine ganze Zahl von 0 bis " + IntText(HighestHysteresis) +
               u", nicht " + Quoted(value);
    line->Hysteresis = static_cast<int32_t>(number);
    return Text();
}

// The options that take a value.
bool TakesValue(const Text& option) {
    return option == u"--port" || option == u"--baud" || option == u"--mode" ||
           option == u"--trigger" || option == u"--record" || option == u"--open" ||
           IsSettingOption(option);
}

} // namespace

Text ReadOptionValue(const Text& name, const Text& value, CommandLine* line) {
    if (!TakesValue(name))
        return u"unbekannte Option " + Quoted(name);
    if (value.empty())
        return name + u" braucht einen Wert";
    if (IsSettingOption(name))
        return ReadSetting(name, value, line);
    int64_t number = 0;
    if (name == u"--port") {
        line->Port = value;
    } else if (name == u"--record") {
        line->Record = value;
    } else if (name == u"--open") {
        line->Recording = value;
    } else if (name == u"--baud") {
        if (!ReadWholeNumber(value, HighestBaud, &number) || number < 1)
            return u"--baud braucht eine ganze Zahl von 1 bis " + IntText(HighestBaud) +
                   u", nicht " + Quoted(value);
        line->Baud = IntText(number);
    } else if (name == u"--mode") {
        line->Mode = ModeNamed(value);
        if (line->Mode.empty())
            return u"--mode " + Quoted(value) + u" ist kein Plottmodus; möglich sind:\n" +
                   ModeList(u"  ");
    } else if (SameTextIgnoringCase(value, TriggerOffText)) {
        line->Trigger = TriggerOffText;
    } else {
        if (!ReadWholeNumber(value, HighestThreshold, &number))
            return u"--trigger braucht eine Zahl von 0 bis " + IntText(HighestThreshold) +
                   u" oder " + Quoted(TriggerOffText) + u", nicht " + Quoted(value);
        line->Trigger = IntText(number);
    }
    return Text();
}

CommandLine ReadCommandLine(const std::vector<Text>& arguments) {
    CommandLine line;
    for (size_t i = 0; i < arguments.size(); ++i) {
        Text name = arguments[i];
        Text value;
        bool valueGiven = false;
        size_t equals = name.find(u'=');
        if (name.compare(0, 2, u"--") == 0 && equals != Text::npos) {
            value = name.substr(equals + 1);
            name = name.substr(0, equals);
            valueGiven = true;
        }
        if (name == u"--help" || name == u"-h" || name == u"--version" || name == u"--connect" ||
            name == u"--defaults" || name == u"--measure") {
            if (valueGiven)
                return Refused(name + u" nimmt keinen Wert");
            if (name == u"--connect" || name == u"--defaults" || name == u"--measure") {
                (name == u"--connect"    ? line.Connect
                 : name == u"--defaults" ? line.Defaults
                                         : line.Measure) = true;
                continue;
            }
            CommandLine answer;
            answer.Action = name == u"--version" ? ShowVersion : ShowHelp;
            answer.Answer = answer.Action == ShowVersion ? Text(u"Kurvomat " KURVOMAT_VERSION u"\n")
                                                         : HelpText();
            return answer;
        }
        if (!TakesValue(name)) {
            if (name.empty() || name[0] != u'-') {
                // A plain argument is the recording to play; a second one is
                // a mistake.
                if (!line.Recording.empty() || name.empty())
                    return Refused(u"unerwartetes Argument " + Quoted(name));
                line.Recording = name;
                continue;
            }
            return Refused(u"unbekannte Option " + Quoted(name));
        }
        // The value: after "=", else the next argument unless that is an
        // option itself.
        if (!valueGiven && i + 1 < arguments.size() && arguments[i + 1].compare(0, 2, u"--") != 0) {
            value = arguments[++i];
            valueGiven = true;
        }
        const Text problem =
            valueGiven ? ReadOptionValue(name, value, &line) : name + u" braucht einen Wert";
        if (!problem.empty())
            return Refused(problem);
    }
    if (!line.Recording.empty() && !line.Port.empty())
        return Refused(u"eine Aufnahme und --port schließen einander aus");
    return line;
}

CommandLine RefuseRecordFile(const Text& path, const Text& problem) {
    return Refused(u"--record " + Quoted(path) + u" lässt sich nicht anlegen: " + problem);
}

namespace {

// The rate BaudCombo starts with, which a raw recording is read at when the
// command line names none.
const char16_t* const StartBaud = u"921600";

} // namespace

Text CheckRecording(CommandLine* line) {
    if (line->Recording.empty())
        return Text();
    std::string path = Utf8FromText(line->Recording);
    const int32_t baud =
        static_cast<int32_t>(TextValue(line->Baud.empty() ? Text(StartBaud) : line->Baud));
    Recording recording;
    Text problem;
    if (!ReadRecording(path, baud, &recording, &problem))
        return problem;
    if (path[0] != '/') {
        std::vector<char> folder(4096);
        if (getcwd(folder.data(), folder.size()) == nullptr)
            return u"Der Pfad von " + Quoted(line->Recording) + u" lässt sich nicht bestimmen.";
        path = std::string(folder.data()) + "/" + path;
    }
    line->Recording = TextFromUtf8(path);
    return Text();
}

void ApplyCommandLine(const CommandLine& line) {
    if (!line.Recording.empty()) {
        SetControlText(PortCombo, line.Recording);
        SetControlState(ConnectButton, 1);
    }
    if (!line.Port.empty())
        SetControlText(PortCombo, line.Port);
    if (!line.Baud.empty())
        SetControlText(BaudCombo, line.Baud);
    if (!line.Mode.empty())
        SetControlText(ModeCombo, line.Mode);
    if (!line.Trigger.empty())
        SetControlText(TriggerCombo, line.Trigger);
    if (line.Connect)
        SetControlState(ConnectButton, 1);
    if (line.Edge >= 0)
        Settings.Edge = line.Edge;
    if (line.TriggerMode >= 0)
        Settings.TriggerMode = line.TriggerMode;
    if (line.Position >= 0)
        Settings.Position = line.Position;
    if (line.Hysteresis >= 0)
        Settings.Hysteresis = line.Hysteresis;
    if (line.Afterglow >= 0)
        Settings.Afterglow = line.Afterglow;
    if (line.Measure)
        Settings.Measure = 1;
    if (line.ReferenceVolts > 0)
        Settings.ReferenceVolts = line.ReferenceVolts;
    if (line.DeclaredRate > 0)
        Settings.DeclaredRate = line.DeclaredRate;
    else if (line.DeclaredRate == MeasuredRateGiven)
        Settings.DeclaredRate = 0;
}

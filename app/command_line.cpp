// The Linux viewer's command line: reading it, its answers in German, and the
// settings it hands to the controls.
#include "app/command_line.h"

#include "app/app.h"
#include "app/version.h"
#include "plot/modes.h"

#include <cstdint>

namespace {

const char16_t* const UsageLine =
    u"Aufruf: kurvomat [--port NAME] [--baud RATE] [--mode MODUS] [--trigger WERT]\n"
    u"                [--connect]\n";
const int64_t HighestBaud = 2147483647;
const int64_t HighestThreshold = 255;
// Width of a line of the help text.
const size_t LineWidth = 79;

Text Quoted(const Text& text) {
    return u"„" + text + u"“";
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
           u"  --connect        gleich nach dem Start verbinden\n"
           u"  --help, -h       diese Hilfe zeigen\n"
           u"  --version        die Version zeigen\n"
           u"\n"
           u"Ein Wert folgt als nächstes Argument oder nach „=“, zum Beispiel:\n"
           u"  kurvomat --port=/dev/ttyUSB0 --mode \"Plot (0.1s)\" --connect\n";
}

CommandLine Refused(const Text& problem) {
    CommandLine line;
    line.Action = RefuseCommandLine;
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

} // namespace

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
        if (name == u"--help" || name == u"-h" || name == u"--version" || name == u"--connect") {
            if (valueGiven)
                return Refused(name + u" nimmt keinen Wert");
            if (name == u"--connect") {
                line.Connect = true;
                continue;
            }
            CommandLine answer;
            answer.Action = name == u"--version" ? ShowVersion : ShowHelp;
            answer.Answer = answer.Action == ShowVersion ? Text(u"Kurvomat " KURVOMAT_VERSION u"\n")
                                                         : HelpText();
            return answer;
        }
        if (name != u"--port" && name != u"--baud" && name != u"--mode" && name != u"--trigger") {
            if (name.empty() || name[0] != u'-')
                return Refused(u"unerwartetes Argument " + Quoted(name));
            return Refused(u"unbekannte Option " + Quoted(name));
        }
        // The value: after "=", else the next argument unless that is an
        // option itself.
        if (!valueGiven && i + 1 < arguments.size() && arguments[i + 1].compare(0, 2, u"--") != 0) {
            value = arguments[++i];
            valueGiven = true;
        }
        if (!valueGiven || value.empty())
            return Refused(name + u" braucht einen Wert");
        int64_t number = 0;
        if (name == u"--port") {
            line.Port = value;
        } else if (name == u"--baud") {
            if (!ReadWholeNumber(value, HighestBaud, &number) || number < 1)
                return Refused(u"--baud braucht eine ganze Zahl von 1 bis " + IntText(HighestBaud) +
                               u", nicht " + Quoted(value));
            line.Baud = IntText(number);
        } else if (name == u"--mode") {
            line.Mode = ModeNamed(value);
            if (line.Mode.empty())
                return Refused(u"--mode " + Quoted(value) +
                               u" ist kein Plottmodus; möglich sind:\n" + ModeList(u"  "));
        } else if (SameTextIgnoringCase(value, TriggerOffText)) {
            line.Trigger = TriggerOffText;
        } else {
            if (!ReadWholeNumber(value, HighestThreshold, &number))
                return Refused(u"--trigger braucht eine Zahl von 0 bis " +
                               IntText(HighestThreshold) + u" oder " + Quoted(TriggerOffText) +
                               u", nicht " + Quoted(value));
            line.Trigger = IntText(number);
        }
    }
    return line;
}

void ApplyCommandLine(const CommandLine& line) {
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
}

// The Linux viewer's remembered settings: the file's place, its text read
// and written, and the settings taken at start and written at the end.
#include "app/remembered.h"

#include "app/app.h"
#include "app/files.h"
#include "app/settings.h"
#include "serial/port_name.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <vector>

const char* const RememberedFirstLine = "# Kurvomat-Einstellungen 1";

namespace {

const char* const FolderName = "kurvomat";
const char* const FileName = "kurvomat.conf";

// The measuring readout's two states, as the file writes them.
const char16_t* const MeasureNames[2] = {u"aus", u"ein"};

// The keys of the settings the command line knows, each its option's name
// without "--", in the order written.
const char16_t* const OptionKeys[] = {u"port",        u"baud",         u"mode",     u"trigger",
                                      u"edge",        u"trigger-mode", u"position", u"hysteresis",
                                      u"persistence", u"vref",         u"rate"};

} // namespace

Text RememberedNumberText(double value) {
    // Fixed, never with an exponent, which the command line's reader takes
    // no more than a user would type it; long enough for any double.
    char digits[400];
    const std::to_chars_result end =
        std::to_chars(digits, digits + sizeof digits, value, std::chars_format::fixed);
    return TextFromUtf8(std::string(digits, end.ptr));
}

namespace {

// The readout's state into settings; false if refused.
bool ReadMeasure(const Text& value, RememberedSettings* settings) {
    settings->Measure = SettingNamed(MeasureNames, 2, value);
    return settings->Measure >= 0;
}

bool IsOptionKey(const Text& key) {
    for (const char16_t* known : OptionKeys)
        if (key == known)
            return true;
    return false;
}

// Well-formed UTF-8 without control characters but the line ends.
bool IsPlainText(const std::string& text) {
    for (char c : text)
        if (static_cast<unsigned char>(c) < 0x20 && c != '\n')
            return false;
    return Utf8FromText(TextFromUtf8(text)) == text;
}

// The box's text under its option's key, if the option takes it.
void WriteControl(std::string& text, const char16_t* key, int control) {
    CommandLine checked;
    const Text value = ControlText(control);
    if (value.empty() || !ReadOptionValue(u"--" + Text(key), value, &checked).empty())
        return;
    text += Utf8FromText(Text(key) + u"=" + value) + "\n";
}

void WriteSetting(std::string& text, const char16_t* key, const Text& value) {
    text += Utf8FromText(Text(key) + u"=" + value) + "\n";
}

// The port's device exists: it is still plugged in, or typed as a path that
// is there.
bool PortIsThere(const Text& port) {
    struct stat status;
    const std::string device = DeviceForPortName(Utf8FromText(port));
    return !device.empty() && stat(device.c_str(), &status) == 0 && S_ISCHR(status.st_mode);
}

Text Complaint(const std::string& path, const Text& what) {
    return u"kurvomat: " + TextFromUtf8(path) + u": " + what + u"\n";
}

// Makes each missing folder of path's parent, mode 0700; false if one cannot
// be made.
bool MakeFolders(const std::string& path) {
    for (size_t slash = path.find('/', 1); slash != std::string::npos;
         slash = path.find('/', slash + 1)) {
        const std::string folder = path.substr(0, slash);
        if (mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST)
            return false;
    }
    return true;
}

} // namespace

std::string RememberedSettingsPath() {
    const std::string folder = ConfigFolder();
    if (folder.empty())
        return std::string();
    return folder + "/" + FolderName + "/" + FileName;
}

bool ReadRememberedText(const std::string& text, RememberedSettings* settings, Text* problem) {
    *settings = RememberedSettings();
    RememberedSettings read;
    const std::string first = std::string(RememberedFirstLine) + "\n";
    if (text.compare(0, first.size(), first) != 0) {
        *problem = u"keine Einstellungsdatei von Kurvomat";
        return false;
    }
    if (text.size() > LongestRememberedFile || !IsPlainText(text)) {
        *problem = u"beschädigt (zu lang oder kein reiner UTF-8-Text)";
        return false;
    }
    std::vector<Text> keys;
    size_t lineNumber = 1;
    for (size_t start = first.size(); start < text.size();) {
        ++lineNumber;
        size_t end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size();
        const Text line = TextFromUtf8(text.substr(start, end - start));
        start = end + 1;
        if (line.empty())
            continue;
        const size_t equals = line.find(u'=');
        const Text key = line.substr(0, equals);
        const Text value = equals == Text::npos ? Text() : line.substr(equals + 1);
        bool taken = false;
        if (equals != Text::npos && std::find(keys.begin(), keys.end(), key) == keys.end()) {
            if (IsOptionKey(key))
                taken = ReadOptionValue(u"--" + key, value, &read.Line).empty();
            else if (key == u"measure")
                taken = ReadMeasure(value, &read);
        }
        if (!taken) {
            *problem = u"beschädigt in Zeile " + IntText(int64_t(lineNumber));
            return false;
        }
        keys.push_back(key);
    }
    *settings = read;
    return true;
}

std::string RememberedText() {
    std::string text = std::string(RememberedFirstLine) + "\n";
    const int controls[] = {PortCombo, BaudCombo, ModeCombo, TriggerCombo};
    for (int index = 0; index < 4; ++index)
        WriteControl(text, OptionKeys[index], controls[index]);
    WriteSetting(text, u"edge", EdgeNames[Settings.Edge]);
    WriteSetting(text, u"trigger-mode", TriggerModeNames[Settings.TriggerMode]);
    WriteSetting(text, u"position", IntText(Settings.Position));
    WriteSetting(text, u"hysteresis", IntText(Settings.Hysteresis));
    WriteSetting(text, u"persistence", AfterglowNames[Settings.Afterglow]);
    WriteSetting(text, u"measure", MeasureNames[Settings.Measure != 0 ? 1 : 0]);
    WriteSetting(text, u"vref", RememberedNumberText(Settings.ReferenceVolts));
    // No rate declared: the rate measured, the start value.
    if (Settings.DeclaredRate > 0)
        WriteSetting(text, u"rate", RememberedNumberText(Settings.DeclaredRate));
    return text;
}

Text TakeRememberedSettings(const std::string& path) {
    if (path.empty())
        return Text();
    FILE* file = fopen(path.c_str(), "rb");
    if (file == nullptr)
        return errno == ENOENT ? Text()
                               : Complaint(path, u"nicht lesbar, Kurvomat startet ohne die "
                                                 u"gespeicherten Einstellungen");
    std::string text(LongestRememberedFile + 1, '\0');
    text.resize(fread(&text[0], 1, text.size(), file));
    fclose(file);
    RememberedSettings settings;
    Text problem;
    if (!ReadRememberedText(text, &settings, &problem))
        return Complaint(path, problem + u"; übergangen und beim Beenden neu geschrieben");
    if (!settings.Line.Port.empty() && !PortIsThere(settings.Line.Port))
        settings.Line.Port.clear();
    ApplyCommandLine(settings.Line);
    if (settings.Measure >= 0)
        Settings.Measure = settings.Measure;
    return Text();
}

Text RememberSettings(const std::string& path) {
    if (path.empty())
        return u"kurvomat: die Einstellungen bleiben ungespeichert, weder XDG_CONFIG_HOME noch "
               u"HOME nennt einen Ordner\n";
    const std::string text = RememberedText();
    std::string temporary = path + ".XXXXXX";
    int handle = -1;
    if (MakeFolders(path))
        handle = mkstemp(&temporary[0]);
    bool written = handle >= 0;
    if (written) {
        size_t done = 0;
        written =
            WriteAll(handle, reinterpret_cast<const uint8_t*>(text.data()), text.size(), &done);
        written = fsync(handle) == 0 && written;
        written = close(handle) == 0 && written;
        written = written && rename(temporary.c_str(), path.c_str()) == 0;
        if (!written)
            unlink(temporary.c_str());
    }
    return written ? Text() : Complaint(path, u"die Einstellungen ließen sich nicht speichern");
}

Text StartWithSettings(const CommandLine& line, const std::string& path) {
    const Text problem = line.Defaults ? Text() : TakeRememberedSettings(path);
    ApplyCommandLine(line);
    return problem;
}

Text EndRemembering(const CommandLine& line, const std::string& path) {
    return line.Defaults ? Text() : RememberSettings(path);
}

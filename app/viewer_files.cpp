// The Linux viewer's menu "Datei": saving the view as shown and recording the
// stream, with what the user is told of them.
#include "app/viewer_files.h"

#include "app/app.h"
#include "app/files.h"
#include "app/recorder.h"
#include "app/snapshot.h"
#include "app/viewer.h"
#include "plot/file_notes.h"
#include "plot/measure.h"
#include "plot/readout.h"

#include <cmath>
#include <cstdio>
#include <ctime>

namespace {

const int SaveCommand = 900;
const int SaveAsCommand = 901;
const int RecordCommand = 902;
const int RecordAsCommand = 903;

const int SaveKey = ViewKeyCtrl + 's';
const int RecordKey = ViewKeyCtrl + 'r';

// The rate a WAV recording names until one is measured or declared: the
// bytes a second of 8N1 at the link's baud rate (92160 at 921600 baud).
const uint32_t UnknownRate = 92160;
// How often the recording's note follows its size.
const uint32_t RecordingNoteMilliseconds = 250;

const char16_t* const SaveFailedTitle = u"Bild nicht gespeichert";
const char16_t* const RecordStoppedTitle = u"Aufnahme beendet";

struct FileExtrasState {
    // Whether the menu shows "Aufnahme beenden" (a recording ran when it was
    // built).
    bool MenuRecording = false;
    // The last rate measured or declared, 0 before any.
    uint32_t KnownRate = 0;
    uint32_t NoteAt = 0;
};

FileExtrasState FileExtras;

// The rate for the WAV header: measured or declared, else the last one
// known, else the link's byte rate.
uint32_t RecordingRate() {
    const double rate = RateInUse();
    if (rate >= 1 && rate < 4294967295.0)
        FileExtras.KnownRate = static_cast<uint32_t>(std::lround(rate));
    if (FileExtras.KnownRate != 0)
        return FileExtras.KnownRate;
    return App.LinkBaud >= 10 ? static_cast<uint32_t>(App.LinkBaud) / 10 : UnknownRate;
}

std::string FileName(const std::string& path) {
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// "12,3 MB", a megabyte 10^6 bytes.
Text Megabytes(uint64_t bytes) {
    return DecimalText(static_cast<double>(bytes) / 1e6, 1) + u" MB";
}

Text RecordingNote() {
    const uint64_t size = RecordedBytes() + (Recorder.Wav ? WavHeaderSize : 0);
    return u"Aufnahme " + TextFromUtf8(FileName(Recorder.Path)) + u" \u2013 " + Megabytes(size);
}

void ShowRecordingNote(uint32_t now) {
    const Text note = Recording() ? RecordingNote() : Text();
    FileExtras.NoteAt = now;
    SetRecordingNote(note);
    RefreshView(PlotView);
}

// Tells the user that the recording stopped early, and why.
void TellRecordingStopped(const Text& problem) {
    const Text text = u"Die Aufnahme in „" + TextFromUtf8(Recorder.Path) + u"“ wurde beendet: " +
                      problem + u" Die bisher geschriebenen " +
                      IntText(static_cast<int64_t>(Recorder.Written)) + u" Bytes bleiben gültig.";
    std::fprintf(stderr, "%s\n", Utf8FromText(text).c_str());
    ShowMessage(RecordStoppedTitle, text);
}

// The note and the menu follow the recording: its start and end at once,
// its size a few times a second.
void FollowRecording(uint32_t now) {
    const bool changed = FileExtras.MenuRecording != Recording();
    if (changed || (Recording() && now - FileExtras.NoteAt >= RecordingNoteMilliseconds))
        ShowRecordingNote(now);
    if (changed)
        BuildViewMenu();
}

void StartRecordingChosen(const std::string& path) {
    Text problem;
    if (!StartRecordingTo(path, &problem))
        ShowMessage(u"Aufnahme nicht gestartet",
                    u"„" + TextFromUtf8(path) + u"“ lässt sich nicht anlegen: " + problem);
}

std::string TimedName(const std::string& folder, const std::string& extension) {
    return FreeTimedName(folder, "kurvomat", static_cast<int64_t>(std::time(nullptr)), extension);
}

} // namespace

void StartFileExtras() {
    FileExtras = FileExtrasState();
    FileExtras.MenuRecording = Recording();
    ClearFileNotes();
    if (Recording())
        ShowRecordingNote(TickCount());
}

void AddFileEntries(std::vector<ViewMenuEntry>& menu) {
    FileExtras.MenuRecording = Recording();
    ViewMenuEntry entry;
    entry.label = u"Datei/Bild speichern";
    entry.command = SaveCommand;
    entry.key = SaveKey;
    menu.push_back(entry);
    entry.label = u"Datei/Bild speichern unter…";
    entry.command = SaveAsCommand;
    entry.key = 0;
    entry.dividerAfter = true;
    menu.push_back(entry);
    entry.label = Recording() ? u"Datei/Aufnahme beenden" : u"Datei/Aufnahme starten";
    entry.command = RecordCommand;
    entry.key = RecordKey;
    entry.dividerAfter = false;
    menu.push_back(entry);
    if (!Recording()) {
        entry.label = u"Datei/Aufnahme starten unter…";
        entry.command = RecordAsCommand;
        entry.key = 0;
        menu.push_back(entry);
    }
}

bool ApplyFileCommand(int command) {
    Text path;
    if (command == SaveCommand) {
        SaveShownViewToPictures();
    } else if (command == SaveAsCommand) {
        path = TextFromUtf8(TimedName(UserFolder("PICTURES"), "png"));
        if (ChooseFile(u"Bild speichern unter", u"*.png", true, &path))
            SaveShownView(Utf8FromText(path));
    } else if (command == RecordCommand && Recording()) {
        StopRecordingNow();
    } else if (command == RecordCommand) {
        StartRecordingChosen(TimedName(UserFolder("DOCUMENTS"), "wav"));
    } else if (command == RecordAsCommand) {
        path = TextFromUtf8(TimedName(UserFolder("DOCUMENTS"), "wav"));
        if (ChooseFile(u"Aufnahme speichern unter", u"*.{wav,bin}", true, &path))
            StartRecordingChosen(Utf8FromText(path));
    } else {
        return false;
    }
    FollowRecording(TickCount());
    return true;
}

void RunFilePass() {
    const uint32_t now = TickCount();
    if (SavedNoteEnded(now))
        RefreshView(PlotView);
    if (Recording()) {
        const bool chunk = App.Connected == 1 && App.AvailableCount > 0;
        if (chunk)
            RecordBytes(App.RxBuffer.data(), App.AvailableCount);
        Text problem;
        if (!KeepRecording(now, RecordingRate(), !chunk, &problem))
            TellRecordingStopped(problem);
    }
    FollowRecording(now);
}

void EndFileExtras() {
    if (!Recording())
        return;
    if (App.Connected == 1 && App.AvailableCount > 0)
        RecordBytes(App.RxBuffer.data(), App.AvailableCount);
    Text problem;
    if (!StopRecording(RecordingRate(), &problem))
        std::fprintf(stderr, "%s\n", Utf8FromText(problem).c_str());
    SetRecordingNote(Text());
}

bool SaveShownView(const std::string& path) {
    Picture shown;
    Text problem = u"Es gibt noch kein Bild.";
    if (!ShownView(&shown) || !WritePng(shown, path, &problem)) {
        const Text text = u"„" + TextFromUtf8(path) + u"“ wurde nicht geschrieben: " + problem;
        std::fprintf(stderr, "%s\n", Utf8FromText(text).c_str());
        ShowMessage(SaveFailedTitle, text);
        return false;
    }
    std::printf("Bild gespeichert: %s\n", path.c_str());
    std::fflush(stdout);
    SetSavedNote(u"Gespeichert: " + ShownPath(path), TickCount());
    RefreshView(PlotView);
    return true;
}

bool SaveShownViewToPictures() {
    return SaveShownView(TimedName(UserFolder("PICTURES"), "png"));
}

bool StartRecordingTo(const std::string& path, Text* problem) {
    // The rate of an earlier link is not this one's: the header names the
    // link's byte rate until the stream's own is measured.
    FileExtras.KnownRate = 0;
    if (!StartRecording(path, RecordingRate(), TickCount(), problem))
        return false;
    std::printf("Aufnahme gestartet: %s\n", path.c_str());
    std::fflush(stdout);
    return true;
}

void StopRecordingNow() {
    const std::string path = Recorder.Path;
    Text problem;
    if (StopRecording(RecordingRate(), &problem)) {
        std::printf("Aufnahme beendet: %s, %llu Bytes\n", path.c_str(),
                    static_cast<unsigned long long>(Recorder.Written));
        std::fflush(stdout);
    } else {
        TellRecordingStopped(problem);
    }
}

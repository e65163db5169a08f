// The viewer's files pass by pass through the in-memory back end: the view
// saved as shown (Ctrl+S, the file chooser), the stream recorded (Ctrl+R)
// with its note over the picture, and what the user is told when a file
// cannot be written.
#include "app/app.h"
#include "app/recorder.h"
#include "app/snapshot.h"
#include "app/viewer.h"
#include "app/viewer_files.h"
#include "plot/file_notes.h"
#include "tests/support/file_contents.h"
#include "tests/support/fresh_machine.h"
#include "tests/support/toolkit/picture_access.h"
#include "tests/support/toolkit/probe.h"
#include "tests/support/user_folders.h"
#include "tests/unit/viewer_fixture.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

using testing_files::FileBytes;

std::string Show(const Text& text) {
    return Utf8FromText(text);
}

std::vector<std::string> FilesIn(const std::string& folder) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    return names;
}

// The PNG read back as a picture (blue, green, red); an empty picture if it
// is none.
Picture ReadPng(const std::string& path) {
    Picture picture;
    if (!testing_files::ReadPng(path, PNG_FORMAT_BGR, &picture.width, &picture.height,
                                &picture.pixels))
        return Picture();
    return picture;
}

// The pixels that differ between two pictures of one size; -1 if the sizes
// differ.
long Differences(const Picture& a, const Picture& b) {
    if (a.width != b.width || a.height != b.height || a.pixels.size() != b.pixels.size())
        return -1;
    long count = 0;
    for (size_t i = 0; i < a.pixels.size(); i += 3)
        count += a.pixels[i] != b.pixels[i] || a.pixels[i + 1] != b.pixels[i + 1] ||
                 a.pixels[i + 2] != b.pixels[i + 2];
    return count;
}

// A ramp of count bytes from start.
std::vector<uint8_t> Ramp(size_t count, uint8_t start) {
    std::vector<uint8_t> bytes(count);
    for (size_t i = 0; i < count; ++i)
        bytes[i] = static_cast<uint8_t>(start + i);
    return bytes;
}

// The label of the menu's entry with that path, empty if there is none.
std::string MenuEntryLabel(const std::string& label) {
    for (const ViewMenuEntry& entry : ProbeViewMenu())
        if (Show(entry.label) == label)
            return label;
    return std::string();
}

// Whether a note of the files shows: its box at the picture's bottom left.
bool FileNoteShown() {
    return ProbeViewPixel(9, 246) == 0xD8F4FF;
}

class ViewerFiles : public ViewerProgram {
  protected:
    void SetUp() override {
        ViewerProgram::SetUp();
        Pass();
    }
    void TearDown() override {
        EndFileExtras();
        ViewerProgram::TearDown();
    }
    // The click is taken at the end of one pass, the next acts on it.
    static void Connect() {
        ProbeClick(ConnectButton);
        Pass();
        Pass();
        ASSERT_EQ(App.Connected, 1);
    }
    // The bytes arrive in reads of at most chunk bytes, a pass each, with
    // time passing.
    static void Feed(const std::vector<uint8_t>& bytes, int chunk) {
        fake::LimitReads(chunk);
        fake::QueueBytes(bytes);
        while (fake::QueuedBytes() > 0) {
            headless::AdvanceTick(7);
            Pass();
        }
    }
    // The one file in a folder, its full path; empty unless there is one.
    static std::string OnlyFile(const std::string& folder) {
        const std::vector<std::string> names = FilesIn(folder);
        return names.size() == 1 ? folder + "/" + names[0] : std::string();
    }
    testing_files::UserFolders folders;
};

// ---- saving the view --------------------------------------------------------------------

TEST_F(ViewerFiles, CtrlSSavesTheViewAsShownIntoThePicturesFolderWithANoteForAWhile) {
    // The level marker is drawn by the overlay, never into the picture.
    ProbeTypeText(TriggerCombo, u"128");
    Pass();
    Connect();
    Feed(Ramp(3000, 0), 700);
    Picture before;
    ASSERT_TRUE(ShownView(&before));
    // The overlay is in it: the level marker's tip at the threshold's row.
    const size_t tip = (static_cast<size_t>(255 - 128) * before.width + 999 - 9) * 3;
    EXPECT_EQ(before.pixels[tip + 2], 0xE8) << "the marker's red";
    EXPECT_NE(HeldForView()->pixels[tip + 2], 0xE8) << "not in the picture handed over";

    ProbePressKey(ViewKeyCtrl + 's');
    Pass();
    const std::string path = OnlyFile(folders.Pictures());
    ASSERT_FALSE(path.empty()) << "one PNG in the pictures folder";
    EXPECT_EQ(path.rfind(folders.Pictures() + "/kurvomat-", 0), 0u) << path;
    EXPECT_EQ(path.substr(path.size() - 4), ".png");
    EXPECT_EQ(Differences(ReadPng(path), before), 0) << "the PNG holds the view as shown";
    EXPECT_TRUE(headless::Messages().empty());

    // The note shows over the picture, not in the file, and goes after its
    // time; the view is the same again then.
    EXPECT_TRUE(FileNoteShown());
    headless::AdvanceTick(SavedNoteMilliseconds - 10);
    Pass();
    EXPECT_TRUE(FileNoteShown()) << "still shown";
    const int refreshes = ProbeRefreshCount();
    headless::AdvanceTick(20);
    Pass();
    EXPECT_GT(ProbeRefreshCount(), refreshes) << "painted again without it";
    EXPECT_FALSE(FileNoteShown());
    Picture after;
    ASSERT_TRUE(ShownView(&after));
    EXPECT_EQ(Differences(after, before), 0);

    // A second save within the same second takes the next free name.
    ProbeChooseMenuEntry(u"Datei/Bild speichern");
    Pass();
    EXPECT_EQ(FilesIn(folders.Pictures()).size(), 2u);
}

TEST_F(ViewerFiles, AFolderThatCannotBeWrittenGivesAMessageAndWritesNothing) {
    // The user-dirs file names a pictures folder that is not there.
    std::filesystem::remove(folders.Pictures());
    const std::vector<std::string> home = FilesIn(folders.Home());
    ProbePressKey(ViewKeyCtrl + 's');
    Pass();
    ASSERT_EQ(headless::Messages().size(), 1u);
    EXPECT_EQ(Show(headless::Messages()[0].title), "Bild nicht gespeichert");
    const std::string text = Show(headless::Messages()[0].text);
    EXPECT_NE(text.find(folders.Pictures() + "/kurvomat-"), std::string::npos) << text;
    EXPECT_NE(text.find("Den Ordner gibt es nicht."), std::string::npos) << text;
    EXPECT_EQ(FilesIn(folders.Home()), home) << "nothing written";
    EXPECT_FALSE(FileNoteShown());
    Pass();
    EXPECT_EQ(App.Connected, 0) << "the viewer goes on as it was";
}

TEST_F(ViewerFiles, SaveAsAsksForTheFileAndACancelDoesNothing) {
    const std::string chosen = folders.Documents() + "/gewählt.png";
    Picture shown;
    ASSERT_TRUE(ShownView(&shown));
    ProbeAnswerFileChooser(true, TextFromUtf8(chosen));
    ASSERT_TRUE(ProbeChooseMenuEntry(u"Datei/Bild speichern unter…"));
    Pass();
    Text title, pattern, proposal;
    bool save = false;
    EXPECT_EQ(ProbeFileChoosers(&title, &pattern, &save, &proposal), 1);
    EXPECT_EQ(Show(title), "Bild speichern unter");
    EXPECT_EQ(Show(pattern), "*.png");
    EXPECT_TRUE(save);
    EXPECT_EQ(Show(proposal).rfind(folders.Pictures() + "/kurvomat-", 0), 0u) << Show(proposal);
    EXPECT_EQ(Differences(ReadPng(chosen), shown), 0);

    ProbeAnswerFileChooser(false, Text());
    ASSERT_TRUE(ProbeChooseMenuEntry(u"Datei/Bild speichern unter…"));
    Pass();
    EXPECT_EQ(ProbeFileChoosers(&title, &pattern, &save, &proposal), 2);
    EXPECT_TRUE(FilesIn(folders.Pictures()).empty());
    EXPECT_EQ(FilesIn(folders.Documents()).size(), 1u);
    EXPECT_TRUE(headless::Messages().empty());
}

// ---- recording the stream -------------------------------------------------------------------

TEST_F(ViewerFiles, CtrlRRecordsEveryByteReceivedUntilPressedAgain) {
    Connect();
    Feed(Ramp(500, 100), 100); // before the recording: not in it
    ASSERT_NE(MenuEntryLabel("Datei/Aufnahme starten"), "");
    EXPECT_FALSE(FileNoteShown());
    ProbePressKey(ViewKeyCtrl + 'r');
    Pass();
    ASSERT_TRUE(Recording());
    EXPECT_EQ(MenuEntryLabel("Datei/Aufnahme starten"), "");
    EXPECT_NE(MenuEntryLabel("Datei/Aufnahme beenden"), "");
    EXPECT_TRUE(FileNoteShown()) << "the recording's note";

    std::vector<uint8_t> stream;
    for (int chunk : {1, 999, 4096, 100000}) {
        const std::vector<uint8_t> part = Ramp(static_cast<size_t>(chunk) * 3 + 1, uint8_t(chunk));
        stream.insert(stream.end(), part.begin(), part.end());
        Feed(part, chunk);
    }
    ProbePressKey(ViewKeyCtrl + 'r');
    Pass();
    EXPECT_FALSE(Recording());
    EXPECT_NE(MenuEntryLabel("Datei/Aufnahme starten"), "");
    Feed(Ramp(300, 7), 100); // after it: not in it

    const std::string path = OnlyFile(folders.Documents());
    ASSERT_FALSE(path.empty());
    EXPECT_EQ(path.substr(path.size() - 4), ".wav");
    const std::vector<uint8_t> file = FileBytes(path);
    ASSERT_GE(file.size(), WavHeaderSize + stream.size());
    EXPECT_EQ(std::vector<uint8_t>(file.begin() + WavHeaderSize,
                                   file.begin() + WavHeaderSize + static_cast<long>(stream.size())),
              stream);
    EXPECT_EQ(file.size(), WavHeaderSize + stream.size() + stream.size() % 2);
    EXPECT_TRUE(headless::Messages().empty());
    EXPECT_FALSE(FileNoteShown()) << "the note is gone";
}

TEST_F(ViewerFiles, TheLastPassBeforeClosingIsRecordedToo) {
    const std::string path = folders.Documents() + "/ende.bin";
    Text problem;
    ASSERT_TRUE(StartRecordingTo(path, &problem));
    Connect();
    fake::QueueBytes(Ramp(250, 3));
    ProbeRequestClose(MainWindow);
    EXPECT_FALSE(RunPass()) << "the pass that sees the close reads the line first";
    EndFileExtras();
    EXPECT_FALSE(Recording());
    EXPECT_EQ(FileBytes(path), Ramp(250, 3));
}

TEST_F(ViewerFiles, ARecordingThatCannotGoOnStopsWithAMessageWhileTheViewerGoesOn) {
    const std::string path = folders.Documents() + "/weg.wav";
    Text problem;
    ASSERT_TRUE(StartRecordingTo(path, &problem));
    Connect();
    Feed(Ramp(1000, 0), 300);
    ASSERT_EQ(unlink(path.c_str()), 0);
    headless::AdvanceTick(RecordUpdateMilliseconds);
    Feed(Ramp(1000, 0), 300);
    EXPECT_FALSE(Recording());
    ASSERT_EQ(headless::Messages().size(), 1u);
    EXPECT_EQ(Show(headless::Messages()[0].title), "Aufnahme beendet");
    const std::string text = Show(headless::Messages()[0].text);
    EXPECT_NE(text.find("weg.wav"), std::string::npos) << text;
    EXPECT_NE(text.find("Die Datei wurde gelöscht."), std::string::npos) << text;
    EXPECT_NE(MenuEntryLabel("Datei/Aufnahme starten"), "");
    // The viewer reads on.
    Feed(Ramp(500, 1), 100);
    EXPECT_EQ(App.Connected, 1);
    EXPECT_EQ(fake::QueuedBytes(), 0u);
    EXPECT_EQ(headless::Messages().size(), 1u);
}

} // namespace

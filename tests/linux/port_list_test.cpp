// The Linux viewer's port list and connect step, driven pass by pass through
// the in-memory toolkit over the real device list and serial port: a virtual
// board started after the viewer is offered once the list is opened, picked
// by its short name and connected; a failed open tells the user why.
#include "app/app.h"
#include "tests/linux/running.h"
#include "tests/linux/runtime_folder.h"
#include "tests/support/toolkit/headless.h"
#include "tests/support/toolkit/probe.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <stdlib.h>
#include <sys/file.h>
#include <unistd.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

using testing_linux::Running;

bool Contains(const std::vector<Text>& texts, const Text& text) {
    return std::find(texts.begin(), texts.end(), text) != texts.end();
}

class PortList : public ::testing::Test {
  protected:
    void SetUp() override {
        headless::Reset();
        StartUp();
    }
    void TearDown() override { ShutDown(); }

    void Passes(int count) {
        for (int i = 0; i < count; ++i)
            ASSERT_TRUE(RunPass());
    }
    // The user clicks ConnectButton; the next pass acts on it.
    void ClickConnect() {
        ProbeClick(ConnectButton);
        Passes(2);
    }

    // Before start-up: the boards of this test alone are in sight.
    testing_linux::PrivateRuntimeFolder runtime;
};

TEST_F(PortList, ABoardStartedLaterIsOfferedWhenTheListOpens) {
    ProbeTypeText(PortCombo, u"ttyKURVOMAT7");
    Passes(1);
    const std::vector<Text> before = ProbeControlItems(PortCombo);

    Running board(KURVOMAT_BOARD, {"--quiet"});
    const std::string device = board.Awaited("kurvomat-board: port ");
    ASSERT_EQ(device.compare(0, 9, "/dev/pts/"), 0) << board.Log();
    const Text name = TextFromUtf8(device.substr(5)); // "pts/N"
    EXPECT_FALSE(Contains(before, name)) << "not there at start-up";
    EXPECT_EQ(ProbeControlItems(PortCombo), before) << "nothing changes until the list opens";

    std::vector<Text> shown = ProbeOpenList(PortCombo);
    ASSERT_FALSE(shown.empty());
    EXPECT_EQ(Utf8FromText(shown[0]), device + " – virtuelle Platine") << "boards come first";
    EXPECT_EQ(ProbeControlItems(PortCombo)[0], name) << "the box takes the short name";
    EXPECT_EQ(ControlText(PortCombo), u"ttyKURVOMAT7") << "the text in the box stays";

    // Picked and connected by its short name.
    ProbePickItem(PortCombo, 0);
    Passes(1);
    EXPECT_EQ(ControlText(PortCombo), name);
    ClickConnect();
    EXPECT_EQ(App.Connected, 1) << Utf8FromText(
        headless::Messages().empty() ? Text() : headless::Messages().back().text);
    EXPECT_EQ(board.Awaited("kurvomat-board: reader "), "connected");
    ProbeClick(ConnectButton);
    Passes(2);
    EXPECT_EQ(App.Connected, 0);

    // The board stops: the next time the list opens, it is gone.
    EXPECT_EQ(board.Stop(), 0);
    shown = ProbeOpenList(PortCombo);
    EXPECT_FALSE(Contains(ProbeControlItems(PortCombo), name));
    EXPECT_EQ(ProbeControlItems(PortCombo), before);
    EXPECT_EQ(ControlText(PortCombo), name) << "the text in the box stays";
}

// What the user reads when the port in the box does not open. (No
// permission is shown at the port's own level, where a test can become
// another user.)
TEST_F(PortList, AFailedConnectTellsWhy) {
    int master = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    ASSERT_GE(master, 0);
    ASSERT_EQ(grantpt(master), 0);
    ASSERT_EQ(unlockpt(master), 0);
    const std::string taken = ptsname(master);
    int holder = open(taken.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
    ASSERT_GE(holder, 0);
    ASSERT_EQ(flock(holder, LOCK_EX), 0) << "another serial program takes it";

    const struct {
        Text typed;
        std::string line;
    } cases[] = {
        {u"ttyKURVOMAT9",
         "Das Gerät /dev/ttyKURVOMAT9 gibt es nicht. Ist die Platine angeschlossen?"},
        {TextFromUtf8(taken.substr(5)),
         taken + " ist von einem anderen Programm belegt. Beenden Sie es und versuchen Sie es "
                 "erneut."},
        {u"null", "/dev/null ist keine serielle Schnittstelle."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        size_t before = headless::Messages().size();
        ProbeTypeText(PortCombo, c.typed);
        Passes(1);
        ClickConnect();
        EXPECT_EQ(App.Connected, 0);
        EXPECT_EQ(ControlState(ConnectButton), 0);
        ASSERT_EQ(headless::Messages().size(), before + 1);
        EXPECT_EQ(Utf8FromText(headless::Messages().back().text), c.line);
    }
    close(holder);
    close(master);
}

} // namespace

// Port discovery on Linux against a tree of device files and links laid out
// in a temporary directory, as /dev, /sys, /proc and the user's run-time
// folder would show them; and the folder in which virtual boards publish
// their ports, from the board's side and from the viewer's.
#include "serial/board_ports.h"
#include "serial/device_list.h"
#include "tests/linux/runtime_folder.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// The run-time folder the tree has, as XDG_RUNTIME_DIR names it.
const char* const RuntimeDir = "/run/user/4242";
// A user other than the one running the tests.
const uid_t OtherUser = 65534;

class DeviceList : public ::testing::Test {
  protected:
    void SetUp() override {
        char pattern[] = "/tmp/kurvomat-devices-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        root = pattern;
        Folder(RuntimeDir, 0700);
        boardFolder = BoardPortFolder(root.string());
        ASSERT_EQ(boardFolder, std::string(RuntimeDir) + "/kurvomat-ports");
        Folder(boardFolder, 0700);
    }
    void TearDown() override { fs::remove_all(root); }

    fs::path At(const std::string& systemPath) const {
        return root / fs::path(systemPath).relative_path();
    }
    // A device node; a plain file does for the discovery.
    void Device(const std::string& systemPath) {
        fs::create_directories(At(systemPath).parent_path());
        std::ofstream(At(systemPath)) << "";
    }
    void Link(const std::string& systemPath, const std::string& target) {
        fs::create_directories(At(systemPath).parent_path());
        fs::create_symlink(target, At(systemPath));
    }
    void File(const std::string& systemPath, const std::string& text) {
        fs::create_directories(At(systemPath).parent_path());
        std::ofstream(At(systemPath)) << text;
    }
    // A directory with exactly these permission bits.
    void Folder(const std::string& systemPath, mode_t mode) {
        fs::create_directories(At(systemPath));
        ASSERT_EQ(chmod(At(systemPath).c_str(), mode), 0);
    }
    mode_t Mode(const std::string& systemPath) const {
        struct stat status = {};
        lstat(At(systemPath).c_str(), &status);
        return status.st_mode & 07777;
    }
    // Gives the path (not what a link leads to) to another user; false
    // where this user may not do that.
    bool GiveAway(const std::string& systemPath) {
        return lchown(At(systemPath).c_str(), OtherUser, static_cast<gid_t>(-1)) == 0;
    }
    void Process(int pid) { fs::create_directories(At("/proc/" + std::to_string(pid))); }
    // The link a running board publishes.
    void BoardLink(const std::string& name, const std::string& target) {
        Link(boardFolder + "/" + name, target);
    }
    std::vector<std::string> List() const { return ListSerialDevices(root.string()); }

    testing_linux::RuntimeDirSetting runtimeDir{RuntimeDir};
    fs::path root;
    std::string boardFolder;
};

TEST_F(DeviceList, EmptySystemHasNoPorts) {
    EXPECT_TRUE(List().empty());
}

TEST_F(DeviceList, BoardsFirstThenUsbThenByIdThenOnBoardPortsWithHardware) {
    // Two running virtual boards, and links of boards that are gone or broken.
    Device("/dev/pts/7");
    Device("/dev/pts/12");
    Device("/dev/pts/3");
    Process(100);
    Process(20);
    BoardLink("100", "/dev/pts/12");
    BoardLink("20", "../../../../dev/pts/7"); // a relative link
    BoardLink("300", "/dev/pts/3");           // its process has ended
    BoardLink("board", "/dev/pts/3");         // not a process id
    BoardLink("100000", "/dev/pts/99");       // no such terminal
    Process(100000);

    // USB adapters and boards, numbered past 9, and names that are no port.
    for (const char* name : {"ttyUSB10", "ttyUSB2", "ttyACM0", "ttyUSB", "ttyUSBx", "ttyACM1a"})
        Device(std::string("/dev/") + name);
    // By id: one adapter already listed, one known only by id, a broken link
    // and a loop.
    Link("/dev/serial/by-id/usb-FTDI_FT232R-if00-port0", "../../ttyUSB2");
    Link("/dev/serial/by-id/usb-1a86_USB_Serial-if00-port0", "../../ttyCH341USB0");
    Device("/dev/ttyCH341USB0");
    Link("/dev/serial/by-id/usb-Arduino_Uno-if00", "/dev/ttyACM0");
    Link("/dev/serial/by-id/usb-gone-if00", "../../ttyUSB9");
    Link("/dev/serial/by-id/usb-loop-a", "usb-loop-b");
    Link("/dev/serial/by-id/usb-loop-b", "usb-loop-a");

    // On-board ports: the kernel's port type, or where it is missing, the
    // device behind the port.
    for (const char* name : {"ttyS0", "ttyS1", "ttyS2", "ttyS3", "ttyS4", "ttyS10"})
        Device(std::string("/dev/") + name);
    File("/sys/class/tty/ttyS0/type", "4\n"); // a 16550A
    File("/sys/class/tty/ttyS1/type", "0\n"); // no UART there
    File("/sys/class/tty/ttyS10/type", "4\n");
    Link("/sys/class/tty/ttyS2/device", "../../../devices/platform/serial8250");
    Link("/sys/class/tty/ttyS3/device", "../../../devices/pnp0/00:05");
    fs::create_directories(At("/sys/devices/pnp0/00:05"));
    fs::create_directories(At("/sys/devices/platform/serial8250"));

    EXPECT_EQ(List(),
              (std::vector<std::string>{"/dev/pts/7", "/dev/pts/12",                     // boards
                                        "/dev/ttyUSB2", "/dev/ttyUSB10", "/dev/ttyACM0", // USB
                                        "/dev/ttyCH341USB0",                             // by id
                                        "/dev/ttyS0", "/dev/ttyS3", "/dev/ttyS10"}));    // on board
}

TEST_F(DeviceList, ABoardLinkToAUsbDeviceIsListedOnceAsABoard) {
    Device("/dev/ttyUSB0");
    Device("/dev/ttyUSB1");
    Process(42);
    BoardLink("42", "/dev/ttyUSB1");
    EXPECT_EQ(List(), (std::vector<std::string>{"/dev/ttyUSB1", "/dev/ttyUSB0"}));
}

TEST_F(DeviceList, RootMayEndInASlash) {
    Device("/dev/ttyACM3");
    Device("/dev/pts/5");
    Process(7);
    BoardLink("7", "/dev/pts/5");
    EXPECT_EQ(ListSerialDevices(root.string() + "/"),
              (std::vector<std::string>{"/dev/pts/5", "/dev/ttyACM3"}));
}

// ---- what the system tells of a device -----------------------------------------

TEST_F(DeviceList, DescribesUsbDevicesByTheirProductName) {
    // A USB board (the tty hangs off the interface) and a USB adapter (off a
    // port below the interface), as sysfs lays them out.
    const std::string usb = "/sys/devices/pci0000:00/0000:00:14.0/usb1";
    File(usb + "/1-1/product", "Arduino Uno\n");
    fs::create_directories(At(usb + "/1-1/1-1:1.0/tty/ttyACM0"));
    Link("/sys/class/tty/ttyACM0",
         "../../devices/pci0000:00/0000:00:14.0/usb1/1-1/1-1:1.0/tty/ttyACM0");
    Link(usb + "/1-1/1-1:1.0/tty/ttyACM0/device", "../../../1-1:1.0");
    File(usb + "/1-2/product", "FT232R USB UART\n");
    fs::create_directories(At(usb + "/1-2/1-2:1.0/ttyUSB0/tty/ttyUSB0"));
    Link("/sys/class/tty/ttyUSB0",
         "../../devices/pci0000:00/0000:00:14.0/usb1/1-2/1-2:1.0/ttyUSB0/tty/ttyUSB0");
    Link(usb + "/1-2/1-2:1.0/ttyUSB0/tty/ttyUSB0/device", "../../../ttyUSB0");
    // An on-board port, a USB device that names no product, a tty whose
    // device link leads out of sysfs, and one without a device.
    fs::create_directories(At("/sys/devices/pnp0/00:00/tty/ttyS0"));
    Link("/sys/class/tty/ttyS0", "../../devices/pnp0/00:00/tty/ttyS0");
    Link("/sys/devices/pnp0/00:00/tty/ttyS0/device", "../../../00:00");
    fs::create_directories(At(usb + "/1-3/1-3:1.0/tty/ttyACM1"));
    Link("/sys/class/tty/ttyACM1",
         "../../devices/pci0000:00/0000:00:14.0/usb1/1-3/1-3:1.0/tty/ttyACM1");
    Link(usb + "/1-3/1-3:1.0/tty/ttyACM1/device", "../../../1-3:1.0");
    File("/product", "outside sysfs\n");
    fs::create_directories(At("/sys/class/tty/ttyACM2"));
    Link("/sys/class/tty/ttyACM2/device", "../../../..");
    fs::create_directories(At("/sys/class/tty/ttyS1"));

    const struct {
        const char* device;
        const char* description;
    } cases[] = {
        {"/dev/ttyACM0", "Arduino Uno"},
        {"/dev/ttyUSB0", "FT232R USB UART"},
        {"/dev/ttyS0", ""},
        {"/dev/ttyACM1", ""},
        {"/dev/ttyACM2", ""},
        {"/dev/ttyS1", ""},
        {"/dev/ttyUSB7", ""},
        {"/dev/pts/3", "virtuelle Platine"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(DescribeSerialDevice(root.string(), c.device), c.description) << c.device;
}

// ---- the board port folder, from the viewer's side ---------------------------

TEST_F(DeviceList, BoardPortsOnlyFromAFolderNobodyElseMayWriteTo) {
    Device("/dev/pts/4");
    Device("/dev/ttyUSB0");
    Process(31);
    BoardLink("31", "/dev/pts/4");
    const struct {
        mode_t mode;
        bool listed;
    } cases[] = {
        {0700, true},  {0755, true},  {0500, true},  {0720, false},  {0702, false},
        {0770, false}, {0707, false}, {0777, false}, {01777, false}, // shared like /tmp
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.mode));
        Folder(boardFolder, c.mode);
        EXPECT_EQ(List(), c.listed ? (std::vector<std::string>{"/dev/pts/4", "/dev/ttyUSB0"})
                                   : (std::vector<std::string>{"/dev/ttyUSB0"}));
    }
}

TEST_F(DeviceList, ABoardFolderThatIsALinkIsPassedOver) {
    Device("/dev/pts/4");
    Process(31);
    BoardLink("31", "/dev/pts/4");
    // The folder is moved aside and a link to it takes its place.
    fs::rename(At(boardFolder), At(std::string(RuntimeDir) + "/elsewhere"));
    Link(boardFolder, "elsewhere");
    EXPECT_TRUE(List().empty());
}

TEST_F(DeviceList, EntriesThatAreNoLinksArePassedOver) {
    Device("/dev/pts/4");
    Process(55);
    Process(56);
    File(boardFolder + "/55", "/dev/pts/4");
    fs::create_directories(At(boardFolder + "/56"));
    EXPECT_TRUE(List().empty());
}

TEST_F(DeviceList, LinksAndFoldersOfAnotherUserArePassedOver) {
    Device("/dev/pts/4");
    Device("/dev/pts/6");
    Process(31);
    Process(32);
    BoardLink("31", "/dev/pts/4");
    BoardLink("32", "/dev/pts/6");
    if (!GiveAway(boardFolder + "/32"))
        GTEST_SKIP() << "files of another user need root; the mode checks stand in for them";
    EXPECT_EQ(List(), std::vector<std::string>{"/dev/pts/4"}) << "a link of another user";
    ASSERT_TRUE(GiveAway(boardFolder));
    EXPECT_TRUE(List().empty()) << "a folder of another user, though its mode is 0700";
}

// ---- the board port folder: where it is, and the board's side -----------------

using BoardPortFolders = DeviceList;

TEST_F(BoardPortFolders, InTheRunTimeFolderWhenItIsADirectoryOfTheUsersOwn) {
    const std::string fallback = "/tmp/kurvomat-ports-" + std::to_string(geteuid());
    Folder("/run/user/elsewhere", 0700);
    Link("/run/user/link", "4242");
    File("/run/user/file", "");
    const struct {
        const char* runtimeDir; // nullptr: not set
        std::string folder;
    } cases[] = {
        {RuntimeDir, "/run/user/4242/kurvomat-ports"},
        {"/run/user/4242/", "/run/user/4242/kurvomat-ports"},
        {"/run/user/elsewhere", "/run/user/elsewhere/kurvomat-ports"},
        {nullptr, fallback},
        {"", fallback},
        {"run/user/4242", fallback}, // not an absolute path
        {"/run/user/missing", fallback},
        {"/run/user/file", fallback},
        {"/run/user/link", fallback}, // a link, though to a folder of the user's own
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.runtimeDir ? c.runtimeDir : "(not set)");
        testing_linux::RuntimeDirSetting setting(c.runtimeDir);
        EXPECT_EQ(BoardPortFolder(root.string()), c.folder);
    }
    if (!GiveAway("/run/user/elsewhere"))
        GTEST_SKIP() << "files of another user need root";
    testing_linux::RuntimeDirSetting setting("/run/user/elsewhere");
    EXPECT_EQ(BoardPortFolder(root.string()), fallback) << "a run-time folder of another user";
}

TEST_F(BoardPortFolders, TheBoardCreatesItPrivateOrRefusesOneThatIsNot) {
    std::string folder;
    fs::remove_all(At(boardFolder));
    ASSERT_TRUE(MakeBoardPortFolder(root.string(), &folder));
    EXPECT_EQ(folder, boardFolder);
    EXPECT_EQ(Mode(boardFolder), 0700u) << "created for this user alone";
    EXPECT_TRUE(MakeBoardPortFolder(root.string(), &folder)) << "taken again as it is";

    for (mode_t mode : {0720, 0702, 0777, 01777}) {
        SCOPED_TRACE(std::to_string(mode));
        Folder(boardFolder, mode);
        EXPECT_FALSE(MakeBoardPortFolder(root.string(), &folder));
        EXPECT_EQ(folder, boardFolder);
        EXPECT_EQ(Mode(boardFolder), mode) << "left as it is";
    }
    fs::remove_all(At(boardFolder));
    Folder(std::string(RuntimeDir) + "/elsewhere", 0700);
    Link(boardFolder, "elsewhere");
    EXPECT_FALSE(MakeBoardPortFolder(root.string(), &folder)) << "a link to a private folder";
    fs::remove(At(boardFolder));
    File(boardFolder, "");
    EXPECT_FALSE(MakeBoardPortFolder(root.string(), &folder)) << "a file";

    fs::remove(At(boardFolder));
    Folder(boardFolder, 0700);
    if (!GiveAway(boardFolder))
        GTEST_SKIP() << "files of another user need root";
    EXPECT_FALSE(MakeBoardPortFolder(root.string(), &folder)) << "a folder of another user";
}

TEST_F(BoardPortFolders, WithoutARunTimeFolderTheBoardUsesOneOfItsOwnInTmp) {
    testing_linux::RuntimeDirSetting unset(nullptr);
    const std::string own = "/tmp/kurvomat-ports-" + std::to_string(geteuid());
    std::string folder;
    EXPECT_FALSE(MakeBoardPortFolder(root.string(), &folder)) << "no /tmp in the tree yet";
    Folder("/tmp", 01777);
    ASSERT_TRUE(MakeBoardPortFolder(root.string(), &folder));
    EXPECT_EQ(folder, own);
    EXPECT_EQ(Mode(own), 0700u);

    // A board publishes there, and the viewer finds it.
    Device("/dev/pts/9");
    Process(77);
    Link(own + "/77", "/dev/pts/9");
    EXPECT_EQ(List(), std::vector<std::string>{"/dev/pts/9"});
}

} // namespace

// A home folder of the test's own while the object lives: HOME and
// XDG_CONFIG_HOME point into a fresh temporary folder whose user-dirs file
// names its pictures and documents folders, so that nothing a user keeps is
// touched. Both variables are put back as they were afterwards.
#pragma once

#include <stdlib.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace testing_files {

class UserFolders {
  public:
    UserFolders() {
        char pattern[] = "/tmp/kurvomat-home-XXXXXX";
        // Without a folder of its own the test would write into "/": stop.
        if (mkdtemp(pattern) == nullptr) {
            std::perror("kurvomat tests: no private home folder");
            std::abort();
        }
        home = pattern;
        Keep("HOME", &oldHome, &hadHome);
        Keep("XDG_CONFIG_HOME", &oldConfig, &hadConfig);
        setenv("HOME", home.c_str(), 1);
        setenv("XDG_CONFIG_HOME", (home + "/.config").c_str(), 1);
        std::filesystem::create_directories(home + "/.config");
        std::filesystem::create_directories(Pictures());
        std::filesystem::create_directories(Documents());
        std::ofstream dirs(home + "/.config/user-dirs.dirs");
        dirs << "# written by the test\n"
                "XDG_DESKTOP_DIR=\"$HOME/Schreibtisch\"\n"
                "XDG_PICTURES_DIR=\"$HOME/Bilder\"\n"
                "XDG_DOCUMENTS_DIR=\"$HOME/Dokumente\"\n";
    }
    ~UserFolders() {
        Restore("HOME", oldHome, hadHome);
        Restore("XDG_CONFIG_HOME", oldConfig, hadConfig);
        std::error_code error;
        std::filesystem::permissions(Pictures(), std::filesystem::perms::owner_all, error);
        std::filesystem::remove_all(home, error);
    }
    UserFolders(const UserFolders&) = delete;
    UserFolders& operator=(const UserFolders&) = delete;

    const std::string& Home() const { return home; }
    std::string Pictures() const { return home + "/Bilder"; }
    std::string Documents() const { return home + "/Dokumente"; }

  private:
    static void Keep(const char* name, std::string* value, bool* had) {
        const char* now = getenv(name);
        *had = now != nullptr;
        if (*had)
            *value = now;
    }
    static void Restore(const char* name, const std::string& value, bool had) {
        if (had)
            setenv(name, value.c_str(), 1);
        else
            unsetenv(name);
    }

    std::string home;
    std::string oldHome, oldConfig;
    bool hadHome = false, hadConfig = false;
};

} // namespace testing_files

// The user's run-time folder (XDG_RUNTIME_DIR) as the Linux tests set it:
// virtual boards publish their ports below it, and port discovery looks for
// them there. And the user's home and configuration folders (HOME,
// XDG_CONFIG_HOME), where the viewer remembers its settings.
#pragma once

#include <stdlib.h>

#include <filesystem>
#include <string>

namespace testing_linux {

// An environment variable holding value (unset for nullptr) while the object
// lives; then it is put back as it was.
class VariableSetting {
  public:
    VariableSetting(const char* name, const char* value) : name(name) {
        const char* previous = getenv(name);
        hadPrevious = previous != nullptr;
        if (hadPrevious)
            previousValue = previous;
        if (value != nullptr)
            setenv(name, value, 1);
        else
            unsetenv(name);
    }
    ~VariableSetting() {
        if (hadPrevious)
            setenv(name.c_str(), previousValue.c_str(), 1);
        else
            unsetenv(name.c_str());
    }
    VariableSetting(const VariableSetting&) = delete;
    VariableSetting& operator=(const VariableSetting&) = delete;

  private:
    std::string name;
    bool hadPrevious = false;
    std::string previousValue;
};

// XDG_RUNTIME_DIR holds value (is unset for nullptr) while the object lives;
// then it is put back as it was.
class RuntimeDirSetting : public VariableSetting {
  public:
    explicit RuntimeDirSetting(const char* value) : VariableSetting("XDG_RUNTIME_DIR", value) {}
};

// A new folder below /tmp, mode 0700, while the object lives; then it goes
// with all it holds. Its path is empty if it could not be made.
class TemporaryFolder {
  public:
    explicit TemporaryFolder(const std::string& prefix) {
        std::string pattern = "/tmp/" + prefix + "-XXXXXX";
        if (mkdtemp(&pattern[0]) != nullptr)
            path = pattern;
    }
    ~TemporaryFolder() {
        std::error_code error;
        if (!path.empty())
            std::filesystem::remove_all(path, error);
    }
    TemporaryFolder(const TemporaryFolder&) = delete;
    TemporaryFolder& operator=(const TemporaryFolder&) = delete;

    const std::string& Path() const { return path; }

  private:
    std::string path;
};

// A run-time folder of the test's own, mode 0700, while the object lives:
// the boards a test starts publish their ports there, seen by the test and
// the programs it starts, and boards running elsewhere on the machine stay
// out of sight.
class PrivateRuntimeFolder {
  public:
    const std::string& Path() const { return folder.Path(); }

  private:
    TemporaryFolder folder{"kurvomat-runtime"};
    RuntimeDirSetting setting{folder.Path().c_str()};
};

// A home folder of the test's own while the object lives, HOME and
// XDG_CONFIG_HOME ("home/.config") pointing into it: the viewers a test
// starts read and remember their settings there, and the user's stay
// untouched. Both are empty if the folder could not be made, which leaves
// the viewer no place to remember anything.
class PrivateConfigFolder {
  public:
    const std::string& Home() const { return home.Path(); }
    const std::string& Config() const { return config; }
    // The viewer's settings file in it.
    std::string SettingsFile() const { return config + "/kurvomat/kurvomat.conf"; }

  private:
    TemporaryFolder home{"kurvomat-home"};
    std::string config = home.Path().empty() ? "" : home.Path() + "/.config";
    VariableSetting homeSetting{"HOME", home.Path().c_str()};
    VariableSetting configSetting{"XDG_CONFIG_HOME", config.c_str()};
};

} // namespace testing_linux

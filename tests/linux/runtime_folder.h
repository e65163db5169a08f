// The user's run-time folder (XDG_RUNTIME_DIR) as the Linux tests set it:
// virtual boards publish their ports below it, and port discovery looks for
// them there.
#pragma once

#include <stdlib.h>

#include <filesystem>
#include <string>

namespace testing_linux {

// XDG_RUNTIME_DIR holds value (is unset for nullptr) while the object lives;
// then it is put back as it was.
class RuntimeDirSetting {
  public:
    explicit RuntimeDirSetting(const char* value) {
        const char* previous = getenv("XDG_RUNTIME_DIR");
        hadPrevious = previous != nullptr;
        if (hadPrevious)
            previousValue = previous;
        if (value != nullptr)
            setenv("XDG_RUNTIME_DIR", value, 1);
        else
            unsetenv("XDG_RUNTIME_DIR");
    }
    ~RuntimeDirSetting() {
        if (hadPrevious)
            setenv("XDG_RUNTIME_DIR", previousValue.c_str(), 1);
        else
            unsetenv("XDG_RUNTIME_DIR");
    }
    RuntimeDirSetting(const RuntimeDirSetting&) = delete;
    RuntimeDirSetting& operator=(const RuntimeDirSetting&) = delete;

  private:
    bool hadPrevious = false;
    std::string previousValue;
};

// A run-time folder of the test's own, mode 0700, while the object lives:
// the boards a test starts publish their ports there, seen by the test and
// the programs it starts, and boards running elsewhere on the machine stay
// out of sight.
class PrivateRuntimeFolder {
  public:
    PrivateRuntimeFolder() = default;
    ~PrivateRuntimeFolder() {
        std::error_code error;
        if (!path.empty())
            std::filesystem::remove_all(path, error);
    }
    PrivateRuntimeFolder(const PrivateRuntimeFolder&) = delete;
    PrivateRuntimeFolder& operator=(const PrivateRuntimeFolder&) = delete;

    const std::string& Path() const { return path; }

  private:
    static std::string MakeFolder() {
        char pattern[] = "/tmp/kurvomat-runtime-XXXXXX";
        return mkdtemp(pattern) != nullptr ? pattern : "";
    }

    std::string path = MakeFolder();
    RuntimeDirSetting setting{path.c_str()};
};

} // namespace testing_linux

// The Linux viewer's files: the XDG user folders read from their file, free
// names, and the reasons a write fails in the program's language.
#include "app/files.h"

#include <errno.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <fstream>

namespace {

std::string Home() {
    const char* home = getenv("HOME");
    return home != nullptr && home[0] != '\0' ? home : "/";
}

std::string WithoutTrailingSlash(std::string path) {
    while (path.size() > 1 && path.back() == '/')
        path.pop_back();
    return path;
}

// The value of a line XDG_<kind>_DIR="..." of the user-dirs file; false if
// the line is not of that kind or its value is not a path.
bool ReadFolderLine(const std::string& line, const std::string& kind, std::string* folder) {
    const std::string key = "XDG_" + kind + "_DIR=";
    size_t at = line.find_first_not_of(" \t");
    if (at == std::string::npos || line.compare(at, key.size(), key) != 0)
        return false;
    at += key.size();
    if (at >= line.size() || line[at] != '"')
        return false;
    const size_t end = line.find('"', at + 1);
    if (end == std::string::npos)
        return false;
    std::string value = line.substr(at + 1, end - at - 1);
    // The file's own rule: a path starts with "$HOME/" or is absolute.
    if (value == "$HOME")
        value = Home();
    else if (value.compare(0, 6, "$HOME/") == 0)
        value = Home() + value.substr(5);
    else if (value.empty() || value[0] != '/')
        return false;
    *folder = WithoutTrailingSlash(value);
    return true;
}

bool Exists(const std::string& path) {
    struct stat status;
    return lstat(path.c_str(), &status) == 0;
}

} // namespace

std::string ConfigFolder() {
    const char* config = getenv("XDG_CONFIG_HOME");
    if (config != nullptr && config[0] == '/')
        return config;
    const char* home = getenv("HOME");
    return home != nullptr && home[0] == '/' ? std::string(home) + "/.config" : std::string();
}

std::string UserFolder(const std::string& kind) {
    const std::string folder = ConfigFolder();
    std::ifstream file(folder.empty() ? std::string() : folder + "/user-dirs.dirs");
    std::string line;
    std::string found;
    while (std::getline(file, line))
        ReadFolderLine(line, kind, &found);
    return found.empty() ? WithoutTrailingSlash(Home()) : found;
}

std::string FreeTimedName(const std::string& folder, const std::string& prefix, int64_t seconds,
                          const std::string& extension) {
    const time_t when = static_cast<time_t>(seconds);
    struct tm local;
    localtime_r(&when, &local);
    char stamp[32];
    strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
    const std::string base = folder + (folder == "/" ? "" : "/") + prefix + "-" + stamp;
    std::string path = base + "." + extension;
    for (int number = 2; Exists(path); ++number)
        path = base + "-" + std::to_string(number) + "." + extension;
    return path;
}

Text ShownPath(const std::string& path) {
    const std::string home = WithoutTrailingSlash(Home());
    if (home != "/" && path.compare(0, home.size() + 1, home + "/") == 0)
        return u"~" + TextFromUtf8(path.substr(home.size()));
    return TextFromUtf8(path);
}

Text FileProblemText(int error) {
    switch (error) {
    case ENOSPC:
        return u"Der Datenträger ist voll.";
    case EDQUOT:
        return u"Der zugeteilte Speicherplatz ist aufgebraucht.";
    case EACCES:
    case EPERM:
        return u"Keine Berechtigung zum Schreiben.";
    case EROFS:
        return u"Der Datenträger ist schreibgeschützt.";
    case ENOENT:
    case ENOTDIR:
        return u"Den Ordner gibt es nicht.";
    case EISDIR:
        return u"Der Name gehört einem Ordner.";
    case EFBIG:
        return u"Die Datei ist zu groß.";
    case EIO:
        return u"Ein Ein-/Ausgabefehler des Datenträgers.";
    default:
        break;
    }
    // The system's own description is English; its error's name is not.
    const char* name = strerrorname_np(error);
    return u"Systemfehler " + IntText(error) + (name ? u", " + TextFromUtf8(name) : Text()) + u".";
}

bool WriteAll(int file, const uint8_t* bytes, size_t count, size_t* done) {
    *done = 0;
    while (*done < count) {
        const ssize_t written = write(file, bytes + *done, count - *done);
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0) {
            if (written == 0)
                errno = ENOSPC;
            return false;
        }
        *done += static_cast<size_t>(written);
    }
    return true;
}

// The folder of the virtual boards' ports, and what makes it and a link in
// it the user's own.
#include "serial/board_ports.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

namespace {

const char* const FolderName = "kurvomat-ports";

std::string WithoutTrailingSlashes(std::string path) {
    while (!path.empty() && path.back() == '/')
        path.pop_back();
    return path;
}

// Where a system path lies below root.
std::string Below(const std::string& root, const std::string& path) {
    return WithoutTrailingSlashes(root) + path;
}

// The path's own status (a link is not followed); false if there is none.
bool OwnStatus(const std::string& root, const std::string& path, struct stat* status) {
    return lstat(Below(root, path).c_str(), status) == 0;
}

bool IsOwnDirectory(const std::string& root, const std::string& path, struct stat* status) {
    return OwnStatus(root, path, status) && S_ISDIR(status->st_mode) && status->st_uid == geteuid();
}

} // namespace

std::string BoardPortFolder(const std::string& root) {
    const char* runtime = getenv("XDG_RUNTIME_DIR");
    struct stat status;
    // Only an absolute path counts, as for every user of XDG_RUNTIME_DIR.
    if (runtime != nullptr && runtime[0] == '/' && IsOwnDirectory(root, runtime, &status))
        return WithoutTrailingSlashes(runtime) + "/" + FolderName;
    return std::string("/tmp/") + FolderName + "-" + std::to_string(geteuid());
}

bool MakeBoardPortFolder(const std::string& root, std::string* folder) {
    *folder = BoardPortFolder(root);
    if (mkdir(Below(root, *folder).c_str(), 0700) != 0 && errno != EEXIST)
        return false;
    return IsPrivateFolder(root, *folder);
}

bool IsPrivateFolder(const std::string& root, const std::string& path) {
    struct stat status;
    return IsOwnDirectory(root, path, &status) && (status.st_mode & (S_IWGRP | S_IWOTH)) == 0;
}

bool IsOwnLink(const std::string& root, const std::string& path) {
    struct stat status;
    return OwnStatus(root, path, &status) && S_ISLNK(status.st_mode) && status.st_uid == geteuid();
}

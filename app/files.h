// The Linux viewer's files: the folders the user keeps them in, a free name
// for a new one, and why a file could not be written, in German.
#pragma once

#include "app/toolkit/toolkit.h"

#include <cstdint>
#include <string>

// The user's configuration folder: $XDG_CONFIG_HOME when it names an
// absolute path, else ~/.config; empty when HOME names none either.
std::string ConfigFolder();
// The user's folder of that kind ("PICTURES", "DOCUMENTS") as the XDG
// user-dirs file names it ($XDG_CONFIG_HOME/user-dirs.dirs, else
// ~/.config/user-dirs.dirs), "$HOME" in it replaced; else the home folder,
// as xdg-user-dir answers. Never ends in "/" (but for "/" itself).
std::string UserFolder(const std::string& kind);
// folder/prefix-YYYYMMDD-HHMMSS.extension of the local time at seconds; if a
// file of that name exists, the first free one of ...-HHMMSS-2.extension,
// -3 and on.
std::string FreeTimedName(const std::string& folder, const std::string& prefix, int64_t seconds,
                          const std::string& extension);
// The path as the user reads it: the home folder shown as "~".
Text ShownPath(const std::string& path);
// Why a file operation failed with that errno, one German sentence.
Text FileProblemText(int error);
// Writes all count bytes to the open file, going on after an interrupted or
// partial write; false with errno set when the file takes no more (ENOSPC
// for a write that took nothing). *done counts what went to the file.
bool WriteAll(int file, const uint8_t* bytes, size_t count, size_t* done);

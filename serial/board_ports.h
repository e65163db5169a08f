// Where virtual boards (kurvomat-board) publish their ports for the viewer's
// port discovery: a folder of the user's own with one link a board, named by
// the board's process id and leading to its pseudo-terminal.
//
// The folder is $XDG_RUNTIME_DIR/kurvomat-ports when XDG_RUNTIME_DIR names a
// directory of the user's own, else /tmp/kurvomat-ports-<uid>. The board
// creates it with mode 0700 and publishes in no other; the viewer takes a
// link only from a folder that is private to its user, and only a link of
// the user's own, so that no other user can put a port into its list.
//
// Paths are system paths, looked up below root ("/" on a real system), so
// that a test can lay out a tree of its own.
#pragma once

#include <string>

// The folder for this user's boards.
std::string BoardPortFolder(const std::string& root);

// The board's side: sets folder to BoardPortFolder and creates it with mode
// 0700 where it is missing. False when it cannot be created or is not
// private (IsPrivateFolder); nothing may be published in it then.
bool MakeBoardPortFolder(const std::string& root, std::string* folder);

// True when the path below root is a directory, not a link, that belongs to
// this user and that neither group nor others may write to.
bool IsPrivateFolder(const std::string& root, const std::string& path);
// True when the path below root is a link that belongs to this user.
bool IsOwnLink(const std::string& root, const std::string& path);

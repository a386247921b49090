// SPDX-License-Identifier: GPL-3.0-or-later
// Moving a file to the desktop's home trash in the freedesktop.org layout
// that file managers share: the item goes to
// $XDG_DATA_HOME/Trash/files/<name> and a record of where it came from and
// when to $XDG_DATA_HOME/Trash/info/<name>.trashinfo, so the desktop's file
// manager can put it back.
//
// The item is renamed, never copied: the trash must be on the item's file
// system, and when it is not (or anything else fails) the item stays where
// it is and the call says why. A symbolic link is moved itself, never its
// target. <name> is the item's own name, made unique with a number before
// its extension ("a.2.pre") and shortened if the file system's name limit
// demands it. No Qt, no exceptions; main thread only.
#pragma once

#include <string>

// The home trash folder: $XDG_DATA_HOME/Trash (default ~/.local/share/Trash).
std::string TgTrashFolder();

// Moves path (a file, link or folder) into the home trash. False, with a
// short reason, when path does not exist or cannot be moved there; the item
// is then untouched and no record is left behind.
bool TgMoveToTrash(const std::string& path, std::string* reason = nullptr);

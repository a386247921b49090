// SPDX-License-Identifier: GPL-3.0-or-later
#include "MakeFolders.h"

#include "SxFiles.h"

// Recurses up to the nearest existing folder, then creates downwards; one that appears meanwhile
// by other hands still counts as success.
bool TgMakeFolders(const std::string& path) {
    if (path.empty() || sx::IsDirectory(path))
        return !path.empty();
    const std::string parent = sx::PathDeletingLastComponent(path);
    if (!parent.empty() && parent != path)
        TgMakeFolders(parent);
    return sx::CreateDirectory(path) || sx::IsDirectory(path);
}

// SPDX-License-Identifier: GPL-3.0-or-later
// The photographs a render's arguments name. A file is taken as given (the
// decoder says what is wrong with it); a folder stands for the images in it,
// chosen by their content rather than their names, in name order; "-" is
// standard input.
//
// In a folder, names starting with "." are left out, as is anything that is
// not an image; subfolders are looked into with recursive only, and each
// folder once (by device and inode), so a link back up the tree cannot make
// the walk endless. The output folder is never looked into: its renders are
// not photographs to render again.
#pragma once

#include <string>
#include <vector>

struct TgInputItem {
    std::string path;      // as given or found; "-" for standard input
    std::string subfolder; // where it was found below a folder given ("" at its top, or for a file given)
};

struct TgInputList {
    std::vector<TgInputItem> items;
    // Told with --verbose: what was left out of a folder, and why.
    std::vector<std::string> notes;
    // A folder given that held no photograph, or could not be read: one line each.
    std::vector<std::string> problems;
};

bool TgIsStandardStream(const std::string& path); // "-"

// How messages name an input: its path, or "standard input".
std::string TgInputName(const TgInputItem& item);

TgInputList TgListInputs(const std::vector<std::string>& args, bool recursive,
                         const std::string& outputFolder);

// Whether the file's first bytes are those of an image the decoder reads.
bool TgLooksLikeImage(const std::string& path);

// SPDX-License-Identifier: GPL-3.0-or-later
// Preset names. A preset named P is the files P.pre and P.jpg inside its
// effect's preset folder, so a name must be one plain file-name component:
// typed by the user, handed over on the command line or found in a folder
// anyone can write to, it must never reach outside that folder.
#pragma once

#include <cstddef>
#include <string>

// The record and thumbnail extensions, with their dot.
inline constexpr const char* kPresetRecordExtension = ".pre";
inline constexpr const char* kPresetThumbnailExtension = ".jpg";

// A record is a few hundred bytes; a file much larger is some other file,
// and is refused rather than read whole. Records past a few kilobytes still
// load, their lines past the named ones ignored, as older versions wrote them.
inline constexpr size_t kMaxRecordBytes = 1024 * 1024;

// Why name cannot be a preset name, as a sentence for the user; empty when
// it can. Refused: what is unsafe or impossible as a file name - the empty
// name, "." and "..", a name holding "/" or a NUL, and a name whose record
// file name would be longer than the file system allows (255 bytes). Any
// other byte, control characters included, is allowed.
std::string TgPresetNameProblem(const std::string& name);

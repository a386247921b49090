// Preset names. A preset named P is the files P.pre and P.jpg inside its
// effect's preset folder, so a name must be one plain file-name component:
// typed by the user, handed over on the command line or found in a folder
// anyone can write to, it must never reach outside that folder.
#pragma once

#include <string>

// The record and thumbnail extensions, with their dot.
inline constexpr const char* kPresetRecordExtension = ".pre";
inline constexpr const char* kPresetThumbnailExtension = ".jpg";

// Why name cannot be a preset name, as a sentence for the user; empty when
// it can. Refused: the empty name, "." and "..", a name holding "/", a NUL
// or another control character (0x01-0x1F, 0x7F), and a name whose record
// file name would be longer than the file system allows (255 bytes).
std::string TgPresetNameProblem(const std::string& name);

// SPDX-License-Identifier: GPL-3.0-or-later
// Internal to the encoders: putting a file encoded in memory in place.
#pragma once

#include <cstddef>
#include <string>

namespace sx {

struct PhotoMetadata;

// Writes the size bytes of an encoded file to path in one step
// (WriteFileAtomically); with metadata (not empty), the information for a
// width x height picture is added on the way (the bytes may change). False,
// with a reason, leaves an existing file untouched.
bool CommitEncodedFile(const std::string& path, void* bytes, size_t size, const PhotoMetadata* metadata,
                       int width, int height, std::string* reason);

} // namespace sx

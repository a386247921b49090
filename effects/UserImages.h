// SPDX-License-Identifier: GPL-3.0-or-later
// The user's own paper textures and borders: image files copied into
// U/Textures and U/Borders (TgUserImageFolder), listed after the shipped
// ones and found by name like them (BundleImages.h).
//
// Adding copies the file as it is (any format the decoders read, checked by
// decoding it first) under its own name, or under name-2, name-3... when a
// shipped or earlier image has that name, and makes its 100 x 100 list
// thumbnail. Removing moves the file to the desktop's trash. Each returns
// whether it worked, with a sentence for the user in *reason otherwise.
#pragma once

#include <string>

inline constexpr int kUserImageThumbnailSize = 100;

// The list thumbnail of a user's image: U/<folder>/.thumbnails/<name>.png.
std::string TgUserImageThumbnailPath(const std::string& folder, const std::string& name);

bool TgAddUserImage(const std::string& folder, const std::string& source, std::string* addedName,
                    std::string* reason = nullptr);
bool TgRemoveUserImage(const std::string& folder, const std::string& name, std::string* reason = nullptr);

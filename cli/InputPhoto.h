// SPDX-License-Identifier: GPL-3.0-or-later
// An input's photograph decoded by the decoder the desktop opens files with:
// a file by its path, standard input read to its end first.
#pragma once

#include "InputList.h"
#include "SxImage.h"
#include "SxImageDecode.h"

#include "SxMetadata.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

// Null with a reason for the user when it cannot be decoded. metadata, when
// given, gets the photograph's information read from the same bytes. Standard input
// holding more than maxStreamBytes is refused unread beyond that: unlike a
// file it has no size to check first, and could be endless.
// sizeKnown, when given, is told the size the picture will have as soon as
// its header says so (JPEG and PNG), before its pixels are decoded.
std::unique_ptr<sx::ImageRgbaBytes> TgDecodeInput(const TgInputItem& input, uint64_t maxStreamBytes,
                                                  sx::DecodeInfo* info, std::string* reason,
                                                  sx::PhotoMetadata* metadata = nullptr,
                                                  const std::function<void(int width, int height)>& sizeKnown = {});

// SPDX-License-Identifier: GPL-3.0-or-later
#include "InputPhoto.h"

#include "SxFiles.h"

#include <new>
#include <optional>
#include <unistd.h>

std::unique_ptr<sx::ImageRgbaBytes> TgDecodeInput(const TgInputItem& input, uint64_t maxStreamBytes,
                                                  sx::DecodeInfo* info, std::string* reason,
                                                  sx::PhotoMetadata* metadata) {
    std::unique_ptr<sx::ImageRgbaBytes> photo;
    try {
        if (TgIsStandardStream(input.path)) {
            std::string why;
            const std::optional<std::string> bytes = sx::ReadStream(STDIN_FILENO, &why, maxStreamBytes);
            if (!bytes) {
                *reason = "cannot be read: " + why;
                return nullptr;
            }
            photo.reset(sx::DecodeImageBytes(bytes->data(), bytes->size(), info, metadata));
        } else {
            photo.reset(sx::DecodeImageFile(input.path, info, metadata));
        }
    } catch (const std::bad_alloc&) {
        *reason = "not enough memory";
        return nullptr;
    }
    if (!photo || photo->width <= 0 || photo->height <= 0) {
        *reason = info->reason.empty() ? "the file is not an image" : info->reason;
        return nullptr;
    }
    return photo;
}

// SPDX-License-Identifier: GPL-3.0-or-later
#include "InputPhoto.h"

#include "SxFiles.h"

#include <new>
#include <optional>
#include <unistd.h>

// Reads the whole input into memory, from standard input up to maxStreamBytes or from a file, and
// decodes those bytes. info must not be null, as its reason is read when decoding fails; reason is
// set on each path that returns null.
std::unique_ptr<sx::ImageRgbaBytes> TgDecodeInput(const TgInputItem& input, uint64_t maxStreamBytes,
                                                  sx::DecodeInfo* info, std::string* reason,
                                                  sx::PhotoMetadata* metadata,
                                                  const std::function<void(int width, int height)>& sizeKnown) {
    std::unique_ptr<sx::ImageRgbaBytes> photo;
    try {
        std::string why;
        const bool stream = TgIsStandardStream(input.path);
        const std::optional<std::string> bytes =
            stream ? sx::ReadStream(STDIN_FILENO, &why, maxStreamBytes) : sx::ReadFile(input.path, &why);
        if (!bytes) {
            *reason = "cannot be read: " + why;
            return nullptr;
        }
        // Runs before the decoding, so the caller hears the size even if the decoding then fails.
        if (int width = 0, height = 0; sizeKnown && sx::DeclaredImageSize(bytes->data(), bytes->size(), &width, &height))
            sizeKnown(width, height);
        photo.reset(sx::DecodeImageBytes(bytes->data(), bytes->size(), info, metadata));
    } catch (const std::bad_alloc&) {
        *reason = "not enough memory";
        return nullptr;
    }
    // A picture without pixels counts as a failure too, so a caller can rely on positive
    // dimensions.
    if (!photo || photo->width <= 0 || photo->height <= 0) {
        *reason = info->reason.empty() ? "the file is not an image" : info->reason;
        return nullptr;
    }
    return photo;
}

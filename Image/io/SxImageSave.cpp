// SPDX-License-Identifier: GPL-3.0-or-later
#include "SxEncodeCommit.h"
#include "SxFiles.h"
#include "SxImageEncode.h"
#include "SxMetadata.h"

#include <strings.h>

namespace sx {

// Writes pictures to disk in the format that the path's extension names. ImageSaveToFile picks the
// encoder and hands it the caller's reason, progress and metadata. CommitEncodedFile takes bytes
// already encoded and writes them directly, or through EmbedPhotoMetadata when there is photo
// information to add.
bool CommitEncodedFile(const std::string& path, void* bytes, size_t size, const PhotoMetadata* metadata,
                       int width, int height, std::string* reason) {
    if (!metadata || metadata->empty())
        return WriteFileAtomically(path, bytes, size, reason);
    AtomicFile file(path);
    // The chain stops at the first failure, so commit runs only once the file is open and the
    // embedding, including its write, has succeeded.
    return file.open(reason) &&
           EmbedPhotoMetadata(
               bytes, size, *metadata, width, height,
               [&](const void* data, size_t n, std::string* why) { return file.write(data, n, why); }, reason) &&
           file.commit(reason);
}

bool ImageSaveToFile(const ImageRgbaBytes* img, const std::string& path, std::string* reason,
                     const EncodeProgress& progress, const PhotoMetadata* metadata) {
    const std::string ext = PathExtension(path);
    const char* e = ext.c_str();
    // Case is ignored, so "JPG" matches too.
    if (strcasecmp(e, "jpg") == 0)
        return WriteJPEG(img, path, 1.0f, reason, progress, JpegChroma::Automatic, metadata);
    if (strcasecmp(e, "png") == 0)
        return WritePNG(img, path, reason, progress, metadata);
    if (strcasecmp(e, "tiff") == 0 || strcasecmp(e, "tif") == 0)
        return WriteTIFF(img, path, reason, progress, metadata);
    if (reason)
        *reason = "the extension \"" + ext + "\" is not one of jpg, png, tif, tiff";
    return false;
}

} // namespace sx

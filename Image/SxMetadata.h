// SPDX-License-Identifier: GPL-3.0-or-later
// The photo information (EXIF, XMP, IPTC) carried from a photograph to the
// files made from it, read and written with exiv2.
//
// Contract:
// - What is carried describes the picture and the taking of it: camera,
//   exposure, dates, place (GPS), captions, keywords, copyright. What
//   described the original file's own pixels is left behind: the EXIF
//   thumbnail and other embedded previews, the maker's private notes (which
//   hold previews too), the TIFF image structure, the colour profile and its
//   hints (the written file has its own sRGB profile).
// - A written file's information describes the written picture: Orientation
//   1 (the decoder turns pixels upright), its own pixel dimensions, colour
//   space sRGB.
// - Reading never fails: information that cannot be read (corrupt, hostile,
//   a format without any) is simply absent. Nothing here throws, aborts or
//   prints; exiv2's own messages are silenced.
// - A block larger than the format can hold (a JPEG segment holds 64 KiB,
//   and so does a PNG's EXIF as exiv2 writes it) or than
//   kMaxMetadataBlockBytes is left out of the file, not an error.
// - Safe to call from any thread (calls into exiv2 are serialised).
#pragma once

#include <cstddef>
#include <functional>
#include <string>

namespace sx {

// An opaque value: the three blocks as exiv2 encodes them, each empty when
// the photograph has none. Cheap to keep beside a document.
struct PhotoMetadata {
    std::string exif; // EXIF as a TIFF structure (a JPEG APP1 "Exif" segment's payload)
    std::string xmp;  // an XMP packet
    std::string iptc; // IPTC IIM datasets
    bool empty() const { return exif.empty() && xmp.empty() && iptc.empty(); }
};

// Blocks above this are not carried at all.
constexpr size_t kMaxMetadataBlockBytes = 4u << 20;

// The information in a photograph's file content (JPEG, PNG, TIFF, PSD,
// WebP, HEIF/AVIF), trimmed as above. Empty when there is none or it
// cannot be read; *reason (when given) then says why, if anything failed.
PhotoMetadata ReadPhotoMetadata(const void* data, size_t size, std::string* reason = nullptr);

// Takes the bytes of a finished JPEG, PNG or TIFF file (as the encoders
// make it) and hands write the same file with metadata in it, describing a
// picture of width x height; the file's own colour profile and, for TIFF,
// its image structure stay as they are. exiv2 rewrites the file in memory
// (the bytes given may be changed in place): nothing reaches the disk but
// through write, whose failure is reported. False, with a reason, when the
// file could not be rewritten or write failed.
using MetadataWrite = std::function<bool(const void* data, size_t size, std::string* reason)>;
bool EmbedPhotoMetadata(void* file, size_t size, const PhotoMetadata& metadata, int width, int height,
                        const MetadataWrite& write, std::string* reason = nullptr);

} // namespace sx

// SPDX-License-Identifier: GPL-3.0-or-later
// The one open document of the application: the photograph at full
// resolution with its information (read when it was opened, so a later
// change of the file does not matter), its prepared preview copy, the last
// preview render, and the effects with the index of the current one.
//
// Ownership: the document owns its three buffers and the effects; a buffer is
// freed when it is replaced. States, by which buffers exist:
// - empty: no origPhoto (start-up);
// - decoded: origPhoto, no scaledCropPhoto (a preparation is pending;
//   previewImage may still hold the previous photograph's render);
// - prepared: scaledCropPhoto exists, which alone makes the document
//   renderable; previewImage is the last render of it;
// - consumed: prepared, but the command line has rendered origPhoto in its
//   own buffer (RenderHiResEffectConsumingPhoto), so no origPhoto is left.
// previewImage is never rendered into twice: each render starts from a fresh
// copy of scaledCropPhoto, which no effect ever changes.
#pragma once

#include "DisplayImage.h"
#include "GenericEffectController.h"
#include "SxImage.h"
#include "SxMetadata.h"

#include <memory>
#include <string>
#include <vector>

struct TgDocument {
    std::unique_ptr<sx::ImageRgbaBytes> origPhoto;       // as decoded
    std::unique_ptr<sx::ImageRgbaBytes> scaledCropPhoto; // fitted into 800 x 600, box-averaged, sharpened
    std::unique_ptr<sx::ImageRgbaBytes> previewImage;    // same size as scaledCropPhoto
    std::string imagePath;                             // the loaded photograph's file
    sx::PhotoMetadata photoMetadata;                   // its EXIF, XMP and IPTC as it was opened
    TgDisplayImage renderedImage;                      // the render parked while the original is shown
    int origWidth = 0;                                 // size of origPhoto, recorded by its preparation
    int origHeight = 0;
    std::vector<std::unique_ptr<GenericEffectController>> effects; // 0 Tintaglow, 1 Antique
    int currentEffect = 0;
};

#include "DisplayImage.h"

SxDisplayImage TgCreateDisplayImage(const SxImageRgbaBytes* img) {
    if (!img)
        return nullptr;
    return std::make_shared<const SxImageRgbaBytes>(*img);
}

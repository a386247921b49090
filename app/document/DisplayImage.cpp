#include "DisplayImage.h"

TgDisplayImage TgCreateDisplayImage(const SxImageRgbaBytes* img) {
    if (!img)
        return nullptr;
    return std::make_shared<const SxImageRgbaBytes>(*img);
}

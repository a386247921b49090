#include "DisplayImage.h"

TgDisplayImage TgCreateDisplayImage(const sx::ImageRgbaBytes* img) {
    if (!img)
        return nullptr;
    return std::make_shared<const sx::ImageRgbaBytes>(*img);
}

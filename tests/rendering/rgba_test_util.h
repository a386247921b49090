// Small helpers shared by the rendering tests.
#pragma once

#include "SxImage.h"

#include <cstdint>
#include <ostream>
#include <random>

inline void FillRandom(SxImageRgbaBytes* img, uint32_t seed) {
    std::mt19937 gen(seed);
    for (size_t i = 0; i < img->pixelCount(); ++i)
        img->pixels[i] = SxRgbaFromWord(uint32_t(gen()));
}

inline void FillRandom(SxImageGreyBytes* map, uint32_t seed) {
    std::mt19937 gen(seed);
    for (size_t i = 0; i < map->byteCount(); ++i)
        map->data[i] = uint8_t(gen());
}

inline SxImageRgbaBytes Uniform(int w, int h, SxRgbaBytes px) {
    SxImageRgbaBytes img(w, h);
    SxImageFill(&img, px);
    return img;
}

inline std::ostream& operator<<(std::ostream& os, SxRgbaBytes p) {
    return os << "(a " << int(p.alpha) << ", r " << int(p.red) << ", g " << int(p.green) << ", b "
              << int(p.blue) << ")";
}

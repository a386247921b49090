#include "SxComposite.h"

#include "SxBlend.h"
#include "SxParallel.h"

#include <memory>

namespace {

// v in 0..65025 divided by 255, rounded, without a division.
inline int Div255(int v) {
    const int t = v + 128;
    return (t + (t >> 8)) >> 8;
}

inline int SoftLightChannel(int a, int b) {
    const int multiply = Div255(a * b);
    const int screen = 255 - Div255((255 - a) * (255 - b));
    return Div255(screen * b) + Div255(multiply * (255 - b));
}

// Every (layer, base) byte pair's soft-light result, 64 KiB, built once per
// process (thread-safe static) and indexed [base][layer].
const uint8_t* SoftLightTable() {
    static const std::unique_ptr<uint8_t[]> table = [] {
        std::unique_ptr<uint8_t[]> t(new uint8_t[256 * 256]);
        for (int b = 0; b < 256; ++b)
            for (int a = 0; a < 256; ++a)
                t[b * 256 + a] = uint8_t(SoftLightChannel(a, b));
        return t;
    }();
    return table.get();
}

inline SxRgbaBytes SoftLightPixel(const uint8_t* table, SxRgbaBytes a, SxRgbaBytes b) {
    return SxRgbaBytes{a.alpha, table[b.red * 256 + a.red], table[b.green * 256 + a.green],
                       table[b.blue * 256 + a.blue]};
}

// opacity[a] is float(a) / 255, the layer's alpha as the mix amount.
inline SxRgbaBytes MultiplyPixel(const float* opacity, SxRgbaBytes d, SxRgbaBytes b, SxRgbaBytes l) {
    const SxRgbaBytes m{b.alpha, uint8_t((l.red * b.red) >> 8), uint8_t((l.green * b.green) >> 8),
                        uint8_t((l.blue * b.blue) >> 8)};
    SxBlendPixelToward(&d, m, opacity[l.alpha]);
    return d;
}

bool DstCoversBase(const SxImageRgbaBytes* dst, const SxImageRgbaBytes* base) {
    return dst->width >= base->width && dst->height >= base->height;
}

// Columns of row y for which layer has a pixel (the rest read as all-zero).
int LayerColumns(const SxImageRgbaBytes* layer, const SxImageRgbaBytes* base, int y) {
    return y < layer->height ? SxMinInt(layer->width, base->width) : 0;
}

} // namespace

void SxImageSoftLight(SxImageRgbaBytes* dst, const SxImageRgbaBytes* base, const SxImageRgbaBytes* layer) {
    if (!DstCoversBase(dst, base))
        return;
    const uint8_t* table = SoftLightTable();
    const SxRgbaBytes none{0, 0, 0, 0};
    SxParallelRows(base->height, size_t(base->width), [&](int rowFirst, int rowEnd) {
        for (int y = rowFirst; y < rowEnd; ++y) {
            const SxRgbaBytes* b = SxImageRow(base, y);
            const int lw = LayerColumns(layer, base, y);
            const SxRgbaBytes* l = lw > 0 ? SxImageRow(layer, y) : nullptr;
            SxRgbaBytes* out = SxImageRow(dst, y);
            int x = 0;
            for (; x < lw; ++x)
                out[x] = SoftLightPixel(table, l[x], b[x]);
            for (; x < base->width; ++x)
                out[x] = SoftLightPixel(table, none, b[x]);
        }
    });
}

void SxImageMultiply(SxImageRgbaBytes* dst, const SxImageRgbaBytes* base, const SxImageRgbaBytes* layer) {
    if (!DstCoversBase(dst, base))
        return;
    float opacity[256];
    for (int a = 0; a < 256; ++a)
        opacity[a] = float(a) / 255.0f;
    const SxRgbaBytes none{0, 0, 0, 0};
    SxParallelRows(base->height, size_t(base->width), [&](int rowFirst, int rowEnd) {
        for (int y = rowFirst; y < rowEnd; ++y) {
            const SxRgbaBytes* b = SxImageRow(base, y);
            const int lw = LayerColumns(layer, base, y);
            const SxRgbaBytes* l = lw > 0 ? SxImageRow(layer, y) : nullptr;
            SxRgbaBytes* out = SxImageRow(dst, y);
            int x = 0;
            for (; x < lw; ++x)
                out[x] = MultiplyPixel(opacity, out[x], b[x], l[x]);
            for (; x < base->width; ++x)
                out[x] = MultiplyPixel(opacity, out[x], b[x], none);
        }
    });
}

#include "SxTone.h"

#include "SxBlend.h"
#include "SxGreyBlur.h"
#include "SxNoise.h"

#include <memory>
#include <vector>

namespace {

inline uint8_t ClampToByte(int v) {
    return uint8_t(v < 0 ? 0 : (v > 255 ? 255 : v));
}

// The 256 results of SxBlendPixelToward's channel mix of every byte toward
// one fixed byte: a whole-image mix then costs a lookup per channel.
void MixTable(uint8_t toward, float t, uint8_t* out) {
    for (int v = 0; v < 256; ++v) {
        SxRgbaBytes px{uint8_t(v), 0, 0, 0};
        SxBlendPixelToward(&px, SxRgbaBytes{toward, 0, 0, 0}, t);
        out[v] = px.alpha;
    }
}

} // namespace

void SxImageColorize(SxImageRgbaBytes* img, SxRgbaBytes colour, float amount) {
    // The pixel's share float(c) * (1 - amount) depends on one byte, the
    // ramp's share float(ramp.c) * amount on the brightness sum only (0..765):
    // both tabulated, added and truncated exactly as the per-pixel mix does.
    const float keepShare = 1.0f - amount;
    float keep[256];
    uint8_t alphaOut[256]; // the ramp's alpha is the pixel's: alpha mixes toward itself
    for (int v = 0; v < 256; ++v) {
        keep[v] = float(v) * keepShare;
        alphaOut[v] = ClampToByte(int(keep[v] + float(v) * amount));
    }
    struct RampShare {
        float red, green, blue;
    };
    std::unique_ptr<RampShare[]> ramp(new RampShare[766]);
    for (int sum = 0; sum <= 765; ++sum) {
        const float L = float(sum) / 765.0f;
        SxRgbaBytes r;
        float t;
        if (L <= 0.5f) {
            r = SxRgbaBytes{255, 0, 0, 0};
            t = L + L;
        } else {
            r = SxRgbaBytes{255, 255, 255, 255};
            t = (L - 0.5f) * -2.0f + 1.0f;
        }
        SxBlendPixelToward(&r, colour, t);
        ramp[sum] = RampShare{float(r.red) * amount, float(r.green) * amount, float(r.blue) * amount};
    }

    for (int y = 0; y < img->height; ++y) {
        SxRgbaBytes* row = SxImageRow(img, y);
        for (int x = 0; x < img->width; ++x) {
            const SxRgbaBytes p = row[x];
            const RampShare& s = ramp[p.red + p.green + p.blue];
            row[x] = SxRgbaBytes{alphaOut[p.alpha], ClampToByte(int(keep[p.red] + s.red)),
                                 ClampToByte(int(keep[p.green] + s.green)),
                                 ClampToByte(int(keep[p.blue] + s.blue))};
        }
    }
}

void SxImageAddGrain(SxImageRgbaBytes* img, const SxImageGreyBytes* grain, int seed, float scale,
                     float detail, float amount) {
    std::unique_ptr<SxImageGreyBytes> made;
    if (!grain) {
        made.reset(new SxImageGreyBytes(img->width, img->height));
        SxGreyFillNoise(made.get(), seed, scale, detail);
        SxGreyBlur(made.get(), made.get(), detail * 1.5f);
        grain = made.get();
    }
    if (grain->width < img->width || grain->height < img->height)
        return;

    // A channel's result depends only on its own byte c and the grain byte g:
    // n = clamp(int(c + (g - 127))), then n mixed back toward c by 1 - amount.
    // 256 x 256 bytes, built once per call and read a grain row at a time.
    const float u = 1.0f - amount;
    std::vector<uint8_t> table(size_t(256) * 256);
    for (int g = 0; g < 256; ++g) {
        const float e = float(g - 127);
        for (int c = 0; c < 256; ++c) {
            SxRgbaBytes n{ClampToByte(int(float(c) + e)), 0, 0, 0};
            SxBlendPixelToward(&n, SxRgbaBytes{uint8_t(c), 0, 0, 0}, u);
            table[size_t(g) * 256 + size_t(c)] = n.alpha;
        }
    }
    uint8_t alphaOut[256]; // alpha is kept, then mixed toward itself
    for (int a = 0; a < 256; ++a) {
        SxRgbaBytes n{uint8_t(a), 0, 0, 0};
        SxBlendPixelToward(&n, n, u);
        alphaOut[a] = n.alpha;
    }

    for (int y = 0; y < img->height; ++y) {
        SxRgbaBytes* row = SxImageRow(img, y);
        const uint8_t* g = SxGreyRow(grain, y);
        for (int x = 0; x < img->width; ++x) {
            const SxRgbaBytes p = row[x];
            const uint8_t* t = table.data() + size_t(g[x]) * 256;
            row[x] = SxRgbaBytes{alphaOut[p.alpha], t[p.red], t[p.green], t[p.blue]};
        }
    }
}

void SxImageBlendColor(SxImageRgbaBytes* img, SxRgbaBytes colour, float amount) {
    uint8_t a[256], r[256], g[256], b[256];
    MixTable(colour.alpha, amount, a);
    MixTable(colour.red, amount, r);
    MixTable(colour.green, amount, g);
    MixTable(colour.blue, amount, b);
    for (int y = 0; y < img->height; ++y) {
        SxRgbaBytes* row = SxImageRow(img, y);
        for (int x = 0; x < img->width; ++x) {
            const SxRgbaBytes p = row[x];
            row[x] = SxRgbaBytes{a[p.alpha], r[p.red], g[p.green], b[p.blue]};
        }
    }
}

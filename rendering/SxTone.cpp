// SPDX-License-Identifier: GPL-3.0-or-later
#include "SxTone.h"

#include "SxBlend.h"
#include "SxGreyBlur.h"
#include "SxNoise.h"
#include "SxParallel.h"
#include "SxPixelSimd.h"
#include "SxWideSimd.h"

#include <bit>
#include <cstring>
#include <memory>
#include <mutex>
#include <vector>

namespace sx {

namespace {

inline uint8_t ClampToByte(int v) {
    return uint8_t(v < 0 ? 0 : (v > 255 ? 255 : v));
}

#if !SX_HAVE_PIXEL_SIMD
// The 256 results of BlendPixelToward's channel mix of every byte toward
// one fixed byte: a whole-image mix then costs a lookup per channel.
void MixTable(uint8_t toward, float t, uint8_t* out) {
    for (int v = 0; v < 256; ++v) {
        RgbaBytes px{uint8_t(v), 0, 0, 0};
        BlendPixelToward(&px, RgbaBytes{toward, 0, 0, 0}, t);
        out[v] = px.alpha;
    }
}
#endif

// The 256 x 256 results of a grain byte g on a channel byte c, read a grain
// row at a time. Building it costs about as much as a preview's pass, and
// every render asks for the same amount, so the last table is kept (shared,
// so that a caller on another thread with another amount cannot pull it away).
std::shared_ptr<const std::vector<uint8_t>> GrainTable(float amount) {
    static std::mutex mutex;
    static std::shared_ptr<const std::vector<uint8_t>> last;
    static uint32_t lastAmount = 0;
    std::lock_guard<std::mutex> lock(mutex);
    const uint32_t bits = std::bit_cast<uint32_t>(amount);
    if (last && bits == lastAmount)
        return last;
    const float u = 1.0f - amount;
    auto made = std::make_shared<std::vector<uint8_t>>(size_t(256) * 256);
    std::vector<uint8_t>& table = *made;
    for (int g = 0; g < 256; ++g) {
        const float e = float(g - 127);
        for (int c = 0; c < 256; ++c) {
            RgbaBytes n{ClampToByte(int(float(c) + e)), 0, 0, 0};
            BlendPixelToward(&n, RgbaBytes{uint8_t(c), 0, 0, 0}, u);
            table[size_t(g) * 256 + size_t(c)] = n.alpha;
        }
    }
    last = std::move(made);
    lastAmount = bits;
    return last;
}

} // namespace

#if defined(SX_HAVE_AVX2_DISPATCH)
// The colourise mix of two pixels, one per 128-bit half: the four-lane SSE2
// mix of ImageColorize on each.
__attribute__((target("avx2"))) inline __m256 ColorizeTwo(const RgbaBytes* p, const float (*rampShare)[4],
                                                          __m256 keep, __m256 amount, __m256 alphaLanes) {
    uint64_t bytes;
    std::memcpy(&bytes, p, 8);
    const __m256 v = _mm256_cvtepi32_ps(_mm256_cvtepu8_epi32(_mm_cvtsi64_si128(int64_t(bytes))));
    const __m256 ramp = _mm256_insertf128_ps(
        _mm256_castps128_ps256(_mm_loadu_ps(rampShare[p[0].red + p[0].green + p[0].blue])),
        _mm_loadu_ps(rampShare[p[1].red + p[1].green + p[1].blue]), 1);
    const __m256 share = _mm256_or_ps(ramp, _mm256_and_ps(_mm256_mul_ps(v, amount), alphaLanes));
    return _mm256_add_ps(_mm256_mul_ps(v, keep), share);
}

// Eight pixels at a time; returns how many of the row's pixels it did.
__attribute__((target("avx2"))) int ColorizeRowAvx2(RgbaBytes* row, int width, const float (*rampShare)[4],
                                                    float keepShare, float amount) {
    const __m256 keep = _mm256_set1_ps(keepShare), amountV = _mm256_set1_ps(amount);
    const __m256 alphaLanes = _mm256_castsi256_ps(_mm256_set_epi32(0, 0, 0, -1, 0, 0, 0, -1));
    // After the packs each half holds pixels 0 2 4 6 / 1 3 5 7: put them back in order.
    const __m256i order = _mm256_set_epi32(7, 3, 6, 2, 5, 1, 4, 0);
    int x = 0;
    for (; x + 8 <= width; x += 8) {
        const __m256 v01 = ColorizeTwo(row + x, rampShare, keep, amountV, alphaLanes);
        const __m256 v23 = ColorizeTwo(row + x + 2, rampShare, keep, amountV, alphaLanes);
        const __m256 v45 = ColorizeTwo(row + x + 4, rampShare, keep, amountV, alphaLanes);
        const __m256 v67 = ColorizeTwo(row + x + 6, rampShare, keep, amountV, alphaLanes);
        // Truncated, then clamped to 0..255 by the saturating packs as
        // SimdTruncateTo4Pixels does.
        const __m256i w0 = _mm256_packs_epi32(_mm256_cvttps_epi32(v01), _mm256_cvttps_epi32(v23));
        const __m256i w1 = _mm256_packs_epi32(_mm256_cvttps_epi32(v45), _mm256_cvttps_epi32(v67));
        const __m256i packed = _mm256_permutevar8x32_epi32(_mm256_packus_epi16(w0, w1), order);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(row + x), packed);
    }
    return x;
}
#endif

void ImageColorize(ImageRgbaBytes* img, RgbaBytes colour, float amount) {
    // The ramp colour depends on the brightness sum only (0..765), so it is
    // tabulated; the final mix float(c) * (1 - amount) + float(ramp.c) * amount
    // is then formed per pixel exactly as BlendPixelToward does, with the
    // ramp's share tabulated too and the ramp's alpha being the pixel's own.
    const float keepShare = 1.0f - amount;
    float rampShare[766][4]; // alpha, red, green, blue; alpha 0, supplied per pixel
    for (int sum = 0; sum <= 765; ++sum) {
        const float L = float(sum) / 765.0f;
        RgbaBytes r;
        float t;
        if (L <= 0.5f) {
            r = RgbaBytes{255, 0, 0, 0};
            t = L + L;
        } else {
            r = RgbaBytes{255, 255, 255, 255};
            t = (L - 0.5f) * -2.0f + 1.0f;
        }
        BlendPixelToward(&r, colour, t);
        rampShare[sum][0] = 0.0f;
        rampShare[sum][1] = float(r.red) * amount;
        rampShare[sum][2] = float(r.green) * amount;
        rampShare[sum][3] = float(r.blue) * amount;
    }

#if SX_HAVE_PIXEL_SIMD
    // Four lanes per pixel: lane-wise SSE arithmetic is the scalar IEEE
    // arithmetic, so the result is the same bit for bit.
    const __m128 keepV = _mm_set1_ps(keepShare);
    const __m128 amountV = _mm_set1_ps(amount);
    const __m128 alphaLane = _mm_castsi128_ps(_mm_set_epi32(0, 0, 0, -1));
    auto mix = [&](RgbaBytes p, __m128 v) {
        // The ramp's alpha share is float(alpha) * amount; its colour shares come from the table.
        const __m128 share = _mm_or_ps(_mm_loadu_ps(rampShare[p.red + p.green + p.blue]),
                                       _mm_and_ps(_mm_mul_ps(v, amountV), alphaLane));
        return _mm_add_ps(_mm_mul_ps(v, keepV), share);
    };
    [[maybe_unused]] const bool wide = UseAvx2();
    ParallelRows(img->height, size_t(img->width), [&](int rowFirst, int rowEnd) {
        for (int y = rowFirst; y < rowEnd; ++y) {
            RgbaBytes* row = ImageRow(img, y);
            int x = 0;
#if defined(SX_HAVE_AVX2_DISPATCH)
            if (wide)
                x = ColorizeRowAvx2(row, img->width, rampShare, keepShare, amount);
#endif
            for (; x + 4 <= img->width; x += 4) {
                __m128 v[4];
                SimdLoad4Pixels(row + x, v);
                for (int k = 0; k < 4; ++k)
                    v[k] = mix(row[x + k], v[k]);
                SimdTruncateTo4Pixels(row + x, v);
            }
            for (; x < img->width; ++x)
                row[x] = SimdTruncateToPixel(mix(row[x], SimdPixelToFloats(row[x])));
        }
    });
#else
    float keep[256];
    uint8_t alphaOut[256];
    for (int v = 0; v < 256; ++v) {
        keep[v] = float(v) * keepShare;
        alphaOut[v] = ClampToByte(int(keep[v] + float(v) * amount));
    }
    ParallelRows(img->height, size_t(img->width), [&](int rowFirst, int rowEnd) {
        for (int y = rowFirst; y < rowEnd; ++y) {
            RgbaBytes* row = ImageRow(img, y);
            for (int x = 0; x < img->width; ++x) {
                const RgbaBytes p = row[x];
                const float* s = rampShare[p.red + p.green + p.blue];
                row[x] =
                    RgbaBytes{alphaOut[p.alpha], ClampToByte(int(keep[p.red] + s[1])),
                              ClampToByte(int(keep[p.green] + s[2])), ClampToByte(int(keep[p.blue] + s[3]))};
            }
        }
    });
#endif
}

namespace {

// Grain at amount 0.125, the render's: the mix float(n) * 0.125f +
// float(c) * 0.875f of n = clamp(c + g - 127) back toward c is a multiple of
// 1/8 below 512 and so exact in single precision; it truncates to
// (n + 7c) >> 3. Alpha mixed toward itself stays as it is.
inline uint8_t EighthGrainChannel(uint8_t c, uint8_t g) {
    const int n = ClampToByte(int(c) + int(g) - 127);
    return uint8_t((n + 7 * int(c)) >> 3);
}

void AddEighthGrainRow(RgbaBytes* row, const uint8_t* g, int width) {
    int x = 0;
#if SX_HAVE_PIXEL_SIMD
    const __m128i zero = _mm_setzero_si128();
    const __m128i alphaBytes = _mm_set1_epi32(0xFF);
    const __m128i mid = _mm_set1_epi16(127), top = _mm_set1_epi16(255);
    auto half = [&](__m128i c, __m128i gr) {
        __m128i n = _mm_sub_epi16(_mm_add_epi16(c, gr), mid);
        n = _mm_min_epi16(_mm_max_epi16(n, zero), top);
        const __m128i sevenC = _mm_sub_epi16(_mm_slli_epi16(c, 3), c);
        return _mm_srli_epi16(_mm_add_epi16(n, sevenC), 3);
    };
    for (; x + 4 <= width; x += 4) {
        uint32_t g4;
        std::memcpy(&g4, g + x, 4);
        __m128i gb = _mm_cvtsi32_si128(int(g4));
        gb = _mm_unpacklo_epi8(gb, gb);
        gb = _mm_unpacklo_epi16(gb, gb); // each grain byte under its pixel's four bytes
        __m128i* at = reinterpret_cast<__m128i*>(row + x);
        const __m128i px = _mm_loadu_si128(at);
        const __m128i lo = half(_mm_unpacklo_epi8(px, zero), _mm_unpacklo_epi8(gb, zero));
        const __m128i hi = half(_mm_unpackhi_epi8(px, zero), _mm_unpackhi_epi8(gb, zero));
        const __m128i mixed = _mm_packus_epi16(lo, hi);
        _mm_storeu_si128(at,
                         _mm_or_si128(_mm_andnot_si128(alphaBytes, mixed), _mm_and_si128(px, alphaBytes)));
    }
#endif
    for (; x < width; ++x) {
        RgbaBytes& p = row[x];
        p = RgbaBytes{p.alpha, EighthGrainChannel(p.red, g[x]), EighthGrainChannel(p.green, g[x]),
                      EighthGrainChannel(p.blue, g[x])};
    }
}

} // namespace

void ImageAddGrain(ImageRgbaBytes* img, const ImageGreyBytes* grain, int seed, float scale, float detail,
                   float amount) {
    std::unique_ptr<ImageGreyBytes> made;
    if (!grain) {
        made.reset(new ImageGreyBytes(img->width, img->height));
        GreyFillNoise(made.get(), seed, scale, detail);
        GreyBlur(made.get(), made.get(), detail * 1.5f);
        grain = made.get();
    }
    if (grain->width < img->width || grain->height < img->height)
        return;
    if (std::bit_cast<uint32_t>(amount) == std::bit_cast<uint32_t>(0.125f)) {
        ParallelRows(img->height, size_t(img->width), [&](int rowFirst, int rowEnd) {
            for (int y = rowFirst; y < rowEnd; ++y)
                AddEighthGrainRow(ImageRow(img, y), GreyRow(grain, y), img->width);
        });
        return;
    }

    // A channel's result depends only on its own byte c and the grain byte g:
    // n = clamp(int(c + (g - 127))), then n mixed back toward c by 1 - amount.
    const std::shared_ptr<const std::vector<uint8_t>> table = GrainTable(amount);
    const float u = 1.0f - amount;
    uint8_t alphaOut[256]; // alpha is kept, then mixed toward itself
    for (int a = 0; a < 256; ++a) {
        RgbaBytes n{uint8_t(a), 0, 0, 0};
        BlendPixelToward(&n, n, u);
        alphaOut[a] = n.alpha;
    }

    ParallelRows(img->height, size_t(img->width), [&](int rowFirst, int rowEnd) {
        for (int y = rowFirst; y < rowEnd; ++y) {
            RgbaBytes* row = ImageRow(img, y);
            const uint8_t* g = GreyRow(grain, y);
            for (int x = 0; x < img->width; ++x) {
                const RgbaBytes p = row[x];
                const uint8_t* t = table->data() + size_t(g[x]) * 256;
                row[x] = RgbaBytes{alphaOut[p.alpha], t[p.red], t[p.green], t[p.blue]};
            }
        }
    });
}

void ImageBlendColor(ImageRgbaBytes* img, RgbaBytes colour, float amount) {
#if SX_HAVE_PIXEL_SIMD
    // BlendPixelToward's float(c) * u + float(colour.c) * t, four pixels at
    // a time; the colour's share is the same for every pixel, so it is
    // formed once (the same product), the rest lane by lane in order.
    const __m128 keep = _mm_set1_ps(1.0f - amount);
    const __m128 share = _mm_mul_ps(SimdPixelToFloats(colour), _mm_set1_ps(amount));
    ParallelRows(img->height, size_t(img->width), [&](int rowFirst, int rowEnd) {
        for (int y = rowFirst; y < rowEnd; ++y) {
            RgbaBytes* row = ImageRow(img, y);
            int x = 0;
            for (; x + 4 <= img->width; x += 4) {
                __m128 v[4];
                SimdLoad4Pixels(row + x, v);
                for (int k = 0; k < 4; ++k)
                    v[k] = _mm_add_ps(_mm_mul_ps(v[k], keep), share);
                SimdTruncateTo4Pixels(row + x, v);
            }
            for (; x < img->width; ++x)
                row[x] = SimdTruncateToPixel(_mm_add_ps(_mm_mul_ps(SimdPixelToFloats(row[x]), keep), share));
        }
    });
#else
    uint8_t a[256], r[256], g[256], b[256];
    MixTable(colour.alpha, amount, a);
    MixTable(colour.red, amount, r);
    MixTable(colour.green, amount, g);
    MixTable(colour.blue, amount, b);
    ParallelRows(img->height, size_t(img->width), [&](int rowFirst, int rowEnd) {
        for (int y = rowFirst; y < rowEnd; ++y) {
            RgbaBytes* row = ImageRow(img, y);
            for (int x = 0; x < img->width; ++x) {
                const RgbaBytes p = row[x];
                row[x] = RgbaBytes{a[p.alpha], r[p.red], g[p.green], b[p.blue]};
            }
        }
    });
#endif
}

} // namespace sx

// SPDX-License-Identifier: GPL-3.0-or-later
// Turns a decoded raster into the final buffer: ICC profile to sRGB (lcms2),
// or the plain conversions when there is no usable profile, then
// premultiplication and orientation.
#include "SxRaster.h"
#include "SxSrgbProfile.h"

#include <lcms2.h>

#include <memory>
#include <vector>

namespace sx {

namespace {

// c * a / 255, rounded to nearest.
inline uint8_t premul(unsigned c, unsigned a) {
    const unsigned t = c * a + 128;
    return uint8_t((t + (t >> 8)) >> 8);
}

inline uint8_t unpremul(unsigned c, unsigned a) {
    if (a == 0)
        return 0;
    const unsigned v = (c * 255 + a / 2) / a;
    return uint8_t(v > 255 ? 255 : v);
}

struct ProfileCloser {
    void operator()(void* p) const { cmsCloseProfile(p); }
};
struct TransformDeleter {
    void operator()(void* t) const { cmsDeleteTransform(t); }
};
using Profile = std::unique_ptr<void, ProfileCloser>;
using Transform = std::unique_ptr<void, TransformDeleter>;

std::string profileDescription(cmsHPROFILE profile) {
    char text[256] = {};
    const cmsUInt32Number n =
        cmsGetProfileInfoASCII(profile, cmsInfoDescription, "en", "US", text, sizeof text);
    return n > 0 ? std::string(text) : std::string();
}

// The lcms2 input format of a raster's samples (colour channels only; the
// alpha byte is skipped as an extra channel and handled here).
cmsUInt32Number inputFormat(const Raster& r) {
    switch (r.model) {
    case RasterModel::Grey:
        return r.hasAlpha ? TYPE_GRAYA_8 : TYPE_GRAY_8;
    case RasterModel::RGB:
        return r.hasAlpha ? TYPE_RGBA_8 : TYPE_RGB_8;
    case RasterModel::CMYK:
        return r.cmykInverted ? TYPE_CMYK_8_REV : TYPE_CMYK_8;
    case RasterModel::ARGB:
        return TYPE_ARGB_8;
    }
    return 0;
}

cmsColorSpaceSignature modelSpace(RasterModel m) {
    switch (m) {
    case RasterModel::Grey:
        return cmsSigGrayData;
    case RasterModel::CMYK:
        return cmsSigCmykData;
    case RasterModel::RGB:
    case RasterModel::ARGB:
        break;
    }
    return cmsSigRgbData;
}

// A transform from the embedded profile to sRGB, or null when there is no
// profile, it does not parse, or it describes another colour model.
Transform makeTransform(const Raster& r, DecodeInfo* info) {
    if (r.icc.empty())
        return nullptr;
    cmsContext ctx = nullptr;
    Profile in(cmsOpenProfileFromMemTHR(ctx, r.icc.data(), cmsUInt32Number(r.icc.size())));
    if (!in)
        return nullptr;
    if (info)
        info->profileName = profileDescription(in.get());
    if (cmsGetColorSpace(in.get()) != modelSpace(r.model))
        return nullptr;
    // Our own files are sRGB already: converting them to sRGB through lcms2
    // could move a value by one and break a save-and-reopen round trip.
    if (r.icc == SrgbIccProfile())
        return nullptr;
    Profile srgb(cmsCreate_sRGBProfileTHR(ctx));
    if (!srgb)
        return nullptr;
    // Extra (alpha) channels are left alone; copying is done here.
    return Transform(
        cmsCreateTransformTHR(ctx, in.get(), inputFormat(r), srgb.get(), TYPE_ARGB_8, INTENT_PERCEPTUAL, 0));
}

// Plain conversions, taken when no profile applies: grey is neutral sRGB,
// CMYK is converted naively through its ink complements.
void convertRowPlain(const Raster& r, const uint8_t* in, RgbaBytes* out, int width) {
    switch (r.model) {
    case RasterModel::Grey:
        if (r.hasAlpha) {
            for (int x = 0; x < width; ++x, in += 2)
                out[x] = Rgba(in[1], in[0], in[0], in[0]);
        } else {
            for (int x = 0; x < width; ++x, ++in)
                out[x] = Rgba(255, in[0], in[0], in[0]);
        }
        break;
    case RasterModel::RGB:
        if (r.hasAlpha) {
            for (int x = 0; x < width; ++x, in += 4)
                out[x] = Rgba(in[3], in[0], in[1], in[2]);
        } else {
            for (int x = 0; x < width; ++x, in += 3)
                out[x] = Rgba(255, in[0], in[1], in[2]);
        }
        break;
    case RasterModel::CMYK:
        for (int x = 0; x < width; ++x, in += 4) {
            unsigned c = in[0], m = in[1], y = in[2], k = in[3];
            if (!r.cmykInverted) {
                c = 255 - c;
                m = 255 - m;
                y = 255 - y;
                k = 255 - k;
            }
            // Now each value is the complement of its ink: white is 255.
            out[x] = Rgba(255, premul(c, k), premul(m, k), premul(y, k));
        }
        break;
    case RasterModel::ARGB:
        break;
    }
}

// The alpha byte of sample row `in` for pixel x.
inline uint8_t alphaAt(const Raster& r, const uint8_t* in, int x) {
    if (r.model == RasterModel::Grey)
        return in[size_t(x) * 2 + 1];
    return in[size_t(x) * 4 + 3];
}

void premultiplyRow(RgbaBytes* row, int width) {
    for (int x = 0; x < width; ++x) {
        RgbaBytes& p = row[x];
        if (p.alpha == 255)
            continue;
        p.red = premul(p.red, p.alpha);
        p.green = premul(p.green, p.alpha);
        p.blue = premul(p.blue, p.alpha);
    }
}

void unpremultiplyRow(RgbaBytes* row, int width) {
    for (int x = 0; x < width; ++x) {
        RgbaBytes& p = row[x];
        if (p.alpha == 255)
            continue;
        p.red = unpremul(p.red, p.alpha);
        p.green = unpremul(p.green, p.alpha);
        p.blue = unpremul(p.blue, p.alpha);
    }
}

} // namespace

ImageRgbaBytes* RasterFinish(Raster& r, DecodeInfo* info) {
    if (info) {
        info->hasColorProfile = !r.icc.empty();
        info->orientation = r.orientation;
        info->hasAlpha = r.fileHasAlpha;
    }
    Transform transform = makeTransform(r, info);
    if (info)
        // Our own sRGB profile needs no conversion: it counts as applied.
        info->colorProfileApplied = transform != nullptr || r.icc == SrgbIccProfile();

    std::unique_ptr<ImageRgbaBytes> img;
    const int w = r.width, h = r.height;
    if (r.model == RasterModel::ARGB) {
        img = std::move(r.image);
        const bool alpha = r.hasAlpha;
        for (int y = 0; y < h; ++y) {
            RgbaBytes* row = ImageRow(img.get(), y);
            if (transform) {
                // Profiles describe straight colours.
                if (alpha && r.premultiplied)
                    unpremultiplyRow(row, w);
                cmsDoTransform(transform.get(), row, row, cmsUInt32Number(w));
            }
            if (alpha && (transform || !r.premultiplied))
                premultiplyRow(row, w);
        }
    } else {
        img = std::make_unique<ImageRgbaBytes>(w, h);
        std::vector<uint8_t> straight;
        if (r.premultiplied && r.hasAlpha && transform)
            straight.resize(r.rowBytes());
        for (int y = 0; y < h; ++y) {
            const uint8_t* in = r.row(y);
            RgbaBytes* out = ImageRow(img.get(), y);
            if (transform) {
                if (!straight.empty()) {
                    // Only RGBA rasters arrive premultiplied.
                    const uint8_t* src = in;
                    uint8_t* dst = straight.data();
                    for (int x = 0; x < w; ++x, src += 4, dst += 4) {
                        dst[0] = unpremul(src[0], src[3]);
                        dst[1] = unpremul(src[1], src[3]);
                        dst[2] = unpremul(src[2], src[3]);
                        dst[3] = src[3];
                    }
                    in = straight.data();
                }
                cmsDoTransform(transform.get(), in, out, cmsUInt32Number(w));
                if (r.hasAlpha) {
                    for (int x = 0; x < w; ++x)
                        out[x].alpha = alphaAt(r, in, x);
                } else {
                    for (int x = 0; x < w; ++x)
                        out[x].alpha = 255;
                }
            } else {
                convertRowPlain(r, in, out, w);
            }
            if (r.hasAlpha && (transform || !r.premultiplied))
                premultiplyRow(out, w);
        }
        r.samples.reset();
    }

    if (r.orientation >= 2 && r.orientation <= 8) {
        ImageRgbaBytes* turned = ImageApplyOrientation(img.get(), r.orientation);
        return turned;
    }
    return img.release();
}

} // namespace sx

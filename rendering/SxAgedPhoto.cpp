#include "SxAgedPhoto.h"

#include "SxAgedPhotoCache.h"
#include "SxAlpha.h"
#include "SxBlend.h"
#include "SxComposite.h"
#include "SxParallel.h"
#include "SxPixelSimd.h"
#include "SxResample.h"
#include "SxTone.h"

#include <cmath>
#include <cstring>

namespace {

bool isQuadrant(int totalPieces) {
    return totalPieces != 1;
}

// The pipeline's single-precision parameter maps.
float fadeOutScale(float imageFadeOut) {
    return 0.95f * imageFadeOut + 0.25f;
}
float photoAmount(float strength) {
    return 0.75f * strength + 0.25f;
}
float photoFade(float imageFade) {
    return (1.0f - imageFade) * 0.65f + 0.05f;
}
float washAmount(float textureStrength) {
    return (1.0f - textureStrength) * 0.85f;
}

SxRect fullRect(int w, int h) {
    return SxRect{0.0f, 0.0f, float(w), float(h)};
}

// Pixels per stripe of a full-size render: the picture's rows, the photo
// and border layers and the masks of a stripe then stay within a core's
// 2 MB second-level cache.
constexpr size_t kStripePixels = 64 * 1024;

} // namespace

SxPaperRecolour SxTintaglowPaperRecolour(SxRgbaBytes ageColor) {
    return SxPaperRecolour{ageColor, 1.0f, ageColor};
}

SxPaperRecolour SxAntiquePaperRecolour(SxRgbaBytes paperAgeColor, float paperAge) {
    SxRgbaBytes wash = SxRgba(255, 127, 127, 127);
    SxBlendPixelToward(&wash, paperAgeColor, paperAge);
    return SxPaperRecolour{paperAgeColor, 0.75f * paperAge + 0.25f, wash};
}

SxEllipse SxAgedPhotoVignetteEllipse(float imageFadeOut, int w, int h, int piece, int totalPieces,
                                     SxSize whole) {
    const float k = fadeOutScale(imageFadeOut);
    SxEllipse e{};
    e.angle = 0.0;
    e.innerRadius = 0.0;
    e.flag = false;
    if (!isQuadrant(totalPieces)) {
        e.center = SxPoint{0.5f * float(w), 0.5f * float(h)};
        e.radius = SxPoint{float(w) * k, float(h) * k};
        return e;
    }
    // In double from the whole picture, stored as floats.
    const double W = whole.width, H = whole.height;
    e.radius = SxPoint{float(W * double(k)), float(H * double(k))};
    const bool lastColumns = piece == 2 || piece == 4;
    const bool lastRows = piece == 3 || piece == 4;
    e.center.x = float(lastColumns ? double(w) - 0.5 * W : 0.5 * W);
    e.center.y = float(lastRows ? double(h) - 0.5 * H : 0.5 * H);
    return e;
}

void SxAgedPhotoMakePhotoLayer(SxImageRgbaBytes* layer, const SxAgedPhotoLook& look,
                               const SxImageGreyBytes* vignetteMask) {
    SxImageColorize(layer, look.ageColor, photoAmount(look.strength));
    SxImageFadeAlpha(layer, photoFade(look.imageFade));
    SxImageMaskAlpha(layer, vignetteMask);
}

SxRect SxAgedPhotoTextureRect(int texW, int texH, int w, int h, int piece, int totalPieces, SxSize whole) {
    if (!isQuadrant(totalPieces))
        return fullRect(texW, texH);
    const double W = whole.width, H = whole.height;
    const float fx = float(double(texW) / W);
    const float fy = float(double(texH) / H);
    const int offX = int(double(w) - 0.5 * W);
    const int offY = int(double(h) - 0.5 * H);
    const float halfW = 0.5f * float(texW), halfH = 0.5f * float(texH);
    const float firstRight = halfW + float(offX) * fx, lastLeft = halfW - float(offX) * fx;
    const float firstBottom = halfH + float(offY) * fy, lastTop = halfH - float(offY) * fy;
    const bool lastColumns = piece == 2 || piece == 4;
    const bool lastRows = piece == 3 || piece == 4;
    SxRect r;
    r.left = lastColumns ? lastLeft : 0.0f;
    r.right = lastColumns ? float(texW) : firstRight;
    r.top = lastRows ? lastTop : 0.0f;
    r.bottom = lastRows ? float(texH) : firstBottom;
    return r;
}

namespace {

// Step 3's colours into image, with dst the picture's rectangle in image's
// coordinates (a band of rows sees it shifted up). borderLayer, image-sized
// and transparent black, is needed when both textures are set. clear false
// leaves out clearing the image first, for a caller that knows the first
// texture drawn covers all of it.
void drawPaperColours(SxImageRgbaBytes* image, const SxAgedPhotoLook& look, const SxRect& bgRect,
                      const SxRect& borderRect, const SxRect& dst, SxImageRgbaBytes* borderLayer,
                      bool clear = true) {
    const SxImageRgbaBytes* bg = look.background;
    const SxImageRgbaBytes* border = look.border;
    if (!border) {
        // Straight over the photo, which survives in the photo layer.
        SxImageDrawRect(image, bg, &bgRect, &dst, SxResampleBilinear);
        return;
    }
    // The texture is made on transparent black. Drawing it into the cleared
    // image gives the same pixels as a separate texture buffer copied in
    // afterwards, without the buffer and the copy.
    if (clear)
        SxImageFill(image, SxRgba(0, 0, 0, 0));
    if (bg) {
        SxImageDrawRect(image, bg, &bgRect, &dst, SxResampleBilinear);
        SxImageDrawRect(borderLayer, border, &borderRect, &dst, SxResampleBilinear);
        SxImageSoftLight(image, image, borderLayer);
    } else {
        SxImageDrawRect(image, border, &borderRect, &dst, SxResampleBilinear);
    }
}

struct TextureRects {
    SxRect background{}, border{};
};

TextureRects textureRects(const SxAgedPhotoLook& look, int w, int h, int piece, int totalPieces,
                          SxSize whole) {
    TextureRects r;
    if (const SxImageRgbaBytes* bg = look.background)
        r.background = SxAgedPhotoTextureRect(bg->width, bg->height, w, h, piece, totalPieces, whole);
    if (const SxImageRgbaBytes* border = look.border)
        r.border = SxAgedPhotoTextureRect(border->width, border->height, w, h, piece, totalPieces, whole);
    return r;
}

} // namespace

std::unique_ptr<SxImageGreyBytes> SxAgedPhotoDrawPaper(SxImageRgbaBytes* image, const SxAgedPhotoLook& look,
                                                       int piece, int totalPieces, SxSize whole) {
    const int w = image->width, h = image->height;
    const SxRect dst = fullRect(w, h);
    const TextureRects rects = textureRects(look, w, h, piece, totalPieces, whole);
    {
        std::unique_ptr<SxImageRgbaBytes> borderLayer;
        if (look.background && look.border)
            borderLayer = std::make_unique<SxImageRgbaBytes>(w, h);
        drawPaperColours(image, look, rects.background, rects.border, dst, borderLayer.get());
    }
    if (!look.border)
        return nullptr;
    auto borderMask = std::make_unique<SxImageGreyBytes>(w, h);
    SxGreyDrawAlphaRect(borderMask.get(), look.border, &rects.border, &dst, SxResampleBilinear);
    return borderMask;
}

void SxAgedPhotoRecolourPaper(SxImageRgbaBytes* image, const SxPaperRecolour& paper, float textureStrength) {
    SxImageColorize(image, paper.rampColour, paper.rampAmount);
    SxImageBlendColor(image, paper.washColour, washAmount(textureStrength));
}

void SxAgedPhotoMerge(SxImageRgbaBytes* image, SxImageRgbaBytes* photoLayer, int mergeStyle) {
    if (mergeStyle == 0) {
        SxImageCompositeOver(image, photoLayer);
        return;
    }
    SxImageFadeAlpha(photoLayer, 0.5f);
    SxImageCompositeOver(image, photoLayer);
    SxImageMultiply(image, image, photoLayer);
}

void SxAgedPhotoCutToBorder(SxImageRgbaBytes* image, const SxImageGreyBytes* borderMask) {
    SxParallelRows(image->height, size_t(image->width), [&](int rowFirst, int rowEnd) {
        for (int y = rowFirst; y < rowEnd; ++y) {
            SxRgbaBytes* px = SxImageRow(image, y);
            const uint8_t* m = SxGreyRow(borderMask, y);
            int x = 0;
#if SX_HAVE_PIXEL_SIMD
            // Four pixels at a time: mask 0 clears the word, 255 keeps it,
            // anything else replaces the alpha byte (the word's low byte).
            const __m128i zero = _mm_setzero_si128();
            const __m128i alphaByte = _mm_set1_epi32(0xFF);
            for (; x + 4 <= image->width; x += 4) {
                uint32_t m4;
                std::memcpy(&m4, m + x, 4);
                const __m128i mv =
                    _mm_unpacklo_epi16(_mm_unpacklo_epi8(_mm_cvtsi32_si128(int(m4)), zero), zero);
                __m128i* at = reinterpret_cast<__m128i*>(px + x);
                const __m128i p = _mm_loadu_si128(at);
                const __m128i keep = _mm_cmpeq_epi32(mv, alphaByte);
                const __m128i clear = _mm_cmpeq_epi32(mv, zero);
                const __m128i replaced = _mm_or_si128(_mm_andnot_si128(alphaByte, p), mv);
                const __m128i chosen = _mm_or_si128(_mm_and_si128(keep, p), _mm_andnot_si128(keep, replaced));
                _mm_storeu_si128(at, _mm_andnot_si128(clear, chosen));
            }
#endif
            for (; x < image->width; ++x) {
                if (m[x] == 255)
                    continue;
                if (m[x] == 0)
                    px[x] = SxRgba(0, 0, 0, 0);
                else
                    px[x].alpha = m[x];
            }
        }
    });
}

namespace {

// The render's stages 5 to 7, once photo layer and paper are made.
void finishRender(SxImageRgbaBytes* image, SxImageRgbaBytes* photoLayer, const SxAgedPhotoLook& look,
                  const SxImageGreyBytes* borderMask, const SxImageGreyBytes* grain, float docScale) {
    // 5. Merge.
    SxAgedPhotoMerge(image, photoLayer, look.mergeStyle);

    // 6. Grain.
    if (grain)
        SxImageAddGrain(image, grain, 0, 6.0f, docScale, 0.125f);

    // 7. Cut to the border.
    if (borderMask)
        SxAgedPhotoCutToBorder(image, borderMask);
}

// The preview path: the same stages, reading what a slider step does not
// change from the cache.
void renderCached(SxImageRgbaBytes* image, const SxAgedPhotoLook& look, const SxImageGreyBytes* grain,
                  float docScale, int piece, int totalPieces, SxSize whole, SxAgedPhotoCache* cache) {
    const int w = image->width, h = image->height;
    SxImageRgbaBytes* photoLayer = cache->PhotoLayer(w, h);
    SxImageCopyPixels(photoLayer, image);
    const SxEllipse ellipse = SxAgedPhotoVignetteEllipse(look.imageFadeOut, w, h, piece, totalPieces, whole);
    SxAgedPhotoMakePhotoLayer(photoLayer, look, cache->VignetteMask(ellipse, w, h));

    std::unique_ptr<SxImageGreyBytes> ownBorderMask;
    const SxImageGreyBytes* borderMask = nullptr;
    const SxImageRgbaBytes* bg = look.background;
    if (!bg && !look.border) {
        SxImageFill(image, look.ageColor);
    } else if (!look.border && (bg->width <= 0 || bg->height <= 0)) {
        // An empty background draws nothing and the photo stays as paper:
        // that paper depends on the photo, so it is not kept.
        SxAgedPhotoRecolourPaper(image, look.paper, look.textureStrength);
    } else {
        const SxAgedPhotoCache::Paper paper = cache->TexturedPaper(look, w, h, piece, totalPieces, whole);
        SxImageCopyPixels(image, paper.recoloured);
        borderMask = paper.borderMask;
    }
    finishRender(image, photoLayer, look, borderMask, grain, docScale);
}

} // namespace

void SxAgedPhotoRenderWhole(SxImageRgbaBytes* image, const SxAgedPhotoLook& look,
                            const SxImageGreyBytes* grain, float docScale, int piece, int totalPieces,
                            SxSize whole) {
    const int w = image->width, h = image->height;
    if (w <= 0 || h <= 0)
        return;
    if (isQuadrant(totalPieces) && (piece < 1 || piece > 4 || !(whole.width > 0.0) || !(whole.height > 0.0)))
        return;

    // 1. and 2. Vignette and photo layer; the mask is needed for nothing
    // else, so it goes before the paper's buffers arrive.
    std::unique_ptr<SxImageRgbaBytes> photoLayer(SxImageDuplicate(image));
    {
        SxEllipse ellipse = SxAgedPhotoVignetteEllipse(look.imageFadeOut, w, h, piece, totalPieces, whole);
        SxImageGreyBytes vignetteMask(w, h);
        SxEllipseDrawMask(ellipse, vignetteMask, true);
        SxAgedPhotoMakePhotoLayer(photoLayer.get(), look, &vignetteMask);
    }

    // 3. and 4. Paper, recoloured when textured.
    std::unique_ptr<SxImageGreyBytes> borderMask;
    if (!look.background && !look.border) {
        SxImageFill(image, look.ageColor);
    } else {
        borderMask = SxAgedPhotoDrawPaper(image, look, piece, totalPieces, whole);
        SxAgedPhotoRecolourPaper(image, look.paper, look.textureStrength);
    }

    finishRender(image, photoLayer.get(), look, borderMask.get(), grain, docScale);
}

namespace {

// What one band of rows works in: a band's share of the photo layer, the
// border layer and both masks, reused for each of its stripes.
struct StripeScratch {
    SxImageRgbaBytes photoLayer, borderLayer;
    SxImageGreyBytes vignette, borderMask;

    StripeScratch(int w, int rows, const SxAgedPhotoLook& look)
        : photoLayer(w, rows),
          borderLayer(look.background && look.border ? w : 0, look.background && look.border ? rows : 0),
          vignette(w, rows), borderMask(look.border ? w : 0, look.border ? rows : 0) {}
};

struct StripeJob {
    SxImageRgbaBytes* image;
    const SxAgedPhotoLook& look;
    const SxImageGreyBytes* grain;
    float docScale;
    SxEllipse ellipse;
    TextureRects rects;
};

// Rows y0 .. y0 + n - 1 of the picture through every stage. Each stage is
// the whole render's, on views of these rows, with the picture's rectangle
// and the vignette's centre moved up by y0: the kernels then map every pixel
// to the same source position, so the bytes are the whole render's.
void renderStripe(const StripeJob& job, int y0, int n, StripeScratch& scratch) {
    SxImageRgbaBytes* image = job.image;
    const SxAgedPhotoLook& look = job.look;
    const int w = image->width, h = image->height;
    const SxBorrowedRows borrowed;
    SxImageRgbaBytes rows(w, n, SxImageRow(image, y0), borrowed);

    // 1. and 2.
    SxImageRgbaBytes photoLayer(w, n, scratch.photoLayer.pixels, borrowed);
    std::memcpy(photoLayer.pixels, rows.pixels, rows.pixelCount() * sizeof(SxRgbaBytes));
    SxEllipse ellipse = job.ellipse;
    ellipse.center.y -= float(y0);
    SxImageGreyBytes vignette(w, n, scratch.vignette.data, borrowed);
    SxEllipseDrawMask(ellipse, vignette, true);
    SxAgedPhotoMakePhotoLayer(&photoLayer, look, &vignette);

    // 3. and 4.
    SxImageGreyBytes borderMask(w, n, scratch.borderMask.data, borrowed);
    const bool bordered = look.border != nullptr;
    if (!look.background && !bordered) {
        SxImageFill(&rows, look.ageColor);
    } else {
        // A texture with pixels, stretched over the whole picture, writes
        // every pixel of the stripe; only an empty one leaves the cleared
        // pixels as they are.
        const SxRect dst{0.0f, -float(y0), float(w), float(h - y0)};
        const bool borderEmpty = bordered && (look.border->width <= 0 || look.border->height <= 0);
        const SxImageRgbaBytes* firstDrawn = look.background ? look.background : look.border;
        const bool firstEmpty = firstDrawn->width <= 0 || firstDrawn->height <= 0;
        SxImageRgbaBytes borderLayer(w, n, scratch.borderLayer.pixels, borrowed);
        if (look.background && borderEmpty)
            SxImageFill(&borderLayer, SxRgba(0, 0, 0, 0));
        drawPaperColours(&rows, look, job.rects.background, job.rects.border, dst, &borderLayer, firstEmpty);
        if (bordered) {
            if (borderEmpty)
                std::memset(borderMask.data, 0, borderMask.byteCount());
            SxGreyDrawAlphaRect(&borderMask, look.border, &job.rects.border, &dst, SxResampleBilinear);
        }
        SxAgedPhotoRecolourPaper(&rows, look.paper, look.textureStrength);
    }

    // 5. to 7.
    std::unique_ptr<SxImageGreyBytes> grainRows;
    if (job.grain)
        grainRows = std::make_unique<SxImageGreyBytes>(
            job.grain->width, n, job.grain->data + size_t(y0) * size_t(job.grain->width), borrowed);
    finishRender(&rows, &photoLayer, look, bordered ? &borderMask : nullptr, grainRows.get(), job.docScale);
}

// Whether moving the picture up by whole rows keeps every coordinate the
// kernels compute exact: small integers, and a centre on a half pixel.
bool stripesExact(const SxEllipse& ellipse, int h) {
    const float cy = ellipse.center.y;
    return h < (1 << 22) && std::fabs(cy) < float(1 << 22) && std::floor(2.0f * cy) == 2.0f * cy;
}

} // namespace

void SxAgedPhotoRenderInStripes(SxImageRgbaBytes* image, const SxAgedPhotoLook& look,
                                const SxImageGreyBytes* grain, float docScale, int stripeRows) {
    const int w = image->width, h = image->height;
    if (w <= 0 || h <= 0)
        return;
    const SxSize whole{double(w), double(h)};
    const SxEllipse ellipse = SxAgedPhotoVignetteEllipse(look.imageFadeOut, w, h, 1, 1, whole);
    if (stripeRows < 1 || !stripesExact(ellipse, h)) {
        SxAgedPhotoRenderWhole(image, look, grain, docScale, 1, 1, whole);
        return;
    }
    // The grain operation skips a map smaller than the picture.
    if (grain && (grain->width < w || grain->height < h))
        grain = nullptr;
    const StripeJob job{image, look, grain, docScale, ellipse, textureRects(look, w, h, 1, 1, whole)};
    // Bands of rows on the pool; inside a band the kernels run on its thread.
    SxParallelRows(h, size_t(w), [&](int first, int end) {
        StripeScratch scratch(w, SxMinInt(stripeRows, end - first), look);
        for (int y0 = first; y0 < end; y0 += stripeRows)
            renderStripe(job, y0, SxMinInt(stripeRows, end - y0), scratch);
    });
}

void SxAgedPhotoRender(SxImageRgbaBytes* image, const SxAgedPhotoLook& look, const SxImageGreyBytes* grain,
                       float docScale, int piece, int totalPieces, SxSize whole, SxAgedPhotoCache* cache) {
    const int w = image->width, h = image->height;
    if (w <= 0 || h <= 0)
        return;
    if (isQuadrant(totalPieces) && (piece < 1 || piece > 4 || !(whole.width > 0.0) || !(whole.height > 0.0)))
        return;
    if (cache) {
        renderCached(image, look, grain, docScale, piece, totalPieces, whole, cache);
        return;
    }
    if (isQuadrant(totalPieces)) {
        SxAgedPhotoRenderWhole(image, look, grain, docScale, piece, totalPieces, whole);
        return;
    }
    // Stripes small enough for a core's cache: the stages pass over them
    // there instead of over full-size buffers in memory.
    SxAgedPhotoRenderInStripes(image, look, grain, docScale, SxMaxInt(1, int(kStripePixels / size_t(w))));
}

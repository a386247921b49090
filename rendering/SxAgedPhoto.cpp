#include "SxAgedPhoto.h"

#include "SxAgedPhotoCache.h"
#include "SxAlpha.h"
#include "SxBlend.h"
#include "SxComposite.h"
#include "SxParallel.h"
#include "SxResample.h"
#include "SxTone.h"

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

std::unique_ptr<SxImageGreyBytes> SxAgedPhotoDrawPaper(SxImageRgbaBytes* image, const SxAgedPhotoLook& look,
                                                       int piece, int totalPieces, SxSize whole) {
    const int w = image->width, h = image->height;
    const SxRect dst = fullRect(w, h);
    const SxImageRgbaBytes* bg = look.background;
    const SxImageRgbaBytes* border = look.border;
    SxRect bgRect{}, borderRect{};
    if (bg)
        bgRect = SxAgedPhotoTextureRect(bg->width, bg->height, w, h, piece, totalPieces, whole);
    if (border)
        borderRect = SxAgedPhotoTextureRect(border->width, border->height, w, h, piece, totalPieces, whole);

    if (!border) {
        // Straight over the photo, which survives in the photo layer.
        SxImageDrawRect(image, bg, &bgRect, &dst, SxResampleBilinear);
    } else {
        // The texture is made on transparent black. Drawing it into the
        // cleared image gives the same pixels as a separate texture buffer
        // copied in afterwards, without the buffer and the copy.
        SxImageFill(image, SxRgba(0, 0, 0, 0));
        if (bg) {
            SxImageDrawRect(image, bg, &bgRect, &dst, SxResampleBilinear);
            SxImageRgbaBytes borderLayer(w, h);
            SxImageDrawRect(&borderLayer, border, &borderRect, &dst, SxResampleBilinear);
            SxImageSoftLight(image, image, &borderLayer);
        } else {
            SxImageDrawRect(image, border, &borderRect, &dst, SxResampleBilinear);
        }
    }
    if (!border)
        return nullptr;
    auto borderMask = std::make_unique<SxImageGreyBytes>(w, h);
    SxGreyDrawAlphaRect(borderMask.get(), border, &borderRect, &dst, SxResampleBilinear);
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
            for (int x = 0; x < image->width; ++x) {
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

// SPDX-License-Identifier: GPL-3.0-or-later
#include "SxAgedPhoto.h"

#include "SxAgedPhotoCache.h"
#include "SxAlpha.h"
#include "SxBlend.h"
#include "SxComposite.h"
#include "SxParallel.h"
#include "SxPixelSimd.h"
#include "SxResample.h"
#include "SxTone.h"

#include <atomic>
#include <cmath>
#include <cstring>

namespace sx {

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

Rect fullRect(int w, int h) {
    return Rect{0.0f, 0.0f, float(w), float(h)};
}

} // namespace

PaperRecolour TintaglowPaperRecolour(RgbaBytes ageColor) {
    return PaperRecolour{ageColor, 1.0f, ageColor};
}

PaperRecolour AntiquePaperRecolour(RgbaBytes paperAgeColor, float paperAge) {
    RgbaBytes wash = Rgba(255, 127, 127, 127);
    BlendPixelToward(&wash, paperAgeColor, paperAge);
    return PaperRecolour{paperAgeColor, 0.75f * paperAge + 0.25f, wash};
}

Ellipse AgedPhotoVignetteEllipse(float imageFadeOut, int w, int h, int piece, int totalPieces, Size whole) {
    const float k = fadeOutScale(imageFadeOut);
    Ellipse e{};
    e.angle = 0.0;
    e.innerRadius = 0.0;
    e.flag = false;
    if (!isQuadrant(totalPieces)) {
        e.center = Point{0.5f * float(w), 0.5f * float(h)};
        e.radius = Point{float(w) * k, float(h) * k};
        return e;
    }
    // In double from the whole picture, stored as floats.
    const double W = whole.width, H = whole.height;
    e.radius = Point{float(W * double(k)), float(H * double(k))};
    const bool lastColumns = piece == 2 || piece == 4;
    const bool lastRows = piece == 3 || piece == 4;
    e.center.x = float(lastColumns ? double(w) - 0.5 * W : 0.5 * W);
    e.center.y = float(lastRows ? double(h) - 0.5 * H : 0.5 * H);
    return e;
}

void AgedPhotoMakePhotoLayer(ImageRgbaBytes* layer, const AgedPhotoLook& look,
                             const ImageGreyBytes* vignetteMask) {
    ImageColorize(layer, look.ageColor, photoAmount(look.strength));
    ImageFadeAlpha(layer, photoFade(look.imageFade));
    ImageMaskAlpha(layer, vignetteMask);
}

Rect AgedPhotoTextureRect(int texW, int texH, int w, int h, int piece, int totalPieces, Size whole) {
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
    Rect r;
    r.left = lastColumns ? lastLeft : 0.0f;
    r.right = lastColumns ? float(texW) : firstRight;
    r.top = lastRows ? lastTop : 0.0f;
    r.bottom = lastRows ? float(texH) : firstBottom;
    return r;
}

namespace {

bool isEmpty(const ImageRgbaBytes* texture) {
    return texture->width <= 0 || texture->height <= 0;
}

struct TextureRects {
    Rect background{}, border{};
};

TextureRects textureRects(const AgedPhotoLook& look, int w, int h, int piece, int totalPieces, Size whole) {
    TextureRects r;
    if (const ImageRgbaBytes* bg = look.background)
        r.background = AgedPhotoTextureRect(bg->width, bg->height, w, h, piece, totalPieces, whole);
    if (const ImageRgbaBytes* border = look.border)
        r.border = AgedPhotoTextureRect(border->width, border->height, w, h, piece, totalPieces, whole);
    return r;
}

// Step 3 on rows y0 .. y0 + rows->height - 1 of an image pictureHeight rows
// high: the picture's rectangle is moved up by y0, so the kernels map every
// pixel to the position a whole-image draw gives it. Requires a background
// or a border. borderLayer (both textures set) and borderMask (a border
// set) are rows-sized buffers of any contents; the mask receives the
// border's alpha.
// A region's columns from x0 of a picture pictureWidth wide move it left
// the same way.
void drawPaperRows(ImageRgbaBytes* rows, const AgedPhotoLook& look, const TextureRects& rects, int x0, int y0,
                   int pictureWidth, int pictureHeight, ImageRgbaBytes* borderLayer,
                   ImageGreyBytes* borderMask) {
    const ImageRgbaBytes* bg = look.background;
    const ImageRgbaBytes* border = look.border;
    const Rect dst{float(-x0), -float(y0), float(pictureWidth - x0), float(pictureHeight - y0)};
    if (!border) {
        // Straight over the photo, which survives in the photo layer; an
        // empty background leaves the photo as the paper.
        ImageDrawRect(rows, bg, &rects.background, &dst, ResampleBilinear);
        return;
    }
    // The texture is made on transparent black. A texture with pixels,
    // stretched over the whole picture, writes every pixel it is drawn on,
    // so only an empty one needs its target cleared first. Drawing into the
    // photo's rows gives the same pixels as a separate texture buffer copied
    // in afterwards, without the buffer and the copy.
    if (isEmpty(bg ? bg : border))
        ImageFill(rows, Rgba(0, 0, 0, 0));
    if (bg) {
        if (isEmpty(border))
            ImageFill(borderLayer, Rgba(0, 0, 0, 0));
        ImageDrawRect(rows, bg, &rects.background, &dst, ResampleBilinear);
        ImageDrawRect(borderLayer, border, &rects.border, &dst, ResampleBilinear);
        ImageSoftLight(rows, rows, borderLayer);
    } else {
        ImageDrawRect(rows, border, &rects.border, &dst, ResampleBilinear);
    }
    if (isEmpty(border))
        std::memset(borderMask->data, 0, borderMask->byteCount());
    GreyDrawAlphaRect(borderMask, border, &rects.border, &dst, ResampleBilinear);
}

} // namespace

std::unique_ptr<ImageGreyBytes> AgedPhotoDrawPaper(ImageRgbaBytes* image, const AgedPhotoLook& look,
                                                   int piece, int totalPieces, Size whole) {
    const int w = image->width, h = image->height;
    const TextureRects rects = textureRects(look, w, h, piece, totalPieces, whole);
    const bool both = look.background && look.border;
    ImageRgbaBytes borderLayer(both ? w : 0, both ? h : 0);
    std::unique_ptr<ImageGreyBytes> borderMask;
    if (look.border)
        borderMask = std::make_unique<ImageGreyBytes>(w, h);
    drawPaperRows(image, look, rects, 0, 0, w, h, &borderLayer, borderMask.get());
    return borderMask;
}

void AgedPhotoRecolourPaper(ImageRgbaBytes* image, const PaperRecolour& paper, float textureStrength) {
    ImageColorize(image, paper.rampColour, paper.rampAmount);
    ImageBlendColor(image, paper.washColour, washAmount(textureStrength));
}

void AgedPhotoMerge(ImageRgbaBytes* image, ImageRgbaBytes* photoLayer, int mergeStyle) {
    if (mergeStyle == 0) {
        ImageCompositeOver(image, photoLayer);
        return;
    }
    ImageFadeAlpha(photoLayer, 0.5f);
    ImageCompositeOver(image, photoLayer);
    ImageMultiply(image, image, photoLayer);
}

void AgedPhotoCutToBorder(ImageRgbaBytes* image, const ImageGreyBytes* borderMask) {
    ParallelRows(image->height, size_t(image->width), [&](int rowFirst, int rowEnd) {
        for (int y = rowFirst; y < rowEnd; ++y) {
            RgbaBytes* px = ImageRow(image, y);
            const uint8_t* m = GreyRow(borderMask, y);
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
                    px[x] = Rgba(0, 0, 0, 0);
                else
                    px[x].alpha = m[x];
            }
        }
    });
}

namespace {

// Pixels per stripe of a full-size render: the picture's rows, the photo
// and border layers and the masks of a stripe then stay within a core's
// 2 MB second-level cache.
constexpr size_t kStripePixels = 64 * 1024;

// What every run of rows of one render shares.
struct RenderJob {
    // The picture's rows firstRow .. and columns firstColumn .. of them.
    ImageRgbaBytes* image;
    const AgedPhotoLook& look;
    const ImageGreyBytes* grain; // covers the image, or null
    float docScale;
    Ellipse vignette; // in the image's pixel coordinates
    TextureRects rects;
    // Stage outputs kept over the whole image (a cache's), or null: each
    // run of rows makes its own.
    const ImageGreyBytes* keptVignette = nullptr;
    const ImageRgbaBytes* keptPaper = nullptr;      // drawn and recoloured
    const ImageGreyBytes* keptBorderMask = nullptr; // with keptPaper and a border
    int firstColumn = 0, firstRow = 0;
    int pictureWidth, pictureHeight;

    RenderJob(ImageRgbaBytes* img, const AgedPhotoLook& l, const ImageGreyBytes* g, float scale, int piece,
              int totalPieces, Size whole)
        : RenderJob(img, l, g, scale, piece, totalPieces, whole, 0, 0, img->width, img->height) {}

    // A region: img holds the rectangle at (left, top) of a whole picture
    // (no quadrant) of width x height.
    RenderJob(ImageRgbaBytes* img, const AgedPhotoLook& l, const ImageGreyBytes* g, float scale, int left,
              int top, int width, int height)
        : RenderJob(img, l, g, scale, 1, 1, Size{double(width), double(height)}, left, top, width, height) {}

  private:
    RenderJob(ImageRgbaBytes* img, const AgedPhotoLook& l, const ImageGreyBytes* g, float scale, int piece,
              int totalPieces, Size whole, int left, int top, int width, int height)
        : image(img), look(l), grain(g), docScale(scale),
          vignette(AgedPhotoVignetteEllipse(l.imageFadeOut, width, height, piece, totalPieces, whole)),
          rects(textureRects(l, width, height, piece, totalPieces, whole)), firstColumn(left), firstRow(top),
          pictureWidth(width), pictureHeight(height) {
        // The grain operation would skip a map smaller than the image; rows
        // of it are taken before that check could see the whole map.
        if (grain && (grain->width < width || grain->height < height))
            grain = nullptr;
    }
};

// The working rows of one band of a render, reused by each of its runs:
// only the buffers the job does not supply. photoLayer may be handed in.
struct RowBuffers {
    ImageRgbaBytes ownPhotoLayer, borderLayer;
    ImageGreyBytes vignette, borderMask;
    RgbaBytes* photoLayer;

    static int widthIf(bool needed, int w) { return needed ? w : 0; }

    RowBuffers(const RenderJob& job, int rows, ImageRgbaBytes* givenPhotoLayer = nullptr)
        : ownPhotoLayer(widthIf(!givenPhotoLayer, job.image->width), rows),
          borderLayer(widthIf(!job.keptPaper && job.look.background && job.look.border, job.image->width),
                      rows),
          vignette(widthIf(!job.keptVignette, job.image->width), rows),
          borderMask(widthIf(!job.keptPaper && job.look.border, job.image->width), rows),
          photoLayer(givenPhotoLayer ? givenPhotoLayer->pixels : ownPhotoLayer.pixels) {}
};

// Rows y0 .. y0 + n - 1 of the job's picture through every stage: the one
// sequence of the render, whatever rows it covers.
void renderRows(const RenderJob& job, int y0, int n, RowBuffers& buffers) {
    const AgedPhotoLook& look = job.look;
    const int w = job.image->width, h = job.pictureHeight;
    const BorrowedRows borrowed;
    const size_t rowOffset = size_t(y0) * size_t(w); // kept stages cover the whole picture
    ImageRgbaBytes rows(w, n, ImageRow(job.image, y0 - job.firstRow), borrowed);

    // 1. and 2. Vignette and photo layer.
    ImageRgbaBytes photoLayer(w, n, buffers.photoLayer, borrowed);
    std::memcpy(photoLayer.pixels, rows.pixels, rows.pixelCount() * sizeof(RgbaBytes));
    ImageGreyBytes vignette(
        w, n, job.keptVignette ? job.keptVignette->data + rowOffset : buffers.vignette.data, borrowed);
    if (!job.keptVignette) {
        Ellipse ellipse = job.vignette;
        if (job.firstColumn != 0)
            ellipse.center.x -= float(job.firstColumn);
        ellipse.center.y -= float(y0);
        EllipseDrawMask(ellipse, vignette, true);
    }
    AgedPhotoMakePhotoLayer(&photoLayer, look, &vignette);

    // 3. and 4. Paper, recoloured when textured.
    ImageGreyBytes borderMask(w, look.border ? n : 0,
                              job.keptPaper
                                  ? (job.keptBorderMask ? job.keptBorderMask->data + rowOffset : nullptr)
                                  : buffers.borderMask.data,
                              borrowed);
    if (job.keptPaper) {
        std::memcpy(rows.pixels, job.keptPaper->pixels + rowOffset, rows.pixelCount() * sizeof(RgbaBytes));
    } else if (!look.background && !look.border) {
        ImageFill(&rows, look.ageColor);
    } else {
        ImageRgbaBytes borderLayer(buffers.borderLayer.width, buffers.borderLayer.width ? n : 0,
                                   buffers.borderLayer.pixels, borrowed);
        drawPaperRows(&rows, look, job.rects, job.firstColumn, y0, job.pictureWidth, h, &borderLayer,
                      &borderMask);
        AgedPhotoRecolourPaper(&rows, look.paper, look.textureStrength);
    }

    // 5. Merge.
    AgedPhotoMerge(&rows, &photoLayer, look.mergeStyle);

    // 6. Grain.
    if (job.grain) {
        // Rows of the map's own width, starting at the region's first column.
        const ImageGreyBytes grain(
            job.grain->width, n,
            job.grain->data + size_t(y0) * size_t(job.grain->width) + size_t(job.firstColumn), borrowed);
        ImageAddGrain(&rows, &grain, 0, 6.0f, job.docScale, 0.125f);
    }

    // 7. Cut to the border.
    if (look.border)
        AgedPhotoCutToBorder(&rows, &borderMask);
}

bool isValidPiece(int w, int h, int piece, int totalPieces, Size whole) {
    if (w <= 0 || h <= 0)
        return false;
    return totalPieces == 1 || (piece >= 1 && piece <= 4 && whole.width > 0.0 && whole.height > 0.0);
}

// Whether moving the picture up by whole rows keeps every coordinate the
// kernels compute exact: small integers, and a centre on a half pixel.
bool stripesExact(const Ellipse& ellipse, int h) {
    const float cy = ellipse.center.y;
    return h < (1 << 22) && std::fabs(cy) < float(1 << 22) && std::floor(2.0f * cy) == 2.0f * cy;
}

// The same for moving it left by whole columns as well.
bool regionExact(const Ellipse& ellipse, int w, int h) {
    Ellipse across = ellipse;
    across.center.y = ellipse.center.x;
    return stripesExact(ellipse, h) && stripesExact(across, w);
}

} // namespace

void AgedPhotoRenderWhole(ImageRgbaBytes* image, const AgedPhotoLook& look, const ImageGreyBytes* grain,
                          float docScale, int piece, int totalPieces, Size whole) {
    if (!isValidPiece(image->width, image->height, piece, totalPieces, whole))
        return;
    const RenderJob job(image, look, grain, docScale, piece, totalPieces, whole);
    RowBuffers buffers(job, image->height);
    renderRows(job, 0, image->height, buffers);
}

void AgedPhotoRenderInStripes(ImageRgbaBytes* image, const AgedPhotoLook& look, const ImageGreyBytes* grain,
                              float docScale, int stripeRows, const StripesDone& stripesDone) {
    const int w = image->width, h = image->height;
    if (w <= 0 || h <= 0)
        return;
    const RenderJob job(image, look, grain, docScale, 1, 1, Size{double(w), double(h)});
    if (stripeRows < 1 || !stripesExact(job.vignette, h)) {
        RowBuffers buffers(job, h);
        renderRows(job, 0, h, buffers);
        if (stripesDone)
            stripesDone(0, h);
        return;
    }
    // The pool's threads take the stripes from the top in turn (each stripe
    // is the same bytes whoever renders it), so finished rows come roughly
    // in order for whoever reads them meanwhile; inside a stripe the
    // kernels run on its thread.
    const int stripes = (h + stripeRows - 1) / stripeRows;
    std::atomic<int> next{0};
    ParallelRows(stripes, size_t(w) * size_t(stripeRows), [&](int first, int end) {
        RowBuffers buffers(job, MinInt(stripeRows, h));
        for (int taken = first; taken < end; ++taken) {
            const int y0 = next.fetch_add(1, std::memory_order_relaxed) * stripeRows;
            const int rows = MinInt(stripeRows, h - y0);
            renderRows(job, y0, rows, buffers);
            if (stripesDone)
                stripesDone(y0, y0 + rows);
        }
    });
}

bool AgedPhotoRenderRegion(ImageRgbaBytes* region, const AgedPhotoLook& look, const ImageGreyBytes* grain,
                           float docScale, int left, int top, int pictureWidth, int pictureHeight) {
    const int w = region->width, n = region->height;
    if (w <= 0 || n <= 0 || left < 0 || top < 0 || left > pictureWidth - w || top > pictureHeight - n)
        return false;
    const RenderJob job(region, look, grain, docScale, left, top, pictureWidth, pictureHeight);
    if (!regionExact(job.vignette, pictureWidth, pictureHeight))
        return false;
    const int stripeRows = MaxInt(1, int(kStripePixels / size_t(w)));
    ParallelRows(n, size_t(w), [&](int first, int end) {
        RowBuffers buffers(job, MinInt(stripeRows, end - first));
        for (int y = first; y < end; y += stripeRows)
            renderRows(job, top + y, MinInt(stripeRows, end - y), buffers);
    });
    return true;
}

void AgedPhotoRender(ImageRgbaBytes* image, const AgedPhotoLook& look, const ImageGreyBytes* grain,
                     float docScale, int piece, int totalPieces, Size whole, AgedPhotoCache* cache,
                     const StripesDone& stripesDone) {
    const int w = image->width, h = image->height;
    if (!isValidPiece(w, h, piece, totalPieces, whole))
        return;
    if (cache) {
        // The preview: what a slider step leaves unchanged comes from the
        // cache, the rest is made over all the rows at once.
        RenderJob job(image, look, grain, docScale, piece, totalPieces, whole);
        job.keptVignette = cache->VignetteMask(job.vignette, w, h);
        if (look.background || look.border) {
            const AgedPhotoCache::Paper paper = cache->TexturedPaper(look, w, h, piece, totalPieces, whole);
            job.keptPaper = paper.recoloured;
            job.keptBorderMask = paper.borderMask;
        }
        RowBuffers buffers(job, h, cache->PhotoLayer(w, h));
        renderRows(job, 0, h, buffers);
        return;
    }
    if (isQuadrant(totalPieces)) {
        AgedPhotoRenderWhole(image, look, grain, docScale, piece, totalPieces, whole);
        return;
    }
    // Stripes small enough for a core's cache: the stages pass over them
    // there instead of over full-size buffers in memory.
    AgedPhotoRenderInStripes(image, look, grain, docScale, MaxInt(1, int(kStripePixels / size_t(w))), stripesDone);
}

} // namespace sx

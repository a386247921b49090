// SPDX-License-Identifier: GPL-3.0-or-later
// The render driver: preparing a photograph, the preview and
// full-resolution renders, the current effect and the Original button.
#include "RenderDriver.h"

#include "AgedPhotoEffect.h"
#include "EditHistory.h"
#include "Log.h"
#include "PanesAndPresets.h"
#include "ScaledPhoto.h"
#include "SxBoxBlur.h"
#include "SxEllipse.h"
#include "SxResample.h"

#include <new>

namespace {
constexpr double kDeferredDelay = 0.125;
// Stored as a float of old; widened it is 0.075000002980232239 s.
constexpr float kFirstRenderDelay = 0.075f;
// The document scale divides the longer side by this (not 2048).
constexpr int kScaleDivisor = 2024;

} // namespace

float TgDocScaleFor(int width, int height) {
    return float(sx::MaxInt(width, height)) / kScaleDivisor;
}

namespace {

// The ellipse every render is handed: unit radius at the origin. Neither
// effect reads it, so its derived fields are left zero.
sx::Ellipse PlainEllipse() {
    sx::Ellipse e{};
    e.center = sx::Point{0.0f, 0.0f};
    e.radius = sx::Point{1.0f, 1.0f};
    e.angle = 0.0;
    e.innerRadius = 0.0;
    e.flag = false;
    return e;
}

sx::Size SizeOf(const sx::ImageRgbaBytes& img) {
    return sx::Size{double(img.width), double(img.height)};
}
} // namespace

RenderDriver::RenderDriver(ControllerState& state, PanesAndPresets& panes, EditHistory& history)
    : state_(state), panes_(panes), history_(history) {}

void RenderDriver::finishPickingImage() {
    // Two intakes within the delay leave two of these pending: each prepares
    // whatever photograph is loaded when it runs.
    if (!state_.doc.origPhoto)
        return;
    if (state_.exporting) {
        state_.defer(kDeferredDelay, [this] { finishPickingImage(); });
        return;
    }
    const sx::ImageRgbaBytes* photo = state_.doc.origPhoto.get();
    const int W = photo->width;
    const int H = photo->height;

    sx::Rect fit{0.0f, 0.0f, float(W), float(H)};
    const sx::Rect box{0.0f, 0.0f, 800.0f, 600.0f};
    sx::FitRectInRect(&fit, &box);
    // A very long, thin photograph would fit to a zero-pixel side; keep one.
    const int w = sx::MaxInt(1, int(fit.right - fit.left));
    const int h = sx::MaxInt(1, int(fit.bottom - fit.top));

    std::unique_ptr<sx::ImageRgbaBytes> crop = TgBoxAverageScaled(*photo, w, h);
    sx::ImageSharpen(crop.get(), crop.get(), 0.65f, 1.0f);
    state_.doc.scaledCropPhoto = std::move(crop);
    original_ = TgCreateDisplayImage(state_.doc.scaledCropPhoto.get());
    state_.host.setOriginalImage(original_);

    const sx::Point photoSize{float(W), float(H)};
    const sx::Point previewSize{float(w), float(h)};
    for (auto& effect : state_.doc.effects)
        effect->PhotoChanged(photoSize, previewSize);
    state_.host.previewPhotoChanged();
    state_.doc.origWidth = W;
    state_.doc.origHeight = H;
    state_.defer(double(kFirstRenderDelay), [this] { RenderEffect(); });
}

void RenderDriver::RenderEffect() {
    GenericEffectController* effect = currentEffectController();
    if (!state_.doc.scaledCropPhoto || !effect)
        return;
    if (state_.exporting) {
        state_.redrawAfterExport = true;
        return;
    }
    sx::ImageRgbaBytes* crop = state_.doc.scaledCropPhoto.get();
    state_.doc.previewImage.reset();
    state_.doc.previewImage.reset(sx::ImageDuplicate(crop));
    const sx::Ellipse ellipse = PlainEllipse();
    effect->RenderEffect(state_.doc.previewImage.get(), crop, TgDocScaleFor(crop->width, crop->height), ellipse, 1, 1, false,
                         SizeOf(*crop));
    state_.host.setImage(TgCreateDisplayImage(state_.doc.previewImage.get()));
}

std::unique_ptr<sx::ImageRgbaBytes> RenderDriver::RenderHiResEffect() {
    return renderHiRes(false);
}

std::unique_ptr<sx::ImageRgbaBytes> RenderDriver::RenderHiResEffectConsumingPhoto() {
    return renderHiRes(true);
}

std::unique_ptr<sx::ImageRgbaBytes> RenderDriver::renderHiRes(bool consumePhoto) {
    GenericEffectController* effect = currentEffectController();
    if (!state_.doc.origPhoto || !state_.doc.scaledCropPhoto || !effect)
        return nullptr;
    const sx::Size fullSize{double(state_.doc.origWidth), double(state_.doc.origHeight)};
    std::unique_ptr<sx::ImageRgbaBytes> result;
    try {
        if (consumePhoto)
            result = std::move(state_.doc.origPhoto);
        else
            result.reset(sx::ImageDuplicate(state_.doc.origPhoto.get()));
        const sx::Ellipse ellipse = PlainEllipse();
        effect->RenderEffect(result.get(), consumePhoto ? result.get() : state_.doc.origPhoto.get(),
                             TgDocScaleFor(state_.doc.origWidth, state_.doc.origHeight), ellipse, 1, 1, true, fullSize);
    } catch (const std::bad_alloc&) {
        // Too large for memory: the render's own buffers are gone with it.
        result.reset();
    }
    return result;
}

std::unique_ptr<RegionJob> RenderDriver::regionJob(RegionRect region, bool original, uint64_t serial) {
    const sx::ImageRgbaBytes* photo = state_.doc.origPhoto.get();
    auto* effect = dynamic_cast<AgedPhotoEffect*>(currentEffectController());
    if (!photo || !state_.doc.scaledCropPhoto || !effect)
        return nullptr;
    // The look as the export's RenderEffect takes it for this picture.
    const sx::AgedPhotoLook look = effect->renderLook(photo->height > photo->width);
    try {
        return regionJobs_.make(*photo, look, TgDocScaleFor(photo->width, photo->height), region, original,
                                serial);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

void RenderDriver::redrawPreview() {
    if (state_.doc.scaledCropPhoto)
        RenderEffect();
}

void RenderDriver::showOriginal() {
    TgLogDebug("showOriginal");
    if (!state_.doc.scaledCropPhoto)
        return;
    // A second press without a release in between (released outside the
    // button) must not park the unprocessed copy over the render.
    if (!original_ || state_.host.image() == original_)
        return;
    state_.doc.renderedImage = state_.host.image();
    state_.host.setImage(original_);
}

void RenderDriver::hideOriginal() {
    TgLogDebug("hideOriginal");
    if (state_.doc.renderedImage)
        state_.host.setImage(state_.doc.renderedImage);
}

sx::ImageRgbaBytes* RenderDriver::getPreviewImage() {
    return state_.doc.previewImage.get();
}

void RenderDriver::setActiveEffect(GenericEffectController* effect) {
    for (auto& other : state_.doc.effects)
        if (other.get() != effect)
            other->DeleteCachedData();
    for (size_t i = 0; i < state_.doc.effects.size(); ++i)
        if (state_.doc.effects[i].get() == effect)
            state_.doc.currentEffect = int(i);
    panes_.loadActiveEffectControls();
}

void RenderDriver::cancelControls(GenericEffectController*) {}

void RenderDriver::closeControls(GenericEffectController*) {
    state_.defer(kDeferredDelay, [this] { redrawPreview(); });
}

void RenderDriver::renderControls(GenericEffectController*) {
    redrawPreview();
}

void RenderDriver::settingsEdited(GenericEffectController*, const std::string& what, const std::string& mergeKey) {
    history_.edited(what, mergeKey);
}

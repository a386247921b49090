// Construction, start-up and the render driver: preparing a photograph,
// the preview and full-resolution renders, the current effect and the
// Original button.
#include "ApplicationController.h"

#include "Antique.h"
#include "Log.h"
#include "SxBoxBlur.h"
#include "SxEllipse.h"
#include "SxResample.h"
#include "Tintaglow.h"

#include <new>

namespace {
constexpr double kDeferredDelay = 0.125;
// Stored as a float of old; widened it is 0.075000002980232239 s.
constexpr float kFirstRenderDelay = 0.075f;
// The document scale divides the longer side by this (not 2048).
constexpr int kScaleDivisor = 2024;

ApplicationController::EffectList MakeDefaultEffects() {
    ApplicationController::EffectList effects;
    effects.push_back(std::make_unique<Tintaglow>());
    effects.push_back(std::make_unique<Antique>());
    return effects;
}

// The ellipse every render is handed: unit radius at the origin. Neither
// effect reads it, so its derived fields are left zero.
SxEllipse PlainEllipse() {
    SxEllipse e{};
    e.center = SxPoint{0.0f, 0.0f};
    e.radius = SxPoint{1.0f, 1.0f};
    e.angle = 0.0;
    e.innerRadius = 0.0;
    e.flag = false;
    return e;
}

SxSize SizeOf(const SxImageRgbaBytes& img) {
    return SxSize{double(img.width), double(img.height)};
}
} // namespace

ApplicationController::ApplicationController(ApplicationHost& host, PlatformServices& platform)
    : ApplicationController(host, platform, MakeDefaultEffects()) {}

ApplicationController::ApplicationController(ApplicationHost& host, PlatformServices& platform,
                                                   EffectList effects)
    : host_(host), platform_(platform) {
    doc_.effects = std::move(effects);
    for (auto& effect : doc_.effects)
        effect->setDelegate(this);
    for (auto& effect : doc_.effects)
        effect->duplicatePresets();
}

ApplicationController::~ApplicationController() {
    for (auto& effect : doc_.effects)
        effect->setDelegate(nullptr);
}

GenericEffectController* ApplicationController::currentEffectController() const {
    if (doc_.currentEffect < 0 || size_t(doc_.currentEffect) >= doc_.effects.size())
        return nullptr;
    return doc_.effects[size_t(doc_.currentEffect)].get();
}

void ApplicationController::defer(double seconds, void (ApplicationController::*operation)()) {
    std::weak_ptr<int> alive = alive_;
    platform_.performAfterDelay(seconds, [this, alive, operation] {
        if (alive.lock())
            (this->*operation)();
    });
}

void ApplicationController::applicationDidFinishLaunching() {
    setActiveEffect(currentEffectController());
    defer(kDeferredDelay, &ApplicationController::effectPresetsButton);
    platform_.setColorPanelContinuous(false);
}

void ApplicationController::finishPickingImage() {
    // Two intakes within the delay leave two of these pending: each prepares
    // whatever photograph is loaded when it runs.
    if (!doc_.origPhoto)
        return;
    if (exporting_) {
        defer(kDeferredDelay, &ApplicationController::finishPickingImage);
        return;
    }
    const SxImageRgbaBytes* photo = doc_.origPhoto.get();
    const int W = photo->width;
    const int H = photo->height;

    SxRect fit{0.0f, 0.0f, float(W), float(H)};
    const SxRect box{0.0f, 0.0f, 800.0f, 600.0f};
    SxFitRectInRect(&fit, &box);
    // A very long, thin photograph would fit to a zero-pixel side; keep one.
    const int w = SxMaxInt(1, int(fit.right - fit.left));
    const int h = SxMaxInt(1, int(fit.bottom - fit.top));

    auto crop = std::make_unique<SxImageRgbaBytes>(w, h);
    SxImageFill(crop.get(), SxRgbaFromWord(255)); // opaque black
    const SxRect source{0.0f, 0.0f, float(W), float(H)};
    const SxRect destination{0.0f, 0.0f, float(w), float(h)};
    SxImageDrawRect(crop.get(), photo, &source, &destination, SxResampleBoxAverage);
    SxImageSharpen(crop.get(), crop.get(), 0.65f, 1.0f);
    doc_.scaledCropPhoto = std::move(crop);

    const SxPoint photoSize{float(W), float(H)};
    const SxPoint previewSize{float(w), float(h)};
    for (auto& effect : doc_.effects)
        effect->PhotoChanged(photoSize, previewSize);
    doc_.origWidth = W;
    doc_.origHeight = H;
    defer(double(kFirstRenderDelay), &ApplicationController::RenderEffect);
}

void ApplicationController::RenderEffect() {
    GenericEffectController* effect = currentEffectController();
    if (!doc_.scaledCropPhoto || !effect)
        return;
    if (exporting_) {
        redrawAfterExport_ = true;
        return;
    }
    SxImageRgbaBytes* crop = doc_.scaledCropPhoto.get();
    const int m = SxMaxInt(crop->width, crop->height);
    doc_.previewImage.reset();
    doc_.previewImage.reset(SxImageDuplicate(crop));
    const SxEllipse ellipse = PlainEllipse();
    effect->RenderEffect(doc_.previewImage.get(), crop, float(m) / kScaleDivisor, ellipse, 1, 1, false,
                         SizeOf(*crop));
    host_.setImage(TgCreateDisplayImage(doc_.previewImage.get()));
}

std::unique_ptr<SxImageRgbaBytes> ApplicationController::RenderHiResEffect() {
    return renderHiRes(false);
}

std::unique_ptr<SxImageRgbaBytes> ApplicationController::RenderHiResEffectConsumingPhoto() {
    return renderHiRes(true);
}

std::unique_ptr<SxImageRgbaBytes> ApplicationController::renderHiRes(bool consumePhoto) {
    GenericEffectController* effect = currentEffectController();
    if (!doc_.origPhoto || !doc_.scaledCropPhoto || !effect)
        return nullptr;
    const int m = SxMaxInt(doc_.origWidth, doc_.origHeight);
    const SxSize fullSize{double(doc_.origWidth), double(doc_.origHeight)};
    std::unique_ptr<SxImageRgbaBytes> result;
    try {
        if (consumePhoto)
            result = std::move(doc_.origPhoto);
        else
            result.reset(SxImageDuplicate(doc_.origPhoto.get()));
        const SxEllipse ellipse = PlainEllipse();
        effect->RenderEffect(result.get(), consumePhoto ? result.get() : doc_.origPhoto.get(),
                             float(m) / kScaleDivisor, ellipse, 1, 1, true, fullSize);
    } catch (const std::bad_alloc&) {
        // Too large for memory: the render's own buffers are gone with it.
        result.reset();
    }
    return result;
}

void ApplicationController::redrawPreview() {
    if (doc_.scaledCropPhoto)
        RenderEffect();
}

void ApplicationController::showOriginal() {
    TgLogDebug("showOriginal");
    if (!doc_.scaledCropPhoto)
        return;
    // A second press without a release in between (released outside the
    // button) must not park the unprocessed copy over the render.
    if (shownOriginal_ && host_.image() == shownOriginal_)
        return;
    doc_.renderedImage = host_.image();
    shownOriginal_ = TgCreateDisplayImage(doc_.scaledCropPhoto.get());
    host_.setImage(shownOriginal_);
}

void ApplicationController::hideOriginal() {
    TgLogDebug("hideOriginal");
    if (doc_.renderedImage)
        host_.setImage(doc_.renderedImage);
}

SxImageRgbaBytes* ApplicationController::getPreviewImage() {
    return doc_.previewImage.get();
}

void ApplicationController::setActiveEffect(GenericEffectController* effect) {
    for (auto& other : doc_.effects)
        if (other.get() != effect)
            other->DeleteCachedData();
    for (size_t i = 0; i < doc_.effects.size(); ++i)
        if (doc_.effects[i].get() == effect)
            doc_.currentEffect = int(i);
    loadActiveEffectControls();
}

void ApplicationController::cancelControls(GenericEffectController*) {}

void ApplicationController::closeControls(GenericEffectController*) {
    defer(kDeferredDelay, &ApplicationController::redrawPreview);
}

void ApplicationController::renderControls(GenericEffectController*) {
    redrawPreview();
}

// SPDX-License-Identifier: GPL-3.0-or-later
#include "Engine.h"

#include <new>

// The controller is created in the body, not in an initializer, so that the platform is already
// current while it is being built.
TgEngine::TgEngine() {
    PlatformServices::setCurrent(&platform_);
    app_ = std::make_unique<ApplicationController>(host_, platform_);
}

// Destroys the controller while the platform is still current. Left to member destruction, it
// would go only after setCurrent(nullptr).
TgEngine::~TgEngine() {
    app_.reset();
    PlatformServices::setCurrent(nullptr);
}

// EffectKind's values serve as indexes into the controller's list, so the two orders must agree.
// The static_cast is unchecked and relies on both entries being AgedPhotoEffect objects.
AgedPhotoEffect& TgEngine::effect(EffectKind kind) {
    // The controller's list is Tintaglow, Antique: both aged-photograph effects.
    return static_cast<AgedPhotoEffect&>(*app_->panes().getEffectList().at(size_t(kind)));
}

void TgEngine::makeCurrent(EffectKind kind) {
    app_->renderer().setActiveEffect(&effect(kind));
}

bool TgEngine::loadPhoto(const std::string& path, TgRenderMode mode, std::string* reason,
                         const std::function<bool(uint64_t pixels, std::string* reason)>& decoded) {
    if (!app_->intake().loadImage(path, reason))
        return false;
    if (decoded) {
        // Widened before multiplying: 70000 x 70000 is 4,900,000,000, more than 32 bits hold.
        const sx::ImageRgbaBytes& photo = *app_->document().origPhoto;
        // A refusal skips the preparation, but the photograph has already been taken in by then.
        if (!decoded(uint64_t(photo.width) * uint64_t(photo.height), reason))
            return false;
    }
    return prepare(mode, reason);
}

bool TgEngine::loadDecodedPhoto(std::unique_ptr<sx::ImageRgbaBytes> photo, const std::string& name,
                                TgRenderMode mode, std::string* reason, sx::PhotoMetadata metadata) {
    return app_->intake().adoptImage(std::move(photo), name, reason, std::move(metadata)) && prepare(mode, reason);
}

bool TgEngine::prepare(TgRenderMode mode, std::string* reason) {
    // The desktop's event loop: the preparation falls due 0.125 s after the
    // intake and the first preview render 0.075 s after that. A full-size
    // render needs only the preparation; a preview needs the render too.
    const TgDocument& doc = app_->document();
    // The document is looked at before each step, so Full stops once scaledCropPhoto exists and
    // leaves the preview render undone, while Preview runs until nothing is pending.
    while (platform_.pendingCount() > 0) {
        if (mode == TgRenderMode::Full && doc.scaledCropPhoto)
            break;
        platform_.runUntilIdle(1);
    }
    // The queue can run dry without a result, so success is judged by the image the mode needs.
    const bool ready =
        mode == TgRenderMode::Full ? doc.scaledCropPhoto != nullptr : doc.previewImage != nullptr;
    if (!ready && reason)
        *reason = "the photograph could not be prepared";
    return ready;
}

// Does nothing unless an aged-photograph effect is current, so makeCurrent has to come first.
void TgEngine::prepareFullRender(int width, int height) {
    if (auto* current = dynamic_cast<AgedPhotoEffect*>(app_->renderer().currentEffectController()))
        current->prepareFullSizeGrain(width, height);
}

// The document keeps ownership; the caller must not delete the buffer.
const sx::ImageRgbaBytes* TgEngine::fullRenderBuffer() const {
    return app_->document().origPhoto.get();
}

std::unique_ptr<sx::ImageRgbaBytes> TgEngine::render(TgRenderMode mode, std::string* reason,
                                                     const sx::StripesDone& stripesDone) {
    std::unique_ptr<sx::ImageRgbaBytes> result;
    if (mode == TgRenderMode::Full && !app_->document().origPhoto) {
        if (reason)
            *reason = "there is no photograph to render at full size";
        return nullptr;
    }
    try {
        if (mode == TgRenderMode::Full) {
            auto* current = dynamic_cast<AgedPhotoEffect*>(app_->renderer().currentEffectController());
            if (current)
                current->setFullRenderStripesDone(stripesDone);
            // Takes the callback off the effect on every way out, bad_alloc included, so that a
            // later render cannot call into a caller that has gone.
            struct Forget {
                AgedPhotoEffect* effect;
                ~Forget() {
                    if (effect)
                        effect->setFullRenderStripesDone({});
                }
            } forget{current};
            result = app_->renderer().RenderHiResEffectConsumingPhoto(); // each photograph is rendered once
        }
        else if (const sx::ImageRgbaBytes* preview = app_->document().previewImage.get())
            result.reset(sx::ImageDuplicate(preview));
    } catch (const std::bad_alloc&) {
        result.reset();
    }
    // Any null from a full-size render is reported as a lack of memory.
    if (!result && reason)
        *reason = mode == TgRenderMode::Full ? "not enough memory to render the photograph at full size"
                                             : "there is no preview render";
    return result;
}

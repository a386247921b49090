// SPDX-License-Identifier: GPL-3.0-or-later
#include "GenericEffectController.h"

// Supplies the neutral behaviour an effect starts from and overrides where it has something to do,
// and passes its requests on to the delegate with the effect itself as sender. Without a delegate
// those requests are dropped silently, so one must be set before they can have any effect. The
// panel is not loaded at construction but on the first call of view().
GenericEffectController::GenericEffectController(std::string panelResource)
    : panelResource_(std::move(panelResource)) {}

GenericEffectController::~GenericEffectController() = default;

void GenericEffectController::setDelegate(GenericEffectViewProtocol* delegate) {
    delegate_ = delegate;
}
GenericEffectViewProtocol* GenericEffectController::delegate() const {
    return delegate_;
}

void GenericEffectController::RenderEffect(sx::ImageRgbaBytes*, sx::ImageRgbaBytes*, float,
                                           const sx::Ellipse&, int, int, bool, sx::Size) {}
void GenericEffectController::DeleteCachedData() {}
void GenericEffectController::PhotoChanged(const sx::Point&, const sx::Point&) {}

std::string GenericEffectController::getEffectPresetForSave() {
    return "Base Data";
}

void GenericEffectController::handleCancel() {
    if (delegate_)
        delegate_->cancelControls(this);
}

void GenericEffectController::handleOK() {
    if (delegate_)
        delegate_->closeControls(this);
}

void GenericEffectController::render() {
    if (delegate_)
        delegate_->renderControls(this);
}

void GenericEffectController::handleEdit(const std::string& what, const std::string& mergeKey) {
    if (delegate_)
        delegate_->settingsEdited(this, what, mergeKey);
}

void GenericEffectController::loadEffectPresetData(const std::vector<std::string>&) {
    // Makes the effect current before asking for the re-render; handleOK serves here only as that
    // request, not as a press of a button.
    setActiveEffect();
    handleOK();
}

void GenericEffectController::setActiveEffect() {
    if (delegate_)
        delegate_->setActiveEffect(this);
}


std::string GenericEffectController::getPresetPreviewImage() {
    return {};
}

void GenericEffectController::panelOpened() {}

PlatformPanel* GenericEffectController::loadEffectView3() {
    return nullptr;
}
PlatformPanel* GenericEffectController::loadEffectView2() {
    return nullptr;
}
PlatformPanel* GenericEffectController::loadEffectView() {
    return nullptr;
}


PlatformPanel* GenericEffectController::view() {
    // A flag instead of a null test: where the platform has no panels, the null is remembered too
    // and loadPanel is not called again.
    if (!viewLoaded_) {
        view_ = PlatformServices::current().loadPanel(panelResource_, this);
        viewLoaded_ = true;
    }
    return view_;
}

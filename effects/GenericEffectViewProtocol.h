// SPDX-License-Identifier: GPL-3.0-or-later
// The application's side of the effect contract: what an effect controller
// may ask of the application controller. Every request passes the effect
// that makes it.
#pragma once

class GenericEffectController;
namespace sx {
class ImageRgbaBytes;
}

class GenericEffectViewProtocol {
public:
    virtual ~GenericEffectViewProtocol() = default;

    // The last preview render. It stays the application's: read it during
    // the call, never keep or free it.
    virtual sx::ImageRgbaBytes* getPreviewImage() = 0;
    // Make the effect the current one (the others drop their cached data,
    // its panels are shown); does not render.
    virtual void setActiveEffect(GenericEffectController* effect) = 0;
    // The panel's Cancel: the application does nothing.
    virtual void cancelControls(GenericEffectController* effect) = 0;
    // Re-render the preview once, 0.125 s later on the main loop.
    virtual void closeControls(GenericEffectController* effect) = 0;
    // Re-render the preview now.
    virtual void renderControls(GenericEffectController* effect) = 0;
};

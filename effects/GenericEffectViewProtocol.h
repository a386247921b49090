// SPDX-License-Identifier: GPL-3.0-or-later
// The application's side of the effect contract: what an effect controller
// may ask of the application controller. Every request passes the effect
// that makes it.
#pragma once

#include <string>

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
    // The panel's Cancel, after the effect went back to the parameters the
    // pane was opened with; the re-render is asked separately.
    virtual void cancelControls(GenericEffectController* effect) = 0;
    // Re-render the preview once, 0.125 s later on the main loop.
    virtual void closeControls(GenericEffectController* effect) = 0;
    // Re-render the preview now.
    virtual void renderControls(GenericEffectController* effect) = 0;
    // The user has just changed the effect's settings (the re-render is
    // asked separately): `what` names the change as the user knows it (a
    // parameter's label from the table, "Reset", "Cancel"); changes with the
    // same non-empty `mergeKey` in quick succession may count as one (a
    // slider's steps).
    virtual void settingsEdited(GenericEffectController* effect, const std::string& what,
                                const std::string& mergeKey) {}
};

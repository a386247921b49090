// SPDX-License-Identifier: GPL-3.0-or-later
// What the preset browser asks of the application controller. Effects are
// named by their index in the effect list; an index outside the list is
// ignored. All calls come from the main thread.
#pragma once

#include "SxImage.h"

#include <memory>
#include <string>
#include <vector>

class GenericEffectController;

class PresetListProtocol {
  public:
    virtual ~PresetListProtocol() = default;

    // The effect controllers in list order; the application keeps them.
    virtual std::vector<GenericEffectController*> getEffectList() = 0;
    // Apply the named preset of an effect (which makes that effect current).
    virtual void presetSelected(const std::string& name, int whichEffect) = 0;
    // Delete the named preset of an effect, without asking.
    virtual void presetDeleteButtonClicked(const std::string& name, int whichEffect) = 0;
    // The browser's cancel; the application does not act on it.
    virtual void cancelPreset() {}
    // The photograph the preview is rendered from, as a copy the browser may
    // keep and hand to other threads, and the docScale a preview render of it
    // uses; null while no photograph is ready.
    virtual std::shared_ptr<const sx::ImageRgbaBytes> previewPhoto(float* docScale) { return nullptr; }
    // Whether the browser shows each preset rendered on that photograph
    // instead of its stored picture; the application remembers the choice.
    virtual bool showsPresetsOnPhoto() { return false; }
    virtual void setShowsPresetsOnPhoto(bool) {}
};

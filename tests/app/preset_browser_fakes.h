// SPDX-License-Identifier: GPL-3.0-or-later
// Stand-ins for the application controller and the effects, for the preset
// browser's tests.
#pragma once

#include "GenericEffectController.h"
#include "document/PresetListProtocol.h"

#include <algorithm>
#include <map>
#include <string>
#include <utility>
#include <vector>

// An effect whose presets, thumbnails and category picture are whatever the
// test says; pictures are named images registered by the fixture.
class FakeEffect : public GenericEffectController {
  public:
    // The base class is initialised first and gets a copy of the name, so moving the name into
    // name_ afterwards is harmless. In presets(std::move(presets)) the inner name is the
    // parameter, the outer one the member.
    FakeEffect(std::string name, std::string picture, std::vector<std::string> presets)
        : GenericEffectController(name), presets(std::move(presets)), name_(std::move(name)),
          picture_(std::move(picture)) {}

    std::string getEffectName() override { return name_; }
    std::string getPresetPreviewImage() override { return picture_; }
    std::vector<std::string> listEffectPresets() override { return presets; }
    // A preset without an entry gives an empty string instead of failing.
    std::string loadThumbImage(const std::string& preset) override {
        const auto it = thumbnails.find(preset);
        return it == thumbnails.end() ? std::string() : it->second;
    }

    std::vector<std::string> presets;
    std::map<std::string, std::string> thumbnails; // preset -> image name

  private:
    std::string name_;
    std::string picture_;
};

using Request = std::pair<std::string, int>;

class FakeDelegate : public PresetListProtocol {
  public:
    std::vector<GenericEffectController*> getEffectList() override { return effects; }
    void presetSelected(const std::string& name, int whichEffect) override {
        selected.emplace_back(name, whichEffect);
    }
    // Deletes for real, so that a browser asking for the list again finds the preset gone. The
    // cast needs the entry in effects to be a FakeEffect, and at() throws for an index outside the
    // list. A name that is not there is recorded but removes nothing.
    void presetDeleteButtonClicked(const std::string& name, int whichEffect) override {
        deleted.emplace_back(name, whichEffect);
        auto& presets = static_cast<FakeEffect*>(effects.at(size_t(whichEffect)))->presets;
        presets.erase(std::remove(presets.begin(), presets.end(), name), presets.end());
    }
    void cancelPreset() override { ++cancels; }
    bool showsPresetsOnPhoto() override { return onPhoto; }
    void setShowsPresetsOnPhoto(bool on) override { onPhoto = on; }

    // Not owned: the effects must outlive their use through this delegate.
    std::vector<GenericEffectController*> effects;
    // Requests in the order they came, so a test can compare the whole sequence.
    std::vector<Request> selected;
    std::vector<Request> deleted;
    int cancels = 0;
    bool onPhoto = false;
};

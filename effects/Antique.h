// SPDX-License-Identifier: GPL-3.0-or-later
// "Antique Photo": Tintaglow's parameters plus a paper-age colour and amount,
// with which the textured paper is recoloured instead of with ageColor; the
// merge style has its own switch. Preset record: 26 lines.
#pragma once

#include "AgedPhotoEffect.h"

class Antique : public AgedPhotoEffect {
public:
    Antique(); // panel resource "Antique", defaults, default background

    std::string getEffectName() override { return "Antique Photo"; }
    std::string getPresetPreviewImage() override; // R/Antique.png when present

protected:
  sx::PaperRecolour paperRecolour() const override {
      return sx::AntiquePaperRecolour(settings.paperAgeColor, settings.paperAge);
  }
};

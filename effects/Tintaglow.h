// SPDX-License-Identifier: GPL-3.0-or-later
// The namesake effect: the photograph recoloured through a black, ageColor,
// white ramp over a paper of ageColor (flat, or the background and border
// recoloured toward ageColor). Preset record: 21 lines, also read in the
// shorter forms of older records (15, 19 and 20 lines).
#pragma once

#include "AgedPhotoEffect.h"

class Tintaglow : public AgedPhotoEffect {
public:
    Tintaglow(); // panel resource "Tintaglow", defaults, default background

    std::string getEffectName() override { return "Tintaglow"; }
    std::string getPresetPreviewImage() override; // R/Tintaglow.png when present

protected:
  sx::PaperRecolour paperRecolour() const override { return sx::TintaglowPaperRecolour(settings.ageColor); }
};

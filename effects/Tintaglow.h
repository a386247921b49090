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

    void resetData() override;
    std::string getEffectPresetForSave() override;
    void loadEffectPresetData(const std::vector<std::string>& lines) override;

    PlatformPanel* loadEffectView() override;
    PlatformPanel* loadEffectView2() override;

    static constexpr SxRgbaBytes kDefaultAgeColor{255, 170, 130, 0};
    static constexpr float kDefaultImageFade = 0.9f;
    static constexpr int kDefaultMergeStyle = 0;

protected:
    SxPaperRecolour paperRecolour() const override { return SxTintaglowPaperRecolour(ageColor); }
};

// "Antique Photo": Tintaglow's parameters plus a paper-age colour and amount,
// with which the textured paper is recoloured instead of with ageColor; the
// merge style has its own switch. Preset record: 26 lines.
#pragma once

#include "AgedPhotoEffect.h"

class Antique : public AgedPhotoEffect {
public:
    SxRgbaBytes paperAgeColor{}; // the textured paper's tint
    float paperAge = 0;          // how far the textured paper is aged

    Antique(); // panel resource "Antique", defaults, default background

    std::string getEffectName() override { return "Antique Photo"; }
    std::string getPresetPreviewImage() override; // R/Antique.png when present

    void resetData() override;
    std::string getEffectPresetForSave() override;
    void loadEffectPresetData(const std::vector<std::string>& lines) override;

    PlatformPanel* loadEffectView() override;
    PlatformPanel* loadEffectView2() override;

    void mergeStyleSegmentChanged(int selectedSegment) override; // stores it, renders
    void paperAgeNewStrengthSliderChanged(float value);          // sets paperAge
    void paperAgeColorChipPressed(const PlatformControlValue& chipColour);
    void panelAction(const std::string& action, const PlatformControlValue& value) override;

    // A hook of the panels that has nothing to do.
    void checkForHiddenPaperColorChip() {}

    static constexpr SxRgbaBytes kDefaultAgeColor{255, 125, 125, 125};
    static constexpr SxRgbaBytes kDefaultPaperAgeColor{255, 170, 130, 0};
    static constexpr float kDefaultImageFade = 0.75f;
    static constexpr float kDefaultPaperAge = 0.5f;
    static constexpr int kDefaultMergeStyle = 1;

protected:
    SxPaperRecolour paperRecolour() const override { return SxAntiquePaperRecolour(paperAgeColor, paperAge); }
    void imageChoiceMade() override { checkForHiddenPaperColorChip(); }
};

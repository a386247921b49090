#include "Antique.h"

#include "EffectColors.h"
#include "Log.h"
#include "NumberText.h"
#include "PresetPreviewImages.h"

Antique::Antique() : AgedPhotoEffect("Antique") {
    resetData();
}

std::string Antique::getPresetPreviewImage() {
    return TgBundlePicturePath("Antique.png");
}

void Antique::resetData() {
    resetSharedData(kDefaultAgeColor, kDefaultImageFade, kDefaultMergeStyle);
    paperAgeColor = kDefaultPaperAgeColor;
    paperAge = kDefaultPaperAge;
    checkForHiddenPaperColorChip();
}

std::string Antique::getEffectPresetForSave() {
    std::vector<std::string> lines;
    appendSharedRecordLines(lines);
    TgAppendColorLines(lines, paperAgeColor);
    lines.push_back(TgFormatFloat(paperAge));
    lines.push_back(borderFileName.value_or(""));
    return TgJoinRecordLines(lines);
}

void Antique::loadEffectPresetData(const std::vector<std::string>& lines) {
    if (lines.empty()) {
        resetData();
    } else {
        // One form only (25 or 26 lines); a line a shorter record lacks
        // gives that field its default.
        const PresetRecordReader record(lines);
        strength = record.floatAt(0, 0.5f);
        paperStrength = record.floatAt(1, 1.0f);
        textureStrength = record.floatAt(2, 0.5f);
        imageFadeOut = record.floatAt(3, 0.5f);
        outlineStrength = record.floatAt(4, 0.25f);
        imageFade = record.floatAt(5, kDefaultImageFade);
        backGroundFileName = record.nameAt(6, std::string(kDefaultBackgroundName));
        TgLogDebug("Antique record: paper texture " + *backGroundFileName);
        ageColor = record.colorAt(7, kDefaultAgeColor);
        paperColorUnused = record.colorAt(11, SxRgba(255, 170, 130, 0));
        paperColor = record.colorAt(15, SxRgba(255, 0, 0, 0));
        mergeStyle = record.intAt(19, kDefaultMergeStyle);
        paperAgeColor = record.colorAt(20, kDefaultPaperAgeColor);
        paperAge = record.floatAt(24, kDefaultPaperAge);
        borderFileName = record.nameAt(25, std::nullopt);
        findImagesAgain();
    }
    checkForHiddenPaperColorChip();
    setActiveEffect();
    handleOK();
}

void Antique::mergeStyleSegmentChanged(int selectedSegment) {
    mergeStyle = selectedSegment;
    render();
}

void Antique::paperAgeNewStrengthSliderChanged(float value) {
    paperAge = value;
    render();
}

void Antique::paperAgeColorChipPressed(const PlatformControlValue& chipColour) {
    paperAgeColor = TgBytesFromChipColor(chipColour);
    render();
}

void Antique::panelAction(const std::string& action, const PlatformControlValue& value) {
    if (action == "paperAgeNewStrengthSliderChanged")
        paperAgeNewStrengthSliderChanged(float(value.number));
    else if (action == "paperAgeColorChipPressed")
        paperAgeColorChipPressed(value);
    else
        AgedPhotoEffect::panelAction(action, value);
}

PlatformPanel* Antique::loadEffectView() {
    PlatformPanel* panel = view();
    if (!panel)
        return nullptr;
    panel->setImageList("backgroundList", kBackgroundListName);
    panel->setImageList("borderList", kBorderListName);
    showSlider(panel, "strengthSlider", strength);
    showSlider(panel, "imageFadeOutSlider", imageFadeOut);
    showSlider(panel, "imageFadeSlider", imageFade);
    showSlider(panel, "textureStrengthSlider", textureStrength);
    showSlider(panel, "paperAgeStrengthSlider", paperAge);
    panel->setControlValue("mergeStyleSegment", mergeStyle);
    PlatformServices::current().setColorPanelContinuous(false);
    showColor(panel, "colorChip", ageColor);
    showImageMarks(panel);
    showColor(panel, "paperAgeColorChip", paperAgeColor);
    return panel;
}

PlatformPanel* Antique::loadEffectView2() {
    PlatformPanel* panel = view();
    if (!panel)
        return nullptr;
    panel->setImageList("backgroundList", kBackgroundListName);
    panel->setImageList("borderList", kBorderListName);
    showImageMarks(panel);
    return panel->subPanel("effectView2");
}

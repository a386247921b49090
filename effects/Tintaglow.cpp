#include "Tintaglow.h"

#include "PresetPreviewImages.h"

namespace {

// Record lines of the full 21-line form.
constexpr size_t kPaperColorLine = 15;
constexpr size_t kMergeStyleLine = 19;

} // namespace

Tintaglow::Tintaglow() : AgedPhotoEffect("Tintaglow") {
    resetData();
}

std::string Tintaglow::getPresetPreviewImage() {
    return TgBundlePicturePath("Tintaglow.png");
}

void Tintaglow::resetData() {
    resetSharedData(kDefaultAgeColor, kDefaultImageFade, kDefaultMergeStyle);
}

std::string Tintaglow::getEffectPresetForSave() {
    std::vector<std::string> lines;
    appendSharedRecordLines(lines);
    lines.push_back(borderFileName.value_or(""));
    return TgJoinRecordLines(lines);
}

void Tintaglow::loadEffectPresetData(const std::vector<std::string>& lines) {
    if (lines.empty()) {
        resetData();
    } else {
        // A line the record lacks gives that field its default.
        const PresetRecordReader record(lines);
        strength = record.floatAt(0, 0.5f);
        paperStrength = record.floatAt(1, 1.0f);
        textureStrength = record.floatAt(2, 0.5f);
        imageFadeOut = record.floatAt(3, 0.5f);
        outlineStrength = record.floatAt(4, 0.25f);
        imageFade = record.floatAt(5, kDefaultImageFade);
        backGroundFileName = record.nameAt(6, std::string(kDefaultBackgroundName));
        ageColor = record.colorAt(7, kDefaultAgeColor);
        paperColorUnused = record.colorAt(11, SxRgba(255, 170, 130, 0));
        // Older records end after the unused colour (15 lines) or carry no
        // merge style (19) or border (20); the paper colour is kept when absent.
        size_t k = kPaperColorLine;
        if (record.size() > kPaperColorLine) {
            paperColor = record.colorAt(kPaperColorLine, SxRgba(255, 0, 0, 0));
            k = kMergeStyleLine;
        }
        mergeStyle = 0;
        if (record.has(k))
            mergeStyle = record.intAt(k++, 0);
        borderFileName = record.nameAt(k, std::nullopt);
        findImagesAgain();
    }
    setActiveEffect();
    handleOK();
}

PlatformPanel* Tintaglow::loadEffectView() {
    PlatformPanel* panel = view();
    if (!panel)
        return nullptr;
    showSlider(panel, "strengthSlider", strength);
    showSlider(panel, "imageFadeOutSlider", imageFadeOut);
    showSlider(panel, "imageFadeSlider", imageFade);
    showSlider(panel, "textureStrengthSlider", textureStrength);
    PlatformServices::current().setColorPanelContinuous(false);
    showColor(panel, "colorChip", ageColor);
    showImageMarks(panel);
    return panel;
}

PlatformPanel* Tintaglow::loadEffectView2() {
    PlatformPanel* panel = view();
    if (!panel)
        return nullptr;
    panel->setImageList("backgroundList", kBackgroundListName);
    showImageMarks(panel);
    return panel->subPanel("effectView2");
}

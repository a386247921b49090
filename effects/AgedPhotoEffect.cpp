#include "AgedPhotoEffect.h"

#include "BundleImages.h"
#include "EffectColors.h"
#include "NumberText.h"

namespace {

// The entries of the bundle's lists that stand for no image. Both effects'
// background lists show the same folder, whose "none" entry may carry
// either name, so each effect recognises both.
bool isNoBackground(const std::string& title) {
    return TgSameNameIgnoringCase(title, "0a-none.png") || TgSameNameIgnoringCase(title, "a-none.png");
}
bool isNoBorder(const std::string& title) {
    return TgSameNameIgnoringCase(title, "a-none.png");
}

} // namespace

AgedPhotoEffect::AgedPhotoEffect(std::string panelResource)
    : GenericEffectController(std::move(panelResource)) {}

void AgedPhotoEffect::resetSharedData(SxRgbaBytes defaultAgeColor, float defaultImageFade,
                                      int defaultMergeStyle) {
    mergeStyle = defaultMergeStyle;
    strength = 0.5f;
    imageFadeOut = 0.5f;
    outlineStrength = 0.25f;
    imageFade = defaultImageFade;
    textureStrength = 0.5f;
    ageColor = defaultAgeColor;
    paperStrength = 1.0f;
    paperColor = SxRgba(255, 0, 0, 0);
    paperColorUnused = SxRgba(255, 170, 130, 0);
    backGroundFileName = kDefaultBackgroundName;
    borderFileName.reset();
    borderImage.reset();
    backgroundImage = TgLoadBundleImage(kOverlaysFolder, kDefaultBackgroundName);
}

void AgedPhotoEffect::RenderEffect(SxImageRgbaBytes* image, SxImageRgbaBytes*, float docScale,
                                   const SxEllipse&, int piece, int totalPieces, bool isHiRes,
                                   SxSize origImageSize) {
    if (isHiRes) {
        // Its own context: the full-size grain map and buffers go with it,
        // and the preview's entries stay as they are.
        SxAgedPhotoContext exportContext(SxAgedPhotoContext::Purpose::Export);
        exportContext.Render(image, renderLook(), docScale, piece, totalPieces, origImageSize);
        return;
    }
    previewContext.Render(image, renderLook(), docScale, piece, totalPieces, origImageSize);
}

void AgedPhotoEffect::DeleteCachedData() {
    previewContext.Clear();
}

void AgedPhotoEffect::PhotoChanged(const SxPoint&, const SxPoint& previewSize) {
    previewContext.GrainMap(int(previewSize.x), int(previewSize.y));
}

SxAgedPhotoLook AgedPhotoEffect::renderLook() const {
    SxAgedPhotoLook look;
    look.ageColor = ageColor;
    look.strength = strength;
    look.imageFade = imageFade;
    look.imageFadeOut = imageFadeOut;
    look.textureStrength = textureStrength;
    look.mergeStyle = mergeStyle;
    look.background = backgroundImage.get();
    look.border = borderImage.get();
    look.backgroundGeneration = backgroundImage.generation();
    look.borderGeneration = borderImage.generation();
    look.paper = paperRecolour();
    return look;
}

void AgedPhotoEffect::strengthSliderChangedValue(float value) {
    strength = value;
    render();
}

void AgedPhotoEffect::imageFadeOutSliderChangedValue(float value) {
    imageFadeOut = value;
    render();
}

void AgedPhotoEffect::imageFadeSliderChangedValue(float value) {
    imageFade = value;
    render();
}

void AgedPhotoEffect::textureStrengthSliderChanged(float value) {
    textureStrength = value;
    render();
}

void AgedPhotoEffect::paperAgeStrengthSliderChanged(float value) {
    paperStrength = value;
    render();
}

void AgedPhotoEffect::mergeStyleSegmentChanged(int) {}
void AgedPhotoEffect::outlineStrengthSliderChangedValue(float) {}
void AgedPhotoEffect::overlayStyleChanged() {}

void AgedPhotoEffect::colorChipPressed(const PlatformControlValue& chipColour) {
    ageColor = TgBytesFromChipColor(chipColour);
    render();
}

void AgedPhotoEffect::paperColorChipPressed(const PlatformControlValue& chipColour) {
    paperColor = TgBytesFromChipColor(chipColour);
    render();
}

void AgedPhotoEffect::ResetEffect() {
    resetData();
    loadEffectView();
}

void AgedPhotoEffect::okButton() {
    handleOK();
}
void AgedPhotoEffect::cancelButton() {
    handleCancel();
}

void AgedPhotoEffect::panelAction(const std::string& action, const PlatformControlValue& value) {
    const float number = float(value.number);
    if (action == "strengthSliderChangedValue")
        strengthSliderChangedValue(number);
    else if (action == "imageFadeOutSliderChangedValue")
        imageFadeOutSliderChangedValue(number);
    else if (action == "imageFadeSliderChangedValue")
        imageFadeSliderChangedValue(number);
    else if (action == "textureStrengthSliderChanged")
        textureStrengthSliderChanged(number);
    else if (action == "paperAgeStrengthSliderChanged")
        paperAgeStrengthSliderChanged(number);
    else if (action == "mergeStyleSegmentChanged")
        mergeStyleSegmentChanged(int(value.number));
    else if (action == "colorChipPressed")
        colorChipPressed(value);
    else if (action == "paperColorChipPressed")
        paperColorChipPressed(value);
    else if (action == "ResetEffect")
        ResetEffect();
    else if (action == "okButton")
        okButton();
    else if (action == "cancelButton")
        cancelButton();
}

void AgedPhotoEffect::imageSelected(const std::string& listName, const std::string& title) {
    if (listName == kBackgroundListName) {
        backGroundFileName = title;
        backgroundImage.reset();
        if (isNoBackground(title))
            backGroundFileName.reset();
        else
            backgroundImage = TgLoadBundleImage(kOverlaysFolder, title);
    } else {
        borderFileName = title;
        borderImage.reset();
        if (isNoBorder(title))
            borderFileName.reset();
        else
            borderImage = TgLoadBundleImage(kOldBordersFolder, title);
    }
    imageChoiceMade();
    handleOK();
}

void AgedPhotoEffect::appendSharedRecordLines(std::vector<std::string>& lines) const {
    for (const float value :
         {strength, paperStrength, textureStrength, imageFadeOut, outlineStrength, imageFade})
        lines.push_back(TgFormatFloat(value));
    lines.push_back(backGroundFileName.value_or(""));
    TgAppendColorLines(lines, ageColor);
    TgAppendColorLines(lines, paperColorUnused);
    TgAppendColorLines(lines, paperColor);
    lines.push_back(std::to_string(mergeStyle));
}

void AgedPhotoEffect::findImagesAgain() {
    backgroundImage.reset();
    borderImage.reset();
    const std::string name = backGroundFileName.value_or("");
    backgroundImage = TgLoadBundleImage(kOverlaysFolder, name);
    if (!backgroundImage)
        backgroundImage = TgLoadBundleImage(kBackgroundsFolder, name);
    if (!backgroundImage) {
        borderImage = TgLoadBundleImage(kOldBordersFolder, name);
        if (borderImage) {
            borderFileName = name;
            backGroundFileName.reset();
        }
    }
    if (borderFileName && !borderImage)
        borderImage = TgLoadBundleImage(kOldBordersFolder, *borderFileName);
}

void AgedPhotoEffect::showSlider(PlatformPanel* panel, const char* control, float value) {
    panel->setControlValue(control, value);
}

void AgedPhotoEffect::showColor(PlatformPanel* panel, const char* control, SxRgbaBytes colour) {
    panel->setControlColor(control, TgChipColorFromBytes(colour));
}

PlatformPanel* AgedPhotoEffect::loadEffectView3() {
    PlatformPanel* panel = view();
    if (!panel)
        return nullptr;
    panel->setImageList("borderList", kBorderListName);
    showColor(panel, "paperColorChip", paperColor);
    showImageMarks(panel);
    return panel->subPanel("effectView3");
}

void AgedPhotoEffect::showImageMarks(PlatformPanel* panel) const {
    panel->setImageListMark("backgroundList", backGroundFileName
                                                  ? std::vector<std::string>{*backGroundFileName}
                                                  : std::vector<std::string>{"0a-none.png", "a-none.png"});
    panel->setImageListMark("borderList", borderFileName ? std::vector<std::string>{*borderFileName}
                                                         : std::vector<std::string>{"a-none.png"});
}

float PresetRecordReader::floatAt(size_t line, float fallback) const {
    return has(line) ? TgReadLeadingFloat(lines_[line]) : fallback;
}

int PresetRecordReader::intAt(size_t line, int fallback) const {
    return has(line) ? TgReadLeadingInt(lines_[line]) : fallback;
}

SxRgbaBytes PresetRecordReader::colorAt(size_t firstLine, SxRgbaBytes fallback) const {
    auto channel = [this](size_t line, uint8_t fallbackByte) -> uint8_t {
        // Low 8 bits: 256 stores 0, -1 stores 255.
        return has(line) ? uint8_t(unsigned(TgReadLeadingInt(lines_[line])) & 0xFFu) : fallbackByte;
    };
    SxRgbaBytes colour;
    colour.red = channel(firstLine, fallback.red);
    colour.green = channel(firstLine + 1, fallback.green);
    colour.blue = channel(firstLine + 2, fallback.blue);
    colour.alpha = channel(firstLine + 3, fallback.alpha);
    return colour;
}

std::optional<std::string> PresetRecordReader::nameAt(size_t line,
                                                      std::optional<std::string> fallback) const {
    return has(line) ? std::optional<std::string>(lines_[line]) : fallback;
}

std::string TgJoinRecordLines(const std::vector<std::string>& lines) {
    std::string text;
    for (size_t i = 0; i < lines.size(); ++i) {
        if (i)
            text += '\n';
        text += lines[i];
    }
    return text;
}

void TgAppendColorLines(std::vector<std::string>& lines, SxRgbaBytes colour) {
    for (const int channel : {colour.red, colour.green, colour.blue, colour.alpha})
        lines.push_back(std::to_string(channel));
}

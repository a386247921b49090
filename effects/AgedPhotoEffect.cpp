#include "AgedPhotoEffect.h"

#include "BundleImages.h"
#include "Log.h"
#include "NumberText.h"
#include "SxSharedGrain.h"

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

AgedPhotoEffect::AgedPhotoEffect(EffectKind kind, std::string panelResource)
    : GenericEffectController(std::move(panelResource)), kind_(kind) {
    resetData();
}

void AgedPhotoEffect::resetData() {
    settings = DefaultSettings(kind_);
    renderCache.Clear(); // the new images may reuse the old ones' addresses
    borderImage.reset();
    backgroundImage = TgLoadBundleImage(kOverlaysFolder, kDefaultBackgroundName);
}

void AgedPhotoEffect::applySettings(const AgedPhotoSettings& newSettings) {
    settings = newSettings;
    findImagesAgain();
}

void AgedPhotoEffect::RenderEffect(SxImageRgbaBytes* image, SxImageRgbaBytes*, float docScale,
                                   const SxEllipse&, int piece, int totalPieces, bool isHiRes,
                                   SxSize origImageSize) {
    // A full-size render would only push the preview's entries out and hold
    // full-size buffers after the export.
    SxAgedPhotoRender(image, renderLook(), SxSharedGrainImage(), docScale, piece, totalPieces, origImageSize,
                      isHiRes ? nullptr : &renderCache);
}

void AgedPhotoEffect::DeleteCachedData() {
    renderCache.Clear();
}

void AgedPhotoEffect::PhotoChanged(const SxPoint&, const SxPoint& previewSize) {
    renderCache.Clear();
    CreateGrainImage(SxSize{double(previewSize.x), double(previewSize.y)});
}

void AgedPhotoEffect::PrepareForHiRes(SxSize size) {
    CreateGrainImage(size);
}
void AgedPhotoEffect::EndPrepareFoHiRes(SxSize size) {
    CreateGrainImage(size);
}
void AgedPhotoEffect::CreateGrainImage(SxSize size) {
    SxCreateSharedGrainImage(size);
}

SxAgedPhotoLook AgedPhotoEffect::renderLook() const {
    SxAgedPhotoLook look;
    look.ageColor = settings.ageColor;
    look.strength = settings.strength;
    look.imageFade = settings.imageFade;
    look.imageFadeOut = settings.imageFadeOut;
    look.textureStrength = settings.textureStrength;
    look.mergeStyle = settings.mergeStyle;
    look.background = backgroundImage.get();
    look.border = borderImage.get();
    look.paper = paperRecolour();
    return look;
}

std::string AgedPhotoEffect::getEffectPresetForSave() {
    return WritePresetRecord(settings, kind_);
}

void AgedPhotoEffect::loadEffectPresetData(const std::vector<std::string>& lines) {
    if (lines.empty()) {
        resetData();
    } else {
        settings = ReadPresetRecord(lines, kind_, settings);
        if (TgLogEnabled(TgLogLevel::Debug))
            TgLogDebug(getEffectName() + " record names the background \"" +
                       settings.backGroundFileName.value_or("") + "\"");
        findImagesAgain();
    }
    setActiveEffect();
    handleOK();
}

void AgedPhotoEffect::controlChanged(const std::string& control, const PlatformControlValue& value) {
    const EffectParameter* p = FindParameterForControl(kind_, control);
    if (!p || p->type == ParameterType::ImageName)
        return;
    SetFromControl(*p, settings, value);
    render();
}

void AgedPhotoEffect::panelAction(const std::string& action, const PlatformControlValue&) {
    if (action == "ResetEffect") {
        resetData();
        loadEffectView();
    } else if (action == "okButton") {
        handleOK();
    } else if (action == "cancelButton") {
        handleCancel();
    }
}

void AgedPhotoEffect::imageSelected(const std::string& listName, const std::string& title) {
    renderCache.Clear(); // the new image may reuse the old one's address
    if (listName == kBackgroundListName) {
        settings.backGroundFileName = title;
        backgroundImage.reset();
        if (isNoBackground(title))
            settings.backGroundFileName.reset();
        else
            backgroundImage = TgLoadBundleImage(kOverlaysFolder, title);
    } else {
        settings.borderFileName = title;
        borderImage.reset();
        if (isNoBorder(title))
            settings.borderFileName.reset();
        else
            borderImage = TgLoadBundleImage(kOldBordersFolder, title);
    }
    handleOK();
}

void AgedPhotoEffect::findImagesAgain() {
    renderCache.Clear(); // the new images may reuse the old ones' addresses
    backgroundImage.reset();
    borderImage.reset();
    const std::string name = settings.backGroundFileName.value_or("");
    backgroundImage = TgLoadBundleImage(kOverlaysFolder, name);
    if (!backgroundImage)
        backgroundImage = TgLoadBundleImage(kBackgroundsFolder, name);
    if (!backgroundImage) {
        borderImage = TgLoadBundleImage(kOldBordersFolder, name);
        if (borderImage) {
            settings.borderFileName = name;
            settings.backGroundFileName.reset();
        }
    }
    if (settings.borderFileName && !borderImage)
        borderImage = TgLoadBundleImage(kOldBordersFolder, *settings.borderFileName);
}

void AgedPhotoEffect::showControls(PlatformPanel* panel, int pane) const {
    for (const EffectParameter& p : EffectParameters()) {
        if (!p.hasControl(kind_) || p.controlPane[int(kind_)] != pane || p.type == ParameterType::ImageName)
            continue;
        const PlatformControlValue value = ControlValueOf(p, settings);
        if (p.type == ParameterType::Colour)
            panel->setControlColor(p.control, value);
        else
            panel->setControlValue(p.control, value.number);
    }
}

PlatformPanel* AgedPhotoEffect::loadEffectView() {
    PlatformPanel* panel = view();
    if (!panel)
        return nullptr;
    showControls(panel, 1);
    PlatformServices::current().setColorPanelContinuous(false);
    showImageMarks(panel);
    return panel;
}

PlatformPanel* AgedPhotoEffect::loadEffectView2() {
    PlatformPanel* panel = view();
    if (!panel)
        return nullptr;
    panel->setImageList("backgroundList", kBackgroundListName);
    showControls(panel, 2);
    showImageMarks(panel);
    return panel->subPanel("effectView2");
}

PlatformPanel* AgedPhotoEffect::loadEffectView3() {
    PlatformPanel* panel = view();
    if (!panel)
        return nullptr;
    panel->setImageList("borderList", kBorderListName);
    showControls(panel, 3);
    showImageMarks(panel);
    return panel->subPanel("effectView3");
}

void AgedPhotoEffect::showImageMarks(PlatformPanel* panel) const {
    panel->setImageListMark("backgroundList", settings.backGroundFileName
                                                  ? std::vector<std::string>{*settings.backGroundFileName}
                                                  : std::vector<std::string>{"0a-none.png", "a-none.png"});
    panel->setImageListMark("borderList", settings.borderFileName
                                              ? std::vector<std::string>{*settings.borderFileName}
                                              : std::vector<std::string>{"a-none.png"});
}

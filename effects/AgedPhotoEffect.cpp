// SPDX-License-Identifier: GPL-3.0-or-later
#include "AgedPhotoEffect.h"

#include "BundleImages.h"
#include "Log.h"
#include "NumberText.h"
#include "SxFiles.h"
#include "SxGrainMap.h"

#include <system_error>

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

// The effect is complete before a panel exists: resetData fills the settings for this kind and
// loads the textures, so it can render straight after construction. kind_ has to be set first,
// since DefaultSettings reads it.
AgedPhotoEffect::AgedPhotoEffect(EffectKind kind, std::string panelResource)
    : GenericEffectController(std::move(panelResource)), kind_(kind) {
    resetData();
}

// Touches settings and textures only. Whoever calls it while a panel is open must refresh the
// panel and render, as the ResetEffect action does.
void AgedPhotoEffect::resetData() {
    settings = DefaultSettings(kind_);
    loadBorder("");
    backgroundImage = TgLoadBundleImage(kOverlaysFolder, kDefaultBackgroundName);
}

// The settings kept may differ from newSettings afterwards: findImagesAgain can replace an older
// background name or move a name from the background to the border.
void AgedPhotoEffect::applySettings(const AgedPhotoSettings& newSettings) {
    settings = newSettings;
    findImagesAgain();
}

void AgedPhotoEffect::restoreSettings(const AgedPhotoSettings& newSettings) {
    // A slider's step keeps the loaded textures, and with them the render
    // cache's entries.
    if (newSettings.backGroundFileName == settings.backGroundFileName &&
        newSettings.borderFileName == settings.borderFileName)
        settings = newSettings;
    else
        applySettings(newSettings);
    refreshPanels();
}

void AgedPhotoEffect::RenderEffect(sx::ImageRgbaBytes* image, sx::ImageRgbaBytes*, float docScale,
                                   const sx::Ellipse&, int piece, int totalPieces, bool isHiRes,
                                   sx::Size origImageSize) {
    // A picture taller than wide takes the border's portrait form; a piece
    // goes by the whole picture's shape.
    const bool portrait = totalPieces > 1 ? origImageSize.height > origImageSize.width
                                          : image && image->height > image->width;
    if (isHiRes) {
        // Its own context: the full-size grain map and buffers go with it,
        // and the preview's entries stay as they are.
        sx::AgedPhotoContext exportContext(sx::AgedPhotoContext::Purpose::Export);
        // get() waits for a map still being made and rethrows what its making threw, which is why
        // the call sits inside the try.
        if (fullSizeGrain_.valid()) {
            try {
                exportContext.AdoptGrainMap(fullSizeGrain_.get());
            } catch (const std::bad_alloc&) {
                // made again below, where running out of memory is reported
            }
        }
        exportContext.SetStripesDone(fullRenderStripesDone_);
        exportContext.Render(image, renderLook(portrait), docScale, piece, totalPieces, origImageSize);
        return;
    }
    // This context is a member and outlives the call, so what it has cached serves the next
    // preview until DeleteCachedData clears it.
    previewContext.Render(image, renderLook(portrait), docScale, piece, totalPieces, origImageSize);
}

// Starts the grain map of a coming export on another thread; RenderEffect collects it through
// fullSizeGrain_. Sizes of zero or less start nothing.
void AgedPhotoEffect::prepareFullSizeGrain(int width, int height) {
    if (width <= 0 || height <= 0)
        return;
    // std::async would start the new task before the assignment lets go of the old future, so
    // without this wait two full-size maps could be in the making at once.
    if (fullSizeGrain_.valid())
        fullSizeGrain_.wait(); // one map at a time
    try {
        // The async policy is named because the default one may put the work off until get(),
        // which would gain nothing. The sizes are captured by value, so the thread does not touch
        // this object.
        fullSizeGrain_ =
            std::async(std::launch::async, [width, height] { return sx::MakeGrainMap(width, height); });
    } catch (const std::system_error&) {
        // no thread to spare: the render makes the map itself
    }
}

void AgedPhotoEffect::DeleteCachedData() {
    previewContext.Clear();
}

void AgedPhotoEffect::PhotoChanged(const sx::Point&, const sx::Point& previewSize) {
    // The size is cut to whole pixels, not rounded: 799.6 becomes 799.
    previewContext.GrainMap(int(previewSize.x), int(previewSize.y));
}

// The look borrows the textures through get(), so it must be used before either one is reset or
// loaded again. RenderEffect builds a fresh look for each call.
sx::AgedPhotoLook AgedPhotoEffect::renderLook(bool portrait) const {
    // A border without a portrait form falls back to its ordinary image, also for a tall picture.
    const sx::Texture& border = portrait && borderPortraitImage ? borderPortraitImage : borderImage;
    sx::AgedPhotoLook look;
    look.ageColor = settings.ageColor;
    look.strength = settings.strength;
    look.imageFade = settings.imageFade;
    look.imageFadeOut = settings.imageFadeOut;
    look.textureStrength = settings.textureStrength;
    look.mergeStyle = settings.mergeStyle;
    look.background = backgroundImage.get();
    look.border = border.get();
    // The generation goes along with the pointer because an address alone can't tell a new image
    // from a freed one whose memory it took over.
    look.backgroundGeneration = backgroundImage.generation();
    look.borderGeneration = border.generation();
    look.paper = paperRecolour();
    return look;
}

std::string AgedPhotoEffect::getEffectPresetForSave() {
    return WritePresetRecord(settings, kind_);
}

// An empty record means the defaults. Either way the effect then becomes the active one and the
// change is confirmed through handleOK.
void AgedPhotoEffect::loadEffectPresetData(const std::vector<std::string>& lines) {
    if (lines.empty()) {
        resetData();
    } else {
        settings = ReadPresetRecord(lines, kind_, settings);
        // Asked first, so that the message is not put together when debug logging is off.
        if (TgLogEnabled(TgLogLevel::Debug))
            TgLogDebug(getEffectName() + " record names the background \"" +
                       settings.backGroundFileName.value_or("") + "\"");
        findImagesAgain();
    }
    setActiveEffect();
    handleOK();
}

// Image names are left to imageSelected, which also loads the texture; a control that this kind
// doesn't have is ignored.
void AgedPhotoEffect::controlChanged(const std::string& control, const PlatformControlValue& value) {
    const EffectParameter* p = FindParameterForControl(kind_, control);
    if (!p || p->type == ParameterType::ImageName)
        return;
    SetFromControl(*p, settings, value);
    handleEdit(p->label, p->type == ParameterType::Fraction ? control : std::string());
    render();
}

void AgedPhotoEffect::panelAction(const std::string& action, const PlatformControlValue&) {
    if (action == "ResetEffect") {
        // openedSettings_ is left alone, so Cancel can still bring back what Reset threw away.
        resetData();
        refreshPanels();
        handleEdit("Reset", {});
        render();
    } else if (action == "okButton") {
        // From here on Cancel returns to these settings, not to those the panel was opened with.
        openedSettings_ = settings;
        handleOK();
    } else if (action == "cancelButton") {
        // The comparison spares loading the textures again when nothing was changed. With no
        // settings noted yet, Cancel leaves the current ones in place.
        if (openedSettings_ && !(*openedSettings_ == settings))
            applySettings(*openedSettings_);
        refreshPanels();
        handleEdit("Cancel", {});
        handleCancel();
        render();
    }
}

void AgedPhotoEffect::panelOpened() {
    openedSettings_ = settings;
}

void AgedPhotoEffect::refreshPanels() {
    PlatformPanel* panel = view();
    if (!panel)
        return;
    for (int pane = 1; pane <= 3; ++pane)
        showControls(panel, pane);
    showImageMarks(panel);
}

// Any list other than the background one counts as the border list. A "none" entry is stored as no
// name at all: choosing "a-none.png" as border empties borderFileName and drops both border
// textures.
void AgedPhotoEffect::imageSelected(const std::string& listName, const std::string& title) {
    if (listName == kBackgroundListName) {
        settings.backGroundFileName = title;
        backgroundImage.reset();
        if (isNoBackground(title))
            settings.backGroundFileName.reset();
        else
            backgroundImage = TgLoadBundleImage(kOverlaysFolder, title);
    } else {
        settings.borderFileName = title;
        if (isNoBorder(title))
            settings.borderFileName.reset();
        loadBorder(settings.borderFileName.value_or(""));
    }
    const EffectParameter* p =
        FindParameter(kind_, listName == kBackgroundListName ? "backGroundFileName" : "borderFileName");
    handleEdit(p ? p->label : listName, {});
    handleOK();
}

// Both forms are dropped before loading, so a name that isn't found leaves no border instead of
// the previous one. The portrait form is looked for only once the ordinary one has loaded.
void AgedPhotoEffect::loadBorder(const std::string& name) {
    borderImage.reset();
    borderPortraitImage.reset();
    if (name.empty())
        return;
    borderImage = TgLoadBundleImage(kOldBordersFolder, name);
    if (borderImage)
        borderPortraitImage = TgLoadBundleImage(kOldBordersFolder, TgPortraitFormName(name));
}

// Loads the textures that the settings name. The background name is tried among the overlays, then
// the backgrounds, then the old borders. A name found nowhere stays in the settings without a
// texture.
void AgedPhotoEffect::findImagesAgain() {
    backgroundImage.reset();
    // Needed for the last step below, which takes a loaded border as one found in this call; a
    // leftover would keep the named border from loading.
    loadBorder("");
    std::string name = settings.backGroundFileName.value_or("");
    // A record may name a texture by its older file name; from here on it
    // goes by the name the list shows.
    if (const std::string current = TgFindBundleName(kOverlaysFolder, name);
        !current.empty() && current != name && sx::PathExtension(name) == "png") {
        name = current;
        settings.backGroundFileName = current;
    }
    backgroundImage = TgLoadBundleImage(kOverlaysFolder, name);
    if (!backgroundImage)
        backgroundImage = TgLoadBundleImage(kBackgroundsFolder, name);
    if (!backgroundImage) {
        // The background name may really be a border's. If so it moves to borderFileName,
        // replacing any name there, and the background is left empty.
        loadBorder(name);
        if (borderImage) {
            settings.borderFileName = name;
            settings.backGroundFileName.reset();
        }
    }
    // Skipped when the step above has already loaded the border under its new name.
    if (settings.borderFileName && !borderImage)
        loadBorder(*settings.borderFileName);
}

void AgedPhotoEffect::showControls(PlatformPanel* panel, int pane) const {
    for (const EffectParameter& p : EffectParameters()) {
        // The pane is looked up by kind, since the same parameter may sit on different panes in
        // the two effects. Image names are shown by showImageMarks instead.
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
    // The first name is the panel's control, the second the list shown in it; imageSelected tells
    // the lists apart by the second.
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
    // With no background set, both "none" names are marked, because the list may hold either.
    panel->setImageListMark("backgroundList", settings.backGroundFileName
                                                  ? std::vector<std::string>{*settings.backGroundFileName}
                                                  : std::vector<std::string>{"0a-none.png", "a-none.png"});
    panel->setImageListMark("borderList", settings.borderFileName
                                              ? std::vector<std::string>{*settings.borderFileName}
                                              : std::vector<std::string>{"a-none.png"});
}

// What Tintaglow and Antique share: the parameter set both effects edit,
// their background and border images, the panel handlers, the image-list
// callback and the parts of the preset record both write alike. Each effect
// adds its defaults, its record layout and the way its render recolours the
// paper.
//
// Parameters are floats stored exactly as a slider reports them (no scaling
// or clamping); a file name is a bare name inside a bundle image folder, or
// none. An image is set only from its name; a name may be set while its
// image is null (missing or undecodable file): the render then goes without.
#pragma once

#include "GenericEffectController.h"
#include "GenericImageListProtocol.h"
#include "SxAgedPhoto.h"
#include "SxAgedPhotoContext.h"
#include "SxImage.h"
#include "SxTexture.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

class AgedPhotoEffect : public GenericEffectController, public GenericImageListProtocol {
  public:
    // The fields the panels and records change, in record order.
    SxRgbaBytes ageColor{};
    SxRgbaBytes paperColorUnused{}; // carried in presets only
    SxRgbaBytes paperColor{};       // carried and shown, no influence on the render
    float paperStrength = 0;        // carried in presets only
    float textureStrength = 0;
    float strength = 0;
    float imageFadeOut = 0;
    float outlineStrength = 0; // carried in presets only
    float imageFade = 0;
    int mergeStyle = 0; // 0: photo over paper; other: half opacity, then multiplied in
    std::optional<std::string> backGroundFileName;
    SxTexture backgroundImage;
    std::optional<std::string> borderFileName;
    SxTexture borderImage;

    // Every parameter back to its default and the default background loaded;
    // neither refreshes the panels nor asks for a render.
    virtual void resetData() = 0;

    // Render side: the shared old-photograph pipeline with this effect's
    // paper recolouring. Preview renders (not isHiRes) run on
    // previewContext, which keeps the preview's grain map and what a slider
    // step leaves unchanged; a full-resolution render makes its own context
    // and keeps nothing, so it may run on another thread beside previews.
    void RenderEffect(SxImageRgbaBytes* image, SxImageRgbaBytes* origImage, float docScale,
                      const SxEllipse& ellipse, int piece, int totalPieces, bool isHiRes,
                      SxSize origImageSize) override;
    // Makes the preview's grain map now rather than in the first render.
    void PhotoChanged(const SxPoint& photoSize, const SxPoint& previewSize) override;
    void DeleteCachedData() override; // frees previewContext's memory

    // What a render reads from the current parameters.
    SxAgedPhotoLook renderLook() const;

    // Panel actions, each taking the control's value. Sliders and colour
    // chips store the value and ask for a render at once.
    void strengthSliderChangedValue(float value);
    void imageFadeOutSliderChangedValue(float value);
    void imageFadeSliderChangedValue(float value);
    void textureStrengthSliderChanged(float value);
    void paperAgeStrengthSliderChanged(float value); // sets paperStrength
    virtual void mergeStyleSegmentChanged(int selectedSegment);
    void outlineStrengthSliderChangedValue(float value); // does nothing
    void overlayStyleChanged();                          // does nothing
    void colorChipPressed(const PlatformControlValue& chipColour);
    void paperColorChipPressed(const PlatformControlValue& chipColour);
    void ResetEffect();  // resetData, then refresh the main panel; no render
    void okButton();     // handleOK
    void cancelButton(); // handleCancel

    // Dispatches a panel's action by name to the handlers above.
    void panelAction(const std::string& action, const PlatformControlValue& value) override;

    // A background or border choice: the name and image change (a "none"
    // entry clears both), then a deferred re-render.
    void imageSelected(const std::string& listName, const std::string& title) override;

    // The third pane, the same for both effects: the border list, the paper
    // colour chip and the marks on the chosen background and border.
    PlatformPanel* loadEffectView3() override;

    // Knows the textures by content generation: replacing or editing them
    // needs no call here.
    SxAgedPhotoContext previewContext{SxAgedPhotoContext::Purpose::Preview};

  protected:
    explicit AgedPhotoEffect(std::string panelResource);

    // Sets every shared field to its default, with the given values for the
    // three that differ between the effects, and loads the default
    // background; drops the border.
    void resetSharedData(SxRgbaBytes defaultAgeColor, float defaultImageFade, int defaultMergeStyle);

    // Record lines 0-19, common to both effects.
    void appendSharedRecordLines(std::vector<std::string>& lines) const;

    // Finds the background and border again from their names: the
    // background in Overlays, then Backgrounds; a name found in neither but
    // in OldBorders is a border's (it becomes the border's name and the
    // background has none); then the border by its own name.
    void findImagesAgain();

    // How the textured paper is recoloured: the one stage the effects differ in.
    virtual SxPaperRecolour paperRecolour() const = 0;

    // Hook after a background or border choice (Antique uses it).
    virtual void imageChoiceMade() {}

    // Refresh helpers for the panels.
    static void showSlider(PlatformPanel* panel, const char* control, float value);
    static void showColor(PlatformPanel* panel, const char* control, SxRgbaBytes colour);
    // Marks the background and border in use in their lists (the "none"
    // entry when there is none); changes no parameter.
    void showImageMarks(PlatformPanel* panel) const;
};

// The default background texture of both effects.
inline constexpr const char* kDefaultBackgroundName = "grunge-02.png";

// A preset record's lines, read strictly: a number is the longest leading
// decimal part of its line (0 when none), a line beyond the end gives the
// caller's default, and nothing reads past the end.
class PresetRecordReader {
  public:
    explicit PresetRecordReader(const std::vector<std::string>& lines) : lines_(lines) {}

    size_t size() const { return lines_.size(); }
    bool has(size_t line) const { return line < lines_.size(); }
    float floatAt(size_t line, float fallback) const;
    int intAt(size_t line, int fallback) const;
    // Four lines red, green, blue, alpha; each the low 8 bits of an integer.
    SxRgbaBytes colorAt(size_t firstLine, SxRgbaBytes fallback) const;
    std::optional<std::string> nameAt(size_t line, std::optional<std::string> fallback) const;

  private:
    const std::vector<std::string>& lines_;
};

// Writing: one value per line, joined with single line feeds, none after the last.
std::string TgJoinRecordLines(const std::vector<std::string>& lines);
void TgAppendColorLines(std::vector<std::string>& lines, SxRgbaBytes colour); // red, green, blue, alpha

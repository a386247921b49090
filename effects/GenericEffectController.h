// The base of every effect controller: what the application knows of an
// effect. An effect owns its parameters and its background and border
// images, renders into the buffer it is handed (keeping no pointer to it),
// supplies its three parameter panels and keeps its presets. It talks back
// to the application only through its delegate, which it does not own and
// which may be absent: every request checks it and otherwise does nothing.
//
// Every operation is virtual; the base versions do nothing, return nothing
// or forward to the delegate as noted. All calls come from the main thread.
#pragma once

#include "GenericEffectViewProtocol.h"
#include "PlatformServices.h"
#include "SxGeometry.h"

#include <string>
#include <vector>

class SxImageRgbaBytes;
struct SxEllipse;

class GenericEffectController : public PlatformPanelOwner {
public:
    // panelResource: the name of the effect's panel resource ("Tintaglow").
    explicit GenericEffectController(std::string panelResource);
    GenericEffectController(const GenericEffectController&) = delete;
    GenericEffectController& operator=(const GenericEffectController&) = delete;

    virtual void setDelegate(GenericEffectViewProtocol* delegate);
    virtual GenericEffectViewProtocol* delegate() const;

    // Render side. image is rendered in place and keeps its size; piece and
    // totalPieces: 1 of 1 for a whole picture, otherwise quadrant piece
    // (1..4) of a picture of origImageSize.
    virtual void RenderEffect(SxImageRgbaBytes* image, SxImageRgbaBytes* origImage, float docScale,
                              const SxEllipse& ellipse, int piece, int totalPieces, bool isHiRes,
                              SxSize origImageSize);
    // After the full-resolution render, with the preview's size.
    virtual void EndPrepareFoHiRes(SxSize size);
    // Before the full-resolution render, with the photograph's size.
    virtual void PrepareForHiRes(SxSize size);
    // Drop whatever can be rebuilt; sent when another effect becomes current.
    virtual void DeleteCachedData();
    // A new photograph: its size and that of the preview copy.
    virtual void PhotoChanged(const SxPoint& photoSize, const SxPoint& previewSize);

    // The current parameters as a preset record; the base gives "Base Data".
    virtual std::string getEffectPresetForSave();
    // Requests to the application (each only when a delegate is set).
    virtual void handleCancel(); // cancelControls
    virtual void handleOK();     // closeControls: re-render 0.125 s later
    virtual void render();       // renderControls: re-render now

    // Preset storage, one implementation for every effect (PresetStorage.cpp).
    virtual void deleteEffectPreset(const std::string& name);
    virtual void saveEffectPreset(const std::string& name);
    // Sets the parameters from a record's lines, or resets them when there
    // are none; then makes the effect current and asks for a deferred
    // re-render. The base ignores the lines.
    virtual void loadEffectPresetData(const std::vector<std::string>& lines);
    virtual void loadEffectPreset(const std::string& name);
    virtual void setActiveEffect(); // setActiveEffect of the delegate
    // Path of the preset's thumbnail picture; empty when there is none.
    virtual std::string loadThumbImage(const std::string& name);
    // The delegate's rendered image (which the application does not offer).
    virtual SxImageRgbaBytes* getSmallImage();
    // Path of the picture on the effect's tile in the preset browser; empty
    // when there is none (the base has none).
    virtual std::string getPresetPreviewImage();
    virtual std::vector<std::string> listEffectPresets();
    virtual std::string getBaseFolder();
    virtual void duplicatePresets();

    // Parameter panels, refreshed from the parameters; null where the
    // platform has no panels (and always in the base).
    virtual PlatformPanel* loadEffectView3();
    virtual PlatformPanel* loadEffectView2();
    virtual PlatformPanel* loadEffectView();
    virtual void randomizeEffect(); // render

    ~GenericEffectController() override;

    // Names the effect's preset folder; "Tintaglow", "Antique Photo".
    virtual std::string getEffectName() = 0;

    // The main panel, created from the panel resource on first use; null
    // where the platform has no panels.
    PlatformPanel* view();
    const std::string& panelResource() const { return panelResource_; }

private:
    GenericEffectViewProtocol* delegate_ = nullptr;
    std::string panelResource_;
    PlatformPanel* view_ = nullptr; // kept by the platform
    bool viewLoaded_ = false;
};

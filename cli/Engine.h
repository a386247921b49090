// SPDX-License-Identifier: GPL-3.0-or-later
// The desktop application's engine without a window: the application
// controller driven by the headless platform and host. A photograph goes
// the desktop's road - loadImage, the deferred preparation run through the
// headless clock, then the preview render or RenderHiResEffect - so what
// comes out is what the desktop shows and exports.
//
// One engine per process, on its main thread: the controller keeps
// process-wide state (the current platform). The render itself keeps none:
// each full-size render owns its grain map and buffers. Failures come back
// as false / null with a reason for the user; nothing throws.
#pragma once

#include "AgedPhotoEffect.h"
#include "HeadlessApplicationHost.h"
#include "HeadlessPlatform.h"
#include "AgedPhotoParameters.h"
#include "ApplicationController.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

enum class TgRenderMode {
    Full,    // the export's full-resolution render
    Preview, // the preview as the desktop shows it: fitted into 800 x 600, sharpened
};

class TgEngine {
  public:
    // Makes the platform current and creates the controller, which installs
    // the shipped presets into the user's preset folders when needed.
    TgEngine();
    ~TgEngine();
    TgEngine(const TgEngine&) = delete;
    TgEngine& operator=(const TgEngine&) = delete;

    ApplicationController& app() { return *app_; }
    AgedPhotoEffect& effect(EffectKind kind);

    // Makes kind's effect the current one, as picking it in the desktop does.
    void makeCurrent(EffectKind kind);

    // Loads the photograph and runs the deferred preparation (and, for a
    // preview, the first preview render). decoded, when given, is told the
    // photograph's pixel count once it is decoded, before any render memory
    // is taken; it may stop there by answering false with a reason. False
    // with a reason when the photograph cannot be opened or was stopped.
    bool loadPhoto(const std::string& path, TgRenderMode mode, std::string* reason,
                   const std::function<bool(uint64_t pixels, std::string* reason)>& decoded = {});
    // The same for a photograph decoded by the caller (from standard input,
    // or reduced first); name stands for its path.
    bool loadDecodedPhoto(std::unique_ptr<sx::ImageRgbaBytes> photo, const std::string& name, TgRenderMode mode,
                          std::string* reason, sx::PhotoMetadata metadata = {});

    // Starts preparing a full-resolution render of that size with the
    // current effect (its grain map, on another thread), e.g. while the
    // photograph decodes. Only speeds the render up: a render of another
    // size prepares itself.
    void prepareFullRender(int width, int height);

    // The render of the loaded photograph with the current effect: the
    // preview being shown, or a new full-resolution render. The full-size
    // render is made in the loaded photograph's own buffer, so it is had
    // once per loadPhoto. Null with a reason when there is none (e.g. not
    // enough memory).
    //
    // stripesDone, for a full-size render: told of each run of rows as soon
    // as it is final (it may not be told at all, e.g. for a render in pieces).
    std::unique_ptr<sx::ImageRgbaBytes> render(TgRenderMode mode, std::string* reason,
                                               const sx::StripesDone& stripesDone = {});
    // The photograph a full-size render will be made in (and returned as):
    // its pixels change while it renders. Null when none is loaded.
    const sx::ImageRgbaBytes* fullRenderBuffer() const;

  private:
    // The deferred preparation (and for a preview its first render) of the photograph just taken in.
    bool prepare(TgRenderMode mode, std::string* reason);

    HeadlessPlatform platform_;
    HeadlessApplicationHost host_;
    std::unique_ptr<ApplicationController> app_;
};

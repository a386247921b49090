// SPDX-License-Identifier: GPL-3.0-or-later
// Preset thumbnails decoded off the UI thread for the preset browser.
//
// load(button, nameOrPath) shows the picture on the button when it is ready:
// an absolute path is decoded on the loader's own thread, within the
// thumbnail pixel limit (TgDecodePresetThumbnail), so neither a slow disk
// nor a hostile file beside a preset can stall the window; any other name
// is a named or resource image (TgLoadDisplayImage), set at once. A picture
// that does not decode leaves the button without one.
//
// forgetPending() drops every picture not yet delivered (the browser calls
// it when it replaces its tiles); a button deleted meanwhile is skipped. The
// loader waits for its thread's work before it is destroyed. Main thread only.
#pragma once

#include <QObject>
#include <QThreadPool>

#include <atomic>
#include <memory>
#include <string>

class PresetBrowserButton;

class ThumbnailLoader : public QObject {
    Q_OBJECT

  public:
    explicit ThumbnailLoader(QObject* parent = nullptr);
    ~ThumbnailLoader() override;

    void load(PresetBrowserButton* button, const std::string& nameOrPath);
    void forgetPending();
    // Blocks until every queued decode has finished and its picture is on
    // its button (for tests and orderly shutdown).
    void waitForPending();

  private:
    QThreadPool pool_;
    // Bumped by forgetPending; a decode started under an older generation is
    // not delivered. Shared with the decoding jobs, which may outlive a call.
    std::shared_ptr<std::atomic<unsigned>> generation_;
};

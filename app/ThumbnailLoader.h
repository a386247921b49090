// SPDX-License-Identifier: GPL-3.0-or-later
// Pictures for the preset browser's tiles, made off the UI thread: stored
// thumbnails decoded, and presets rendered on the open photograph.
//
// load(button, nameOrPath) shows a stored picture on the button when it is
// ready: an absolute path is decoded on the loader's threads, within the
// thumbnail pixel limit (TgDecodePresetThumbnail), so neither a slow disk nor
// a hostile file beside a preset can stall the window; any other name is a
// named or resource image (TgLoadDisplayImage), set at once. A picture that
// does not decode leaves the button as it is.
//
// make(button, produce, rank) runs produce on the loader's threads and shows
// its picture. A button keeps the picture of the highest rank it was given:
// a preset rendered on the photo (rank 1) is never covered by its stored
// picture (rank 0) arriving late. Requests made since the last
// forgetPending run before older ones, and among them in the order asked
// (the grid's first tiles, which show first, first).
//
// forgetPending() drops every picture not yet delivered (the browser calls
// it when it replaces its tiles or the photo changes); a button deleted
// meanwhile is skipped. The loader waits for its threads' work before it is
// destroyed. Main thread only.
#pragma once

#include "SxImage.h"

#include <QObject>
#include <QThreadPool>

#include <atomic>
#include <functional>
#include <memory>
#include <string>

class PresetBrowserButton;

class ThumbnailLoader : public QObject {
    Q_OBJECT

  public:
    static constexpr int kStoredRank = 0;
    static constexpr int kOnPhotoRank = 1;

    explicit ThumbnailLoader(QObject* parent = nullptr);
    ~ThumbnailLoader() override;

    void load(PresetBrowserButton* button, const std::string& nameOrPath);
    void make(PresetBrowserButton* button, std::function<std::unique_ptr<sx::ImageRgbaBytes>()> produce, int rank);
    void forgetPending();
    // Blocks until every queued picture is made and on its button (for tests
    // and orderly shutdown).
    void waitForPending();
    // The rank of the picture a button shows; -1 for none from the loader.
    static int rankOf(const PresetBrowserButton* button);

  private:
    QThreadPool pool_;
    // Bumped by forgetPending; a picture started under an older generation is
    // not delivered. Shared with the jobs, which may outlive a call.
    std::shared_ptr<std::atomic<unsigned>> generation_;
    // Priority of the next request: counts down within a batch, and every
    // forgetPending starts a batch above all earlier ones.
    int batchPriority_ = 0;
    int nextPriority_ = 0;
};

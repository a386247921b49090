// SPDX-License-Identifier: GPL-3.0-or-later
// The main window's image area: shows the image it is given, scaled to fit
// and centred, and takes a photograph file dropped onto it.
//
// The view never reads the document; its owner gives it images with
// setImage(). A drop is handed to the delegate as a list of at most one path
// (the last acceptable file of the drop, or none); the delegate decides what
// to do with it. Main thread only.
#pragma once

#include <QImage>
#include <QRect>
#include <QStringList>
#include <QWidget>

#include <string>
#include <vector>

class QMimeData;

// Whoever takes the dropped photographs (the application controller).
class DocumentViewDelegate {
  public:
    virtual ~DocumentViewDelegate() = default;
    // `files` holds the one accepted path, or nothing when the drop had no
    // acceptable file.
    virtual void handleDragDropFiles(const std::vector<std::string>& files) = 0;
};

class DocumentView : public QWidget {
    Q_OBJECT

  public:
    explicit DocumentView(QWidget* parent = nullptr);

    DocumentViewDelegate* delegate() const { return delegate_; }
    void setDelegate(DocumentViewDelegate* delegate) { delegate_ = delegate; }

    const QImage& image() const { return image_; }
    // Replaces the image and redraws at once; a null image shows nothing.
    void setImage(const QImage& image);

    // MIME types a drag may offer to be let in: a list of files, or TIFF
    // image data (let in, but a drop of it yields no file).
    static QStringList acceptableDragTypes();
    // File extensions taken from a drop, compared ignoring case.
    static QStringList acceptableFileTypes();
    static bool canAcceptFileType(const QString& extension);

    // Takes the drop of `data`: tells the delegate (also when nothing was
    // accepted) and answers whether a file was accepted.
    bool performDragOperation(const QMimeData* data);

    // Where an image of `imageSize` is drawn in a view of `bounds`: its aspect
    // kept, touching two sides, centred; small images are enlarged.
    static QRect fittedImageRect(QSize imageSize, QSize bounds);

  protected:
    void paintEvent(QPaintEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

  private:
    static bool offersAcceptableType(const QMimeData* data);

    DocumentViewDelegate* delegate_ = nullptr; // not owned
    QImage image_;
};

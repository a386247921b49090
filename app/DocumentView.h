// SPDX-License-Identifier: GPL-3.0-or-later
// The main window's image area: shows the image it is given, scaled to fit
// and centred, and takes a photograph file dropped onto it. Split, it shows
// before and after: the original left of a vertical divider the user drags,
// the image right of it.
//
// Zoomed (any scale but fit), it shows the full-resolution picture of
// setPictureSize at that scale, dragged or scrolled to pan: at once the
// image scaled up, then, over it, the picture's own pixels of the part in
// sight as the owner renders them (regionWanted -> setRegion). The split
// view is drawn in fit only.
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

    // The unprocessed photograph the split view shows left of the divider;
    // it is drawn only beside an image of its size. An image that is this
    // very one (a copy of the same QImage: the Original button held) is
    // shown whole, without the divider.
    const QImage& original() const { return original_; }
    void setOriginal(const QImage& original);

    bool splitView() const { return split_; }
    void setSplitView(bool split);
    // Where the divider is, as a share of the picture's width (0 to 1,
    // clamped); kept while the view lives, whatever it shows.
    double splitPosition() const { return splitPosition_; }
    void setSplitPosition(double share);
    // Whether the picture is drawn split now, and the divider's x in the view.
    bool showsSplit() const;
    int dividerX() const;
    // How far each side of the divider its line and grip reach, in points.
    static constexpr int kDividerReach = 10;

    // The full-resolution picture's size; a new size goes back to fit.
    QSize pictureSize() const { return pictureSize_; }
    void setPictureSize(QSize size);
    // 0 is fit; else picture pixels per point (1: Actual Pixels).
    double zoom() const { return zoom_; }
    bool zoomed() const { return zoom_ > 0.0 && !pictureSize_.isEmpty() && !image_.isNull(); }
    // The scale the picture is drawn at now, fit included.
    double scale() const;
    void setZoom(double zoom);
    void zoomToFit() { setZoom(0.0); }
    void zoomToActual() { setZoom(1.0); }
    void zoomIn();
    void zoomOut();
    // Moves the picture by `delta` points (zoomed only).
    void panBy(QPoint delta);
    // The picture's centre in sight, in picture pixels.
    QPointF centre() const { return centre_; }
    // The picture's pixels in sight when zoomed, else empty.
    QRect visiblePixels() const;
    // The rendered pixels of `rect` for request `serial`: shown only while
    // that is the newest request (an older one is dropped).
    void setRegion(quint64 serial, QRect rect, const QImage& pixels);
    const QImage& region() const { return region_; }
    QRect regionRect() const { return regionRect_; }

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

    // The checkerboard behind transparent parts of the image: squares of
    // this many points, in these two greys, starting dark at the image's
    // top-left corner.
    static constexpr int kCheckerSquare = 8;
    static constexpr QRgb kCheckerLight = 0xFFCCCCCC;
    static constexpr QRgb kCheckerDark = 0xFF999999;

  signals:
    // The user dragged the divider.
    void splitPositionChanged(double share);
    // The zoomed view needs the pixels of `rect` (picture pixels), of the
    // unprocessed photograph when `original`; request `serial` supersedes
    // every earlier one.
    void regionWanted(quint64 serial, QRect rect, bool original);
    void zoomChanged(double zoom);

  protected:
    void paintEvent(QPaintEvent* event) override;
    // In the split view, pressing on the picture takes the divider there,
    // and it follows the pointer until the button is let go.
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

  private:
    static bool offersAcceptableType(const QMimeData* data);
    static QPixmap checkerboardTile();
    static void paintDivider(QPainter& painter, int x, const QRect& picture);
    void moveDividerTo(int x);
    void paintZoomed(QPainter& painter);
    // Asks for the pixels in sight (zoomed only).
    void wantRegion();

    DocumentViewDelegate* delegate_ = nullptr; // not owned
    QImage image_;
    QImage original_;
    bool split_ = false;
    double splitPosition_ = 0.5;
    bool draggingDivider_ = false;
    QSize pictureSize_;
    double zoom_ = 0.0;
    QPointF centre_;
    QImage region_;
    QRect regionRect_;
    quint64 wantedSerial_ = 0;
    bool panning_ = false;
    QPoint panFrom_;
};

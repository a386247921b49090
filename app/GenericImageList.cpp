// SPDX-License-Identifier: GPL-3.0-or-later
#include "GenericImageList.h"

#include "BundleImages.h"
#include "UserImages.h"
#include "GenericImageListProtocol.h"
#include "PlatformServices.h"
#include "SxFiles.h"
#include "SxImageResource.h"
#include "PhotoDialogs.h"
#include "QtImageBridge.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileDialog>
#include <QMenu>
#include <QMessageBox>
#include <QMimeData>
#include <QPaintEvent>
#include <QPainter>
#include <QPixmap>
#include <QScrollArea>
#include <QScrollBar>
#include <QToolButton>

#include <algorithm>
#include <memory>

namespace {

// Turns a folder's image names into a grid of checkable buttons, reports presses to a delegate,
// and adds or removes the user's own pictures. The first show calls buildViews, which makes one
// tile per name and leaves their positions to placeTiles, also used on every resize once the grid
// exists. The mark is remembered as candidate names, not as a tile, so applyMark can set it before
// any tile exists and restore it after rebuild has replaced them all. Successful additions and
// removals end in rebuild, which reads the folder again.
constexpr int kTile = GenericImageList::kTileSize;
// Room left around a thumbnail for the tile's frame.
constexpr int kThumbnailRoom = kTile - 8;

bool isListedImageName(const std::string& name) {
    // Exactly these endings, letter case as written.
    for (const char* ending : {".jpg", ".JPG", ".png", ".PNG"}) {
        const size_t length = std::char_traits<char>::length(ending);
        // The name must be longer than the ending, so a file called just ".png" is left out. For
        // "a.png" the comparison starts at position 1.
        if (name.size() > length && name.compare(name.size() - length, length, ending) == 0)
            return true;
    }
    return false;
}

// Folds only A to Z, so accented letters match only in the same case. "Paper.JPG" and "paper.jpg"
// give 0; when one name begins with the whole of the other, the shorter comes first.
int compareIgnoringCase(const std::string& a, const std::string& b) {
    const size_t n = std::min(a.size(), b.size());
    for (size_t i = 0; i < n; ++i) {
        // Unsigned, so bytes above 127 sort after the ASCII letters whether or not the platform's
        // char is signed.
        unsigned char x = (unsigned char)a[i], y = (unsigned char)b[i];
        if (x >= 'A' && x <= 'Z')
            x = (unsigned char)(x + 32);
        if (y >= 'A' && y <= 'Z')
            y = (unsigned char)(y + 32);
        if (x != y)
            return x < y ? -1 : 1;
    }
    return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

// The full file name, extension included, lives in a property because the tile's visible text and
// tooltip leave the extension out.
QString titleOf(const QToolButton* tile) {
    return tile->property("title").toString();
}

// The checked rule comes last, so a marked tile keeps its thick frame while the mouse is over it.
const char* kTileStyle = "QToolButton { background: black; color: #ddd; border: 1px solid #202020; }"
                         "QToolButton:hover { border: 1px solid #707070; }"
                         "QToolButton:checked { border: 3px solid #f0b030; }";

} // namespace

GenericImageList::GenericImageList(QWidget* parent) : QWidget(parent) {
    setAcceptDrops(true);
    chooseFiles = [](QWidget* owner) {
        return QFileDialog::getOpenFileNames(owner, tr("Add Pictures"), QString(), TgOpenPhotoNameFilter());
    };
    tellProblem = [](QWidget* owner, const QString& problem) {
        QMessageBox::warning(owner, tr("Add Pictures"), problem);
    };
    setAutoFillBackground(true);
    QPalette black = palette();
    black.setColor(QPalette::Window, Qt::black);
    setPalette(black);
}

std::vector<std::string> GenericImageList::listEdgeImages() const {
    if (!list_)
        return {};
    return TgListBundleImages(*list_, isListedImageName);
}

void GenericImageList::buildViews() {
    // The scroll area doubles as the sign that the grid is built; rebuild clears it to get past
    // this test.
    if (scroller_ || !list_)
        return;
    const std::vector<std::string> names = listEdgeImages();

    scroller_ = new QScrollArea(this);
    scroller_->setObjectName(QStringLiteral("scroller"));
    scroller_->setFrameShape(QFrame::NoFrame);
    scroller_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroller_->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // placeTiles sets the size of the grid itself, so the scroll area must not stretch it.
    scroller_->setWidgetResizable(false);
    QPalette black = scroller_->palette();
    black.setColor(QPalette::Window, Qt::black);
    scroller_->setPalette(black);
    scroller_->viewport()->setAutoFillBackground(true);
    scroller_->viewport()->setPalette(black);
    scroller_->setGeometry(rect());

    // Made without a parent; the scroll area takes ownership in setWidget below.
    documentView_ = new QWidget;
    documentView_->setObjectName(QStringLiteral("documentView"));
    documentView_->setAutoFillBackground(true);
    documentView_->setPalette(black);
    documentView_->setStyleSheet(QString::fromLatin1(kTileStyle));

    const std::string root = PlatformServices::current().resourceFolder();
    const std::string thumbnails = sx::PathJoin(root, "Thumbnail_" + *list_);
    for (const std::string& name : names) {
        const QString title = QString::fromStdString(name);
        const QString shown = QString::fromStdString(sx::PathDeletingExtension(name));
        auto* tile = new QToolButton(documentView_);
        tile->setProperty("title", title);
        tile->setToolTip(shown);
        tile->setAccessibleName(shown);
        tile->setCheckable(true);
        tile->setFixedSize(kTile, kTile);
        tile->setFocusPolicy(Qt::TabFocus);

        const std::string thumbnailPath =
            TgIsUserImage(*list_, name) ? TgUserImageThumbnailPath(*list_, name) : sx::PathJoin(thumbnails, name);
        // The loaded buffer is owned by this pass of the loop and outlives the making of the
        // pixmap below.
        std::unique_ptr<sx::ImageRgbaBytes> thumbnail(sx::LoadImageResource(thumbnailPath));
        const QImage picture = TgDisplayImageFromBuffer(thumbnail.get());
        if (!picture.isNull()) {
            // Scaled down to fit, keeping its proportions; never scaled up.
            QSize size = picture.size();
            // The room is 92 each way: a picture of 184 x 92 becomes 92 x 46, while one of 60 x 40
            // keeps its size.
            if (size.width() > kThumbnailRoom || size.height() > kThumbnailRoom)
                size.scale(kThumbnailRoom, kThumbnailRoom, Qt::KeepAspectRatio);
            tile->setIcon(QPixmap::fromImage(picture));
            tile->setIconSize(size);
            tile->setToolButtonStyle(Qt::ToolButtonIconOnly);
        } else {
            tile->setText(shown);
            tile->setToolButtonStyle(Qt::ToolButtonTextOnly);
        }
        connect(tile, &QToolButton::clicked, this, [this, tile] { buttonSelected(tile); });
        if (TgIsUserImage(*list_, name)) {
            tile->setContextMenuPolicy(Qt::CustomContextMenu);
            connect(tile, &QWidget::customContextMenuRequested, this,
                    [this, tile](const QPoint& where) { showTileMenu(tile, where); });
        }
        tiles_.push_back(tile);
    }
    // An empty folder path means this list takes no pictures from the user. The extra tile is kept
    // out of tiles_, so it is never marked and never reported to the delegate.
    if (!TgUserImageFolder(*list_).empty()) {
        addTile_ = new QToolButton(documentView_);
        addTile_->setText(tr("Add…"));
        addTile_->setToolTip(tr("Add pictures of your own to this list"));
        addTile_->setAccessibleName(tr("Add pictures"));
        addTile_->setFixedSize(kTile, kTile);
        addTile_->setToolButtonStyle(Qt::ToolButtonTextOnly);
        addTile_->setFocusPolicy(Qt::TabFocus);
        // A cancelled dialog returns no paths, which addFiles ignores.
        connect(addTile_, &QToolButton::clicked, this, [this] {
            if (chooseFiles)
                addFiles(chooseFiles(this));
        });
    }
    placeTiles();
    scroller_->setWidget(documentView_);
    scroller_->show();
    // Titles may have been given before any tile existed, so the mark is applied once the tiles
    // are there.
    applyMark();
}

void GenericImageList::placeTiles() {
    if (!documentView_)
        return;
    // At least one column, so a list narrower than a tile still shows every tile.
    const int columns = std::max(1, width() / kTile);
    std::vector<QToolButton*> placed = tiles_;
    if (addTile_)
        placed.push_back(addTile_);
    const int count = int(placed.size());
    // Rounds up, so a part-filled last row counts. At width 360 there are 3 columns, and 7 tiles
    // need (7 + 2) / 3 = 3 rows; the tile with index 4 lands at (100, 100).
    const int rows = (count + columns - 1) / columns;
    documentView_->resize(columns * kTile, rows * kTile);
    for (int i = 0; i < count; ++i)
        placed[size_t(i)]->move((i % columns) * kTile, (i / columns) * kTile);
}

void GenericImageList::markTitles(const std::vector<std::string>& titles) {
    markCandidates_ = titles;
    applyMark();
}

// The order of the tiles decides, not that of the candidates: with tiles "a.png" and "b.png" and
// candidates "b.png", "a.png", the first tile is marked. Setting the checked state does not emit
// clicked, so the delegate hears nothing.
void GenericImageList::applyMark() {
    QToolButton* marked = nullptr;
    for (QToolButton* tile : tiles_) {
        const std::string title = titleOf(tile).toStdString();
        for (const std::string& candidate : markCandidates_)
            if (!marked && compareIgnoringCase(title, candidate) == 0)
                marked = tile;
    }
    for (QToolButton* tile : tiles_)
        tile->setChecked(tile == marked);
}

QString GenericImageList::markedTitle() const {
    for (QToolButton* tile : tiles_)
        if (tile->isChecked())
            return titleOf(tile);
    return {};
}

void GenericImageList::buttonSelected(QToolButton* button) {
    const QString title = titleOf(button);
    // The click has already toggled the tile, so pressing the marked one would leave it unchecked;
    // marking by name puts it right. It comes before the report, so a delegate that asks for the
    // mark sees the new choice.
    markTitles({title.toStdString()});
    if (delegate_ && list_)
        delegate_->imageSelected(*list_, title.toStdString());
}

void GenericImageList::rebuild() {
    // A grid that was never built needs no rebuilding: its first show will read the folder as it
    // then is.
    if (!scroller_)
        return;
    // The tiles go with the scroll area; the one whose click (or menu) led
    // here is deleted once control is back in the event loop.
    scroller_->hide();
    scroller_->deleteLater();
    // Every pointer into the old grid is dropped at once, as those widgets are about to be deleted
    // and buildViews runs only while scroller_ is null.
    scroller_ = nullptr;
    documentView_ = nullptr;
    addTile_ = nullptr;
    tiles_.clear();
    buildViews();
}

void GenericImageList::addFiles(const QStringList& paths) {
    if (!list_ || paths.isEmpty())
        return;
    QStringList problems;
    std::string lastAdded;
    // Each file stands alone: one that fails adds its reason and the rest are still tried.
    for (const QString& path : paths) {
        std::string added, reason;
        if (TgAddUserImage(*list_, QFile::encodeName(path).toStdString(), &added, &reason))
            lastAdded = added;
        else
            problems << QString::fromStdString(reason);
    }
    // One rebuild serves all the added files. If the grid was never built there are no tiles, so
    // nothing is chosen.
    if (!lastAdded.empty()) {
        rebuild();
        for (QToolButton* tile : tiles_)
            if (titleOf(tile).toStdString() == lastAdded)
                buttonSelected(tile);
    }
    // All the failures go into one message, a line for each.
    if (!problems.isEmpty() && tellProblem)
        tellProblem(this, problems.join('\n'));
}

void GenericImageList::removeUserImage(const QString& title) {
    if (!list_)
        return;
    std::string reason;
    // The delegate is not told of a removal. If the picture was marked, its name stays a candidate
    // but usually matches no tile any more, so the mark disappears.
    if (TgRemoveUserImage(*list_, title.toStdString(), &reason))
        rebuild();
    else if (tellProblem)
        tellProblem(this, QString::fromStdString(reason));
}

void GenericImageList::showTileMenu(QToolButton* tile, const QPoint& where) {
    QMenu menu(this);
    // Copied as text, so the action depends on the name and not on a tile that the rebuild will
    // delete.
    const QString title = titleOf(tile);
    menu.addAction(tr("Move to Trash"), this, [this, title] { removeUserImage(title); });
    menu.exec(tile->mapToGlobal(where));
}

void GenericImageList::dragEnterEvent(QDragEnterEvent* event) {
    // One local file among the dragged items is enough to accept; dropEvent leaves out the others.
    if (list_ && !TgUserImageFolder(*list_).empty() && event->mimeData()->hasUrls())
        for (const QUrl& url : event->mimeData()->urls())
            if (url.isLocalFile()) {
                event->acceptProposedAction();
                return;
            }
    QWidget::dragEnterEvent(event);
}

void GenericImageList::dropEvent(QDropEvent* event) {
    QStringList paths;
    // The paths are copied now, because the event's data cannot be relied on when the queued call
    // runs.
    for (const QUrl& url : event->mimeData()->urls())
        if (url.isLocalFile())
            paths << url.toLocalFile();
    event->acceptProposedAction();
    // After the drop has finished: adding may show a message box.
    QMetaObject::invokeMethod(this, [this, paths] { addFiles(paths); }, Qt::QueuedConnection);
}

void GenericImageList::showEvent(QShowEvent* event) {
    // Does nothing after the first successful build, so showing the list again costs no folder
    // reading.
    buildViews();
    QWidget::showEvent(event);
}

void GenericImageList::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    if (scroller_) {
        scroller_->setGeometry(rect());
        placeTiles();
    }
}

void GenericImageList::paintEvent(QPaintEvent* event) {
    QPainter painter(this);
    painter.fillRect(event->rect(), Qt::black);
}

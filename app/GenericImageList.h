// SPDX-License-Identifier: GPL-3.0-or-later
// A thumbnail list of one folder of the resource folder R: the image files of
// R/<list> as a vertically scrolling grid of 100 x 100 buttons on black, each
// showing the same-named image of R/Thumbnail_<list>. Pressing a tile reports
// its file name, exactly as the folder spells it, to the delegate (an effect).
// The list knows nothing of effects.
//
// Listing: files (not folders) whose names end in ".jpg", ".JPG", ".png" or
// ".PNG" (case as written: ".Jpg" and ".jpeg" are left out), sorted ignoring
// letter case; a border's portrait form ("name.portrait.png") is used through
// its landscape form's tile and has none of its own. After them come the
// user's own pictures for that list (U/Textures, U/Borders: any image type,
// thumbnails in their .thumbnails folder; see UserImages.h). A folder that
// cannot be read gives an empty grid.
//
// The grid is built once, the first time the list is shown with a list name
// (or by buildViews); setting the name again changes nothing after that. Tiles
// sit edge to edge, row by row from the top-left, as many to a row as whole
// tiles fit the list's width (at least one); a resize re-flows them. A tile
// carries its file name as `title`, its name without extension as tooltip; a
// tile without a usable thumbnail shows that name instead. One tile can be
// marked with a frame (the current choice); marking reports nothing.
#pragma once

#include <QStringList>
#include <QWidget>

#include <functional>
#include <optional>
#include <string>
#include <vector>

class GenericImageListProtocol;
class QScrollArea;
class QToolButton;

class GenericImageList : public QWidget {
    Q_OBJECT

  public:
    static constexpr int kTileSize = 100;

    explicit GenericImageList(QWidget* parent = nullptr);

    GenericImageListProtocol* delegate() const { return delegate_; }
    void setDelegate(GenericImageListProtocol* delegate) { delegate_ = delegate; }
    const std::optional<std::string>& list() const { return list_; }
    // Names the folder; builds nothing by itself.
    void setList(const std::string& list) { list_ = list; }

    // The folder's image names, filtered and sorted as above.
    std::vector<std::string> listEdgeImages() const;
    // Builds the grid once a name is set; later calls do nothing.
    void buildViews();
    bool isBuilt() const { return scroller_ != nullptr; }

    // Marks the first tile whose file name equals one of `titles`, ignoring
    // letter case; none when nothing matches. Kept until the grid is built.
    void markTitles(const std::vector<std::string>& titles);
    // The marked tile's file name, or empty.
    QString markedTitle() const;

    QScrollArea* scroller() const { return scroller_; }
    const std::vector<QToolButton*>& tiles() const { return tiles_; }

    // What pressing a tile does: mark it, then report its title.
    void buttonSelected(QToolButton* button);

    // The user's own pictures, for the lists that take them (textures and
    // borders): the last tile is "Add…", which asks for image files; image
    // files dropped on the list are added the same way; a user's tile has a
    // context menu to move it to the trash. After a change the grid is built
    // again, and the last picture added is chosen as if pressed.
    QToolButton* addTile() const { return addTile_; }
    void addFiles(const QStringList& paths);
    void removeUserImage(const QString& title);
    // How the list asks for files and tells of what failed; a file dialog
    // and a warning box unless replaced (the tests answer for the user).
    std::function<QStringList(QWidget* parent)> chooseFiles;
    std::function<void(QWidget* parent, const QString& problem)> tellProblem;

  protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

  private:
    void placeTiles();
    void rebuild();
    void showTileMenu(QToolButton* tile, const QPoint& where);
    void applyMark();

    GenericImageListProtocol* delegate_ = nullptr;
    std::optional<std::string> list_;
    QScrollArea* scroller_ = nullptr;
    QWidget* documentView_ = nullptr;
    std::vector<QToolButton*> tiles_;
    QToolButton* addTile_ = nullptr;
    std::vector<std::string> markCandidates_;
};

// SPDX-License-Identifier: GPL-3.0-or-later
// The preset browser pane: a strip of category tiles (one per effect), a
// scrolling grid of the selected effect's presets (thumbnail tile, name
// label, delete button) and a bottom bar with the edit button that shows and
// hides the delete buttons.
//
// The browser knows effects only through its delegate (the application
// controller, not owned), which it asks for the effect list on every layout;
// the effects give the preset names, thumbnails and category pictures.
// Clicks go back to the delegate as presetSelected / presetDeleteButtonClicked
// with the preset name and the effect index; a category tile also sends
// presetSelected, with an empty name, so its effect becomes current with its
// defaults. Deleting asks no question: the controller moves the preset's
// files to the desktop's trash, where the user can restore them.
//
// Wiring, on the main thread only:
//   auto* browser = new PresetCategoryList(pane);
//   browser->setDelegate(&controller);
//   browser->layOutCategories();          // lays out the category strip
//   browser->buildViews();            // after a preset is saved (the host's
//                                     // rebuildPresetBrowser)
//   browser->setAppliedPreset(i, n);  // after a preset was applied; an
//                                     // empty name marks none
// Without a delegate every layout is empty and clicks are ignored.
//
// Rebuilding replaces every tile, the bar and the edit button; the replaced
// widgets leave the pane at once and are deleted when control returns to the
// event loop, so a button may rebuild the browser from its own click.
#pragma once

#include "PresetBrowserLayout.h"

#include <QPointer>
#include <QWidget>

#include <string>
#include <vector>

class PresetBrowserButton;
class PresetCategoryListDocView;
class PresetListProtocol;
class QLabel;
class QScrollArea;
class QToolButton;
class ThumbnailLoader;

class PresetCategoryList : public QWidget {
    Q_OBJECT

  public:
    explicit PresetCategoryList(QWidget* parent = nullptr);
    ~PresetCategoryList() override;

    PresetListProtocol* delegate() const { return delegate_; }
    void setDelegate(PresetListProtocol* delegate) { delegate_ = delegate; }
    // A view that changePaintStyle removes; not owned until then.
    QWidget* presetList() const { return presetList_; }
    void setPresetList(QWidget* view) { presetList_ = view; }

    // Lays out the category strip when a delegate is connected.
    void layOutCategories();
    // Lays out the category strip, replacing any earlier one.
    void buildStartViews();
    // The same, answering the strip's height in points.
    int getVerticalStartViewsHeight();
    // Rebuilds the strip, the grid of the selected effect's presets (sorted
    // by name, TgSortPresetNames) and the bottom bar. Edit mode is kept.
    void buildViews();

    // The preset now applied to the document, shown by a frame on its tile
    // when the grid lists that effect; an empty name or an index of no effect
    // marks none. The browser does not learn this by itself: a click may
    // fail to apply, and presets are also applied from elsewhere.
    void setAppliedPreset(int effectIndex, const std::string& name);

    // Actions of the tiles and buttons.
    // Shows that effect's presets when it has any (otherwise the grid keeps
    // what it showed), then asks for the effect with its defaults.
    void categorySelected(PresetBrowserButton* tile);
    void presetClicked(PresetBrowserButton* tile);
    // Asks for the deletion, rebuilds, and leaves edit mode.
    void deleteButtonClicked(PresetBrowserButton* button);
    void switchEditMode(QObject* sender);
    // cancelPreset to the delegate (the application ignores it).
    void cancel(QObject* sender);
    // Removes and deletes the presetList view, if any.
    void changePaintStyle(QObject* sender);

    // State, for the window and for checks.
    int selectedEffect() const { return selectedEffect_; }
    bool isEditing() const { return isEditing_; }
    // Null until the first buildViews.
    QScrollArea* scroller() const { return scroller_; }
    QLabel* buttonFloatingBottomBar() const { return bottomBar_; }
    PresetBrowserButton* editButton() const { return editButton_; }
    PresetCategoryListDocView* documentView() const { return documentView_; }
    // Decodes the grid's thumbnails off the UI thread; they reach their tiles
    // in the event loop after buildViews.
    ThumbnailLoader* thumbnailLoader() const { return thumbnails_; }

    // "On my photo", the bar's toggle (its state is the delegate's
    // showsPresetsOnPhoto): each tile then shows its preset rendered on the
    // open photograph, made in the background newest request first, the
    // stored picture showing until it is ready. Null until the first
    // buildViews.
    QToolButton* photoToggle() const { return photoToggle_; }
    // The photograph changed: the tiles on it are made again.
    void previewPhotoChanged();
    // In effect order / in grid order.
    const std::vector<PresetBrowserButton*>& categoryTiles() const { return categoryTiles_; }
    const std::vector<PresetBrowserButton*>& presetTiles() const { return presetTiles_; }
    const std::vector<PresetBrowserButton*>& deleteButtonList() const { return deleteButtonList_; }
    const std::vector<QLabel*>& nameLabels() const { return nameLabels_; }

  protected:
    // The strip flows again for the new width, the bar keeps to the bottom
    // edge, the grid takes the space between the strip and the bar and its
    // tiles flow into as many whole columns as the view's width holds.
    void resizeEvent(QResizeEvent* event) override;

  private:
    int layOutCategoryStrip();
    void clearCategoryStrip();
    void clearGrid();
    // The tile, name label and delete button of one preset; answers the tile.
    PresetBrowserButton* addPreset(const std::string& name);
    void reflowCategoryStrip();
    void layOutGrid();
    void updateMarks();
    void placeBarAndGrid();
    // Queues the grid's presets rendered on the photo, when that is chosen
    // and there is a photo.
    void renderTilesOnPhoto();

    PresetListProtocol* delegate_ = nullptr;
    int selectedEffect_ = 0;
    QPointer<QWidget> presetList_;
    QScrollArea* scroller_ = nullptr;
    QLabel* bottomBar_ = nullptr;
    std::vector<PresetBrowserButton*> deleteButtonList_;
    bool isEditing_ = false;

    PresetBrowserButton* editButton_ = nullptr;
    QToolButton* photoToggle_ = nullptr;
    PresetCategoryListDocView* documentView_ = nullptr;
    std::vector<PresetBrowserButton*> categoryTiles_;
    std::vector<PresetBrowserButton*> presetTiles_;
    std::vector<QLabel*> nameLabels_;
    ThumbnailLoader* thumbnails_ = nullptr; // a child
    int stripHeight_ = 0;
    int appliedEffect_ = -1;
    std::string appliedName_;
};

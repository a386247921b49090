// SPDX-License-Identifier: GPL-3.0-or-later
#include "PresetCategoryList.h"

#include "AgedPhotoEffect.h"
#include "GenericEffectController.h"
#include "PresetBrowserButton.h"
#include "PresetCategoryListDocView.h"
#include "PresetNames.h"
#include "PresetOnPhoto.h"
#include "QtImageBridge.h"
#include "ThumbnailLoader.h"
#include "document/PresetListProtocol.h"

#include <QLabel>
#include <QResizeEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <QToolButton>

#include <algorithm>

namespace {

// Builds and runs the preset browser pane: a strip of category tiles, a scrolling grid of the
// selected effect's presets and a bottom bar. The delegate supplies the effects and receives the
// clicks; each tile's tag holds an index into its effect list. buildViews discards the grid and
// strip and makes them anew, while a resize only moves the existing widgets. The strip must be
// laid out before the scroll view is placed, and the scroll view placed before the grid is divided
// into columns. Stored pictures, and renders on the user's photograph, reach the tiles through the
// thumbnail loader.
constexpr const char* kBarPicture = "bar_bottom.png";
constexpr const char* kEditPicture = "butn-add.png";
constexpr const char* kEditPressedPicture = "butn-add-over.png";
constexpr const char* kDeletePicture = "butn-close.png";
constexpr const char* kDeletePressedPicture = "butn-close-OVER.png";

// A category whose picture is missing gets a tile of this size showing the
// effect's name instead: without a picture it would have no size and could
// not be clicked.
constexpr int kMissingCategoryWidth = kTgPresetTileSize;
constexpr int kMissingCategoryHeight = 30;

QRect toRect(const TgBox& box) {
    return QRect(box.x, box.y, box.width, box.height);
}

// Takes a widget out of the pane now and deletes it once control is back in
// the event loop: the widget may be the button whose click is being handled.
void retire(QWidget* widget) {
    if (!widget)
        return;
    widget->hide();
    widget->setParent(nullptr);
    // Without a parent nothing else would delete the widget, so this call is what frees it and its
    // children.
    widget->deleteLater();
}

// No delegate counts as no effects, so the loops over the list simply do nothing.
std::vector<GenericEffectController*> effectList(PresetListProtocol* delegate) {
    return delegate ? delegate->getEffectList() : std::vector<GenericEffectController*>();
}

// Null for a negative index or one past the end, so callers need to test only the pointer.
GenericEffectController* effectAt(const std::vector<GenericEffectController*>& effects, int index) {
    return index >= 0 && size_t(index) < effects.size() ? effects[size_t(index)] : nullptr;
}

} // namespace

// The loader is a child of the pane and is deleted with it.
PresetCategoryList::PresetCategoryList(QWidget* parent)
    : QWidget(parent), thumbnails_(new ThumbnailLoader(this)) {}

PresetCategoryList::~PresetCategoryList() = default;

void PresetCategoryList::layOutCategories() {
    if (delegate_)
        buildStartViews();
}

void PresetCategoryList::buildStartViews() {
    // The height is not kept here; buildViews and reflowCategoryStrip are what update
    // stripHeight_.
    layOutCategoryStrip();
}

// More than a getter: each call replaces all category tiles, and pointers to the old ones must not
// be kept.
int PresetCategoryList::getVerticalStartViewsHeight() {
    return layOutCategoryStrip();
}

int PresetCategoryList::layOutCategoryStrip() {
    clearCategoryStrip();
    const std::vector<GenericEffectController*> effects = effectList(delegate_);

    // Pictures are loaded in a first pass because the layout needs every size before it can place
    // the tiles. A null effect still gets an entry, so index i means the same effect in all the
    // lists.
    std::vector<QImage> pictures;
    std::vector<TgBox> sizes;
    for (GenericEffectController* effect : effects) {
        pictures.push_back(effect ? TgLoadDisplayImage(effect->getPresetPreviewImage()) : QImage());
        const QImage& picture = pictures.back();
        sizes.push_back(picture.isNull() ? TgBox{0, 0, kMissingCategoryWidth, kMissingCategoryHeight}
                                         : TgBox{0, 0, picture.width(), picture.height()});
    }
    const TgStripLayout strip = TgLayOutCategoryStrip(sizes, width());

    for (size_t i = 0; i < effects.size(); ++i) {
        auto* tile = new PresetBrowserButton(this);
        tile->setGeometry(toRect(strip.tiles[i]));
        tile->setPicture(pictures[i]);
        if (pictures[i].isNull() && effects[i])
            tile->setCaption(QString::fromStdString(effects[i]->getEffectName()));
        // categorySelected reads this back as the effect's index.
        tile->setTag(int(i));
        connect(tile, &QAbstractButton::clicked, this, [this, tile] { categorySelected(tile); });
        // A child added to a pane that is already visible stays hidden until it is shown
        // explicitly.
        tile->show();
        categoryTiles_.push_back(tile);
    }
    // The new tiles start unmarked, so the selection has to be applied again.
    updateMarks();
    return strip.height;
}

void PresetCategoryList::clearCategoryStrip() {
    for (PresetBrowserButton* tile : categoryTiles_)
        retire(tile);
    categoryTiles_.clear();
}

// Returns the pane to having no grid. The loader holds requests made for these tiles, so it is
// told to forget them before the tiles are retired. Pointers to children of the two retired
// widgets are cleared as well, since they would dangle once the event loop deletes the parents;
// layOutGrid and placeBarAndGrid take null to mean that there is no grid.
void PresetCategoryList::clearGrid() {
    // The tiles, labels and delete buttons go with the scroll view, the edit
    // button with the bar.
    thumbnails_->forgetPending();
    retire(scroller_);
    retire(bottomBar_);
    scroller_ = nullptr;
    bottomBar_ = nullptr;
    editButton_ = nullptr;
    photoToggle_ = nullptr;
    documentView_ = nullptr;
    presetTiles_.clear();
    deleteButtonList_.clear();
    nameLabels_.clear();
}

// Rebuilds the whole pane for selectedEffect_. It may run inside a click on one of the widgets it
// replaces, which works because retire defers the deletion.
void PresetCategoryList::buildViews() {
    clearGrid();

    const std::vector<GenericEffectController*> effects = effectList(delegate_);
    GenericEffectController* effect = effectAt(effects, selectedEffect_);
    // With no effect the list stays empty, so the loop below that calls effect never runs on null.
    std::vector<std::string> names = effect ? effect->listEffectPresets() : std::vector<std::string>();
    TgSortPresetNames(names);

    // Needed before placeBarAndGrid, which starts the scroll view at this height.
    stripHeight_ = getVerticalStartViewsHeight();

    bottomBar_ = new QLabel(this);
    bottomBar_->setPixmap(QPixmap::fromImage(TgLoadDisplayImage(kBarPicture)));
    bottomBar_->setScaledContents(true);

    editButton_ = new PresetBrowserButton(bottomBar_);
    editButton_->setGeometry(kTgEditButtonX, kTgEditButtonY, kTgSmallButtonSize, kTgSmallButtonSize);
    editButton_->setTitle("EditButton");
    editButton_->setPicture(TgLoadDisplayImage(kEditPicture));
    editButton_->setPressedPicture(TgLoadDisplayImage(kEditPressedPicture));
    editButton_->setToolTip(tr("Edit presets"));
    connect(editButton_, &QAbstractButton::clicked, this,
            [this, button = editButton_] { switchEditMode(button); });

    photoToggle_ = new QToolButton(bottomBar_);
    photoToggle_->setText(tr("On my photo"));
    photoToggle_->setToolTip(tr("Show each preset on your photograph instead of its stored picture"));
    photoToggle_->setCheckable(true);
    // Set before toggled is connected; otherwise restoring a checked state would call buildViews
    // from within itself.
    photoToggle_->setChecked(delegate_ && delegate_->showsPresetsOnPhoto());
    photoToggle_->setAutoRaise(true);
    // Centred in the bar: (26 - 20) / 2 leaves 3 points above and below.
    photoToggle_->setGeometry(6, (kTgBottomBarHeight - 20) / 2, 110, 20);
    photoToggle_->setStyleSheet(QStringLiteral("QToolButton { color: #ddd; font-size: 10px; }"
                                               "QToolButton:checked { color: #f0b030; }"));
    // The delegate is told first because the rebuild asks it for the mode. The rebuild also
    // retires this very toggle and creates another with the new state.
    connect(photoToggle_, &QAbstractButton::toggled, this, [this](bool on) {
        if (delegate_)
            delegate_->setShowsPresetsOnPhoto(on);
        // Back to the stored pictures, or on to the photo: the grid anew.
        buildViews();
    });

    scroller_ = new QScrollArea(this);
    scroller_->setFrameShape(QFrame::NoFrame);
    scroller_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroller_->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    QPalette black = scroller_->palette();
    black.setColor(QPalette::Window, Qt::black);
    scroller_->setPalette(black);
    scroller_->setBackgroundRole(QPalette::Window);
    scroller_->setAutoFillBackground(true);
    // Gives the scroll view its real size, from which layOutGrid works out the columns.
    placeBarAndGrid();

    // Has no parent until setWidget below hands it to the scroll view, which then owns it.
    documentView_ = new PresetCategoryListDocView;
    // Tiles appear at once; their pictures follow as they decode.
    for (const std::string& name : names)
        thumbnails_->load(addPreset(name), effect->loadThumbImage(name));
    // Comes after the loop because it goes through presetTiles_. Tiles it skips keep the stored
    // picture requested above.
    renderTilesOnPhoto();
    layOutGrid();
    // The content is filled and sized before it is handed over; the scroll view does not resize it
    // by default, so layOutGrid's size stands. Tiles become visible along with it and need no
    // show() of their own.
    scroller_->setWidget(documentView_);

    // The scroll view first, the bar over it, the edit button inside the bar.
    scroller_->show();
    bottomBar_->show();
    bottomBar_->raise();
    editButton_->show();
    photoToggle_->show();
    updateMarks();
}

// Appends one entry each to presetTiles_, deleteButtonList_ and nameLabels_, so the same index
// means the same preset in all three; layOutGrid depends on that. Needs documentView_ to exist.
// Positions are left to layOutGrid, and the tile is returned so that a picture can be requested
// for it.
PresetBrowserButton* PresetCategoryList::addPreset(const std::string& name) {
    auto* tile = new PresetBrowserButton(documentView_);
    tile->setTitle(name);
    tile->setToolTip(QString::fromStdString(name));
    tile->setTag(selectedEffect_);
    connect(tile, &QAbstractButton::clicked, this, [this, tile] { presetClicked(tile); });
    presetTiles_.push_back(tile);

    // After the tile, so it lies on top of it.
    auto* remove = new PresetBrowserButton(documentView_);
    // Carries the tile's title and tag, so a delete click names the preset without looking up the
    // tile.
    remove->setTitle(name);
    remove->setTag(selectedEffect_);
    remove->setPicture(TgLoadDisplayImage(kDeletePicture));
    remove->setPressedPicture(TgLoadDisplayImage(kDeletePressedPicture));
    remove->setToolTip(tr("Move this preset to the trash"));
    // A rebuild during editing keeps the delete buttons on view; a button hidden here stays hidden
    // when its parent is shown.
    remove->setVisible(isEditing_);
    connect(remove, &QAbstractButton::clicked, this, [this, remove] { deleteButtonClicked(remove); });
    deleteButtonList_.push_back(remove);

    auto* label = new QLabel(documentView_);
    // Keeps a name containing markup, such as <b>x</b>, from being rendered as rich text.
    label->setTextFormat(Qt::PlainText);
    label->setAlignment(Qt::AlignCenter);
    QFont font(QStringLiteral("Arial"));
    font.setPixelSize(9);
    // Must precede the fontMetrics() call below, or the name would be cut to the width of another
    // font.
    label->setFont(font);
    // A name longer than the tile is cut short with an ellipsis; the whole
    // name is the tooltip of the label and the tile.
    const QString full = QString::fromStdString(name);
    const QString shown =
        label->fontMetrics().elidedText(full, Qt::ElideMiddle, kTgPresetTileSize - 2 * kTgPresetLabelMargin);
    label->setText(shown);
    label->setToolTip(full);
    QPalette white = label->palette();
    white.setColor(QPalette::WindowText, Qt::white);
    label->setPalette(white);
    label->setAutoFillBackground(false);
    nameLabels_.push_back(label);
    return tile;
}

void PresetCategoryList::setAppliedPreset(int effectIndex, const std::string& name) {
    // An empty name means that no preset is applied, and -1 then keeps every preset tile unmarked.
    appliedEffect_ = name.empty() ? -1 : effectIndex;
    appliedName_ = name;
    updateMarks();
}

// Category tiles show what is selected, preset tiles what is applied, and the two may differ. A
// preset must match in both effect and name, since two effects can have presets of the same name.
void PresetCategoryList::updateMarks() {
    for (PresetBrowserButton* tile : categoryTiles_)
        tile->setMarked(tile->tag() == selectedEffect_);
    for (PresetBrowserButton* tile : presetTiles_)
        tile->setMarked(appliedEffect_ >= 0 && tile->tag() == appliedEffect_ &&
                        tile->title() == appliedName_);
}

void PresetCategoryList::categorySelected(PresetBrowserButton* tile) {
    // Read first: the rebuild retires the tile.
    const int effectIndex = tile->tag();
    const std::string title = tile->title(); // empty: the effect's defaults
    selectedEffect_ = effectIndex;
    GenericEffectController* effect = effectAt(effectList(delegate_), effectIndex);
    // An effect without presets leaves the present grid standing. Its tiles keep their own effect
    // index in the tag, so a click on one still reports the effect it belongs to.
    if (effect && !effect->listEffectPresets().empty())
        buildViews();
    else
        updateMarks();
    // Told after the rebuild, so if the delegate calls setAppliedPreset in response, the mark
    // lands on the new tiles.
    if (delegate_)
        delegate_->presetSelected(title, effectIndex);
}

// Leaves the marks alone; they change when setAppliedPreset is called.
void PresetCategoryList::presetClicked(PresetBrowserButton* tile) {
    if (delegate_)
        delegate_->presetSelected(tile->title(), tile->tag());
}

void PresetCategoryList::deleteButtonClicked(PresetBrowserButton* button) {
    if (!delegate_)
        return;
    // Copied, because title() returns a reference into a button that the rebuild retires.
    const std::string name = button->title();
    const int effectIndex = button->tag();
    delegate_->presetDeleteButtonClicked(name, effectIndex);
    // Lists the presets again after the delegate has handled the deletion.
    buildViews();
    // Delete buttons show only while editing, so this toggle ends edit mode after one deletion.
    switchEditMode(button);
}

// Flips the mode rather than setting it, so a second call undoes the first. The argument is not
// used.
void PresetCategoryList::switchEditMode(QObject*) {
    isEditing_ = !isEditing_;
    for (PresetBrowserButton* button : deleteButtonList_)
        button->setVisible(isEditing_);
}

void PresetCategoryList::cancel(QObject*) {
    if (delegate_)
        delegate_->cancelPreset();
}

void PresetCategoryList::changePaintStyle(QObject*) {
    // retire accepts null, so a repeated call does nothing.
    retire(presetList_);
    presetList_ = nullptr;
}

// The order matters: the strip's new height moves the scroll view, and the scroll view's new size
// decides the columns. Nothing is reloaded.
void PresetCategoryList::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    reflowCategoryStrip();
    placeBarAndGrid();
    layOutGrid();
}

void PresetCategoryList::reflowCategoryStrip() {
    if (categoryTiles_.empty())
        return;
    // Tiles keep the size they were built with, so their own geometry serves as input and no
    // picture has to be read again.
    std::vector<TgBox> sizes;
    for (const PresetBrowserButton* tile : categoryTiles_)
        sizes.push_back({0, 0, tile->width(), tile->height()});
    const TgStripLayout strip = TgLayOutCategoryStrip(sizes, width());
    for (size_t i = 0; i < categoryTiles_.size(); ++i)
        categoryTiles_[i]->setGeometry(toRect(strip.tiles[i]));
    stripHeight_ = strip.height;
}

void PresetCategoryList::layOutGrid() {
    if (!scroller_ || !documentView_)
        return;
    const int count = int(presetTiles_.size());
    const int width = scroller_->width();
    // For example, 10 presets in a width of 320 give 3 columns and 4 rows, 512 points high. In a
    // view 400 high that needs a scroll bar; if the bar is 16 wide, 304 / 103 leaves 2 columns,
    // and the content becomes 206 by 640.
    int columns = TgPresetGridColumns(width);
    // Rows taller than the view bring the vertical scroll bar, which takes
    // its width from the grid.
    if (TgPresetGridRows(count, columns) * kTgPresetRowHeight > scroller_->height())
        columns = TgPresetGridColumns(width - scroller_->style()->pixelMetric(QStyle::PM_ScrollBarExtent,
                                                                                nullptr, scroller_));
    documentView_->setGeometry(toRect(TgPresetDocumentBox(count, columns)));
    for (int k = 0; k < count; ++k) {
        const TgBox box = TgPresetTileBox(k, columns);
        presetTiles_[size_t(k)]->setGeometry(toRect(box));
        deleteButtonList_[size_t(k)]->setGeometry(toRect(TgDeleteButtonBox(box)));
        nameLabels_[size_t(k)]->setGeometry(toRect(TgPresetLabelBox(box)));
    }
}

void PresetCategoryList::renderTilesOnPhoto() {
    if (!delegate_ || !delegate_->showsPresetsOnPhoto())
        return;
    // Only this effect type is rendered on the photograph; for others the cast gives null and the
    // stored pictures stay.
    auto* effect = dynamic_cast<AgedPhotoEffect*>(effectAt(effectList(delegate_), selectedEffect_));
    float docScale = 1.0f;
    const std::shared_ptr<const sx::ImageRgbaBytes> photo = effect ? delegate_->previewPhoto(&docScale) : nullptr;
    if (!photo)
        return;
    // Records are small and read here; the renders run on the loader's threads.
    for (PresetBrowserButton* tile : presetTiles_) {
        // A preset whose record cannot be had keeps its stored picture.
        const std::optional<std::vector<std::string>> record = effect->readEffectPreset(tile->title());
        if (!record)
            continue;
        // The job captures copies of the kind and record and shares ownership of the photograph,
        // so it does not touch the effect or the pane and the pixels outlive a change of
        // photograph.
        thumbnails_->make(
            tile,
            [kind = effect->kind(), record = *record, photo, docScale] {
                return TgRenderPresetOnPhoto(kind, record, *photo, docScale);
            },
            ThumbnailLoader::kOnPhotoRank);
    }
}

// Renders the existing tiles again without rebuilding them. Waiting jobs are dropped first, as
// they were queued with the previous photograph.
void PresetCategoryList::previewPhotoChanged() {
    if (!delegate_ || !delegate_->showsPresetsOnPhoto() || presetTiles_.empty())
        return;
    thumbnails_->forgetPending();
    renderTilesOnPhoto();
}

// Fits the scroll view between strip and bar: a pane 480 high with a strip of 100 leaves 480 - 100
// - 26 = 354. A pane too short for both gives 0 rather than a negative height. Either widget may
// be absent, as on a resize before the first buildViews.
void PresetCategoryList::placeBarAndGrid() {
    if (bottomBar_)
        bottomBar_->setGeometry(0, height() - kTgBottomBarHeight, kTgBottomBarWidth,
                                              kTgBottomBarHeight);
    if (scroller_)
        scroller_->setGeometry(0, stripHeight_, width(),
                               std::max(0, height() - stripHeight_ - kTgBottomBarHeight));
}

// SPDX-License-Identifier: GPL-3.0-or-later
#include "FloatingWindow.h"

#include "PlatformServices.h"
#include "QtPanel.h"
#include "SxFiles.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QUrl>
#include <QVBoxLayout>

namespace {

// Stacks four containers above a row of buttons and swaps widgets made elsewhere in and out of
// them. The constructor makes every pane hidden, so the column stays empty until showPane picks
// one. Effect panels and the preset browser all pass through replaceContents, which detaches the
// old widget and fits the new one. The products button's visibility and its click each read the
// stored address afresh instead of keeping a copy.
QWidget* makePane(QWidget* parent, const char* name) {
    auto* pane = new QWidget(parent);
    pane->setObjectName(QString::fromLatin1(name));
    auto* layout = new QVBoxLayout(pane);
    layout->setContentsMargins(0, 0, 0, 0);
    // Hidden explicitly, so that showing the window does not show all four panes along with it.
    pane->hide();
    return pane;
}

} // namespace

// Qt::Tool makes this a separate window kept above its parent, though it is still a child object
// that the parent deletes.
FloatingWindow::FloatingWindow(QWidget* parent) : QWidget(parent, Qt::Tool) {
    setWindowTitle(tr("Tintaglow"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(6, 6, 6, 6);

    effectControls = makePane(this, "effectControls");
    overlayView = makePane(this, "overlayView");
    borderView = makePane(this, "borderView");
    presetCategoryList = makePane(this, "presetCategoryList");
    // Hidden widgets take no room in the layout, so with equal stretch the one visible pane gets
    // all the spare height.
    for (QWidget* each : {effectControls, overlayView, borderView, presetCategoryList})
        column->addWidget(each, 1);

    auto* row = new QHBoxLayout;
    savePresetButton = new QPushButton(tr("Save Preset…"), this);
    savePresetButton->setToolTip(
        tr("Save the current effect's settings as a preset under a name of your choice."));
    infoButton = new QPushButton(tr("User Guide"), this);
    infoButton->setToolTip(tr("Open the Tintaglow user guide in your web browser."));
    productsButton = new QPushButton(tr("More Products"), this);
    productsButton->setToolTip(tr("Visit the maker's products page in your web browser."));
    row->addWidget(savePresetButton);
    row->addStretch(1);
    row->addWidget(infoButton);
    row->addWidget(productsButton);
    column->addLayout(row);

    connect(savePresetButton, &QPushButton::clicked, this, &FloatingWindow::savePresetRequested);
    connect(infoButton, &QPushButton::clicked, this, &FloatingWindow::openUserGuide);
    connect(productsButton, &QPushButton::clicked, this, &FloatingWindow::openProductsPage);

    // Three 100-point tiles side by side, with room for the scroll bar.
    resize(360, 560);
    refreshWebButtons();
}

QWidget* FloatingWindow::pane(Pane which) const {
    switch (which) {
    case Pane::EffectControls:
        return effectControls;
    case Pane::Overlay:
        return overlayView;
    case Pane::Border:
        return borderView;
    case Pane::PresetCategoryList:
        return presetCategoryList;
    }
    // Reached only with a value outside the enumeration.
    return nullptr;
}

void FloatingWindow::showPane(Pane which) {
    // Indexed by the numeric value of Pane, so the order must follow the enumeration: Overlay is 1
    // and gives "Textures". The strings are only marked for translation here; tr looks them up
    // when the title is set.
    static const char* const kTitles[] = {QT_TR_NOOP("Adjust"), QT_TR_NOOP("Textures"), QT_TR_NOOP("Borders"),
                                          QT_TR_NOOP("Styles")};
    for (Pane each : {Pane::EffectControls, Pane::Overlay, Pane::Border, Pane::PresetCategoryList})
        pane(each)->setVisible(each == which);
    setWindowTitle(tr(kTitles[int(which)]));
    // The panes are switched before this, so a hidden window appears with the right one already in
    // place. show() runs showEvent, so the products button is up to date before broughtToFront
    // goes out.
    if (!isVisible()) {
        show();
        raise();
        activateWindow();
        emit broughtToFront();
    }
}

void FloatingWindow::replaceContents(QWidget* pane, QWidget* content, bool fill) {
    // Taken out, not deleted: the panels belong to whoever loaded them.
    for (QWidget* child : pane->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        if (child == content)
            continue;
        // Without a parent the widget would count as a window of its own, so it is hidden. Leaving
        // the pane also takes it out of the pane's layout and ends the pane's duty to delete it.
        child->hide();
        child->setParent(nullptr);
    }
    if (!content)
        return;
    // Installing the same panel again (every change of the current effect
    // reinstalls) keeps its one place in the layout.
    if (pane->layout()->indexOf(content) < 0) {
        content->setParent(pane);
        pane->layout()->addWidget(content);
    }
    // An empty alignment lets the widget fill the pane; top left keeps it at its preferred size in
    // the corner.
    pane->layout()->setAlignment(content, fill ? Qt::Alignment() : (Qt::AlignTop | Qt::AlignLeft));
    // Changing a widget's parent hides it, so it has to be shown again; it still stays out of
    // sight while its pane is hidden.
    content->show();
}

void FloatingWindow::installPaneWidgets(QWidget* adjust, QWidget* overlays, QWidget* borders) {
    replaceContents(effectControls, adjust, false);
    replaceContents(overlayView, overlays, true);
    replaceContents(borderView, borders, true);
}

void FloatingWindow::installEffectPanels(PlatformPanel* adjust, PlatformPanel* overlays,
                                         PlatformPanel* borders) {
    installPaneWidgets(TgPanelWidget(adjust), TgPanelWidget(overlays), TgPanelWidget(borders));
}

void FloatingWindow::setPresetBrowser(QWidget* browser) {
    replaceContents(presetCategoryList, browser, true);
}

void FloatingWindow::refreshWebButtons() {
    const std::optional<std::string> address = PlatformServices::current().stringForKey(kProductsAddressKey);
    // A missing key and an empty string both count as no address.
    productsButton->setVisible(address && !address->empty());
}

std::string FloatingWindow::userGuideAddress() {
    const std::string path = sx::PathJoin(PlatformServices::current().resourceFolder(), "guide/index.html");
    return QUrl::fromLocalFile(QString::fromStdString(path)).toString().toStdString();
}

void FloatingWindow::openUserGuide() {
    PlatformServices::current().openUrl(userGuideAddress());
}

void FloatingWindow::openProductsPage() {
    // Looked up again at the click, because the setting may have changed since the button was last
    // refreshed.
    const std::optional<std::string> address = PlatformServices::current().stringForKey(kProductsAddressKey);
    if (address && !address->empty())
        PlatformServices::current().openUrl(*address);
}

void FloatingWindow::showEvent(QShowEvent* event) {
    refreshWebButtons();
    QWidget::showEvent(event);
}

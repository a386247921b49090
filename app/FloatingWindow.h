// SPDX-License-Identifier: GPL-3.0-or-later
// The floating window beside the main window: four panes, exactly one shown
// at a time — the current effect's adjustment panel (`effectControls`), its
// background-texture list (`overlayView`), its border list (`borderView`)
// and the preset browser (`presetCategoryList`, an empty container the
// browser is placed in) — and a row with Save Preset and the two web buttons.
//
// showPane shows its pane and hides the other three (in that fixed order),
// then brings the window to the front only when it is hidden; a window
// already on screen stays where it is. installEffectPanels replaces the
// contents of the three effect panes and leaves the visible pane as it is;
// the panels taken out are kept by whoever loaded them, never deleted here.
#pragma once

#include <QWidget>

class PlatformPanel;
class QPushButton;

class FloatingWindow : public QWidget {
    Q_OBJECT

  public:
    enum class Pane { EffectControls, Overlay, Border, PresetCategoryList };

    // The user-defaults key holding the products page's address; the products
    // button is hidden while it is empty.
    static constexpr const char* kProductsAddressKey = "ProductsWebsiteURL";

    explicit FloatingWindow(QWidget* parent = nullptr);

    QWidget* effectControls = nullptr;
    QWidget* overlayView = nullptr;
    QWidget* borderView = nullptr;
    QWidget* presetCategoryList = nullptr;
    QPushButton* savePresetButton = nullptr;
    QPushButton* infoButton = nullptr;
    QPushButton* productsButton = nullptr;

    QWidget* pane(Pane pane) const;
    void showPane(Pane pane);

    // The three panels of the current effect (any may be null: that pane is
    // then left empty). The adjustment panel keeps its own size; the two
    // lists fill their panes.
    void installEffectPanels(PlatformPanel* adjust, PlatformPanel* overlays, PlatformPanel* borders);
    void installPaneWidgets(QWidget* adjust, QWidget* overlays, QWidget* borders);
    // Puts the preset browser into its pane, filling it.
    void setPresetBrowser(QWidget* browser);

    // Shows the products button only when its address is set.
    void refreshWebButtons();
    // The user guide's address: guide/index.html in the resource folder.
    static std::string userGuideAddress();

  public slots:
    void openUserGuide();
    void openProductsPage();

  signals:
    // The window was hidden and has just been brought to the front.
    void broughtToFront();
    // The Save Preset button (the controller opens the save-preset sheet).
    void savePresetRequested();

  protected:
    void showEvent(QShowEvent* event) override;

  private:
    static void replaceContents(QWidget* pane, QWidget* content, bool fill);
};

// SPDX-License-Identifier: GPL-3.0-or-later
// The floating window's panes, the main window's buttons and heads-up
// display, and the save-preset sheet.
#include "FloatingWindow.h"
#include "HeadsUpDisplay.h"
#include "MainWindow.h"
#include "MouseDownButton.h"
#include "QtPanel.h"
#include "SavePresetSheet.h"
#include "Tintaglow.h"
#include "panel_test_support.h"

#include <QApplication>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

namespace {

using Pane = FloatingWindow::Pane;

// Drives the floating window, the main window, its heads-up display and the save-preset sheet
// directly, without a running desktop. The fixture's temporary resources and current platform
// exist before each test body makes its windows, and outlast them. The tests change state through
// the public calls or button clicks, then read back visibility, parents and emitted signals.
class Windows : public testing::Test {
  protected:
    TgTempResources resources;
    TgCurrentQtPlatform platform;
};

// The order is adjust, overlay, border, presets, and the expected vectors below rely on it.
// isVisible() is also false for a child of a hidden window, so the window must be showing for a
// true entry to appear.
std::vector<bool> paneVisibility(const FloatingWindow& window) {
    return {window.effectControls->isVisible(), window.overlayView->isVisible(),
            window.borderView->isVisible(), window.presetCategoryList->isVisible()};
}

TEST_F(Windows, OnePaneVisibleAndTheWindowBroughtForwardOnlyWhenHidden) {
    FloatingWindow window;
    int broughtForward = 0;
    // Counts the signal, so a pane switch that raises the window again without need shows up as an
    // extra count.
    QObject::connect(&window, &FloatingWindow::broughtToFront, [&] { ++broughtForward; });
    ASSERT_FALSE(window.isVisible());

    window.showPane(Pane::EffectControls);
    EXPECT_TRUE(window.isVisible());
    EXPECT_EQ(broughtForward, 1);
    EXPECT_EQ(paneVisibility(window), (std::vector<bool>{true, false, false, false}));

    // An arbitrary place away from the default, so that a pane switch which placed the window
    // again would be noticed.
    window.move(123, 77);
    const QPoint placed = window.pos();
    window.showPane(Pane::Border);
    EXPECT_EQ(broughtForward, 1) << "already visible: left where it is";
    EXPECT_EQ(window.pos(), placed);
    EXPECT_EQ(paneVisibility(window), (std::vector<bool>{false, false, true, false}));

    window.showPane(Pane::Overlay);
    EXPECT_EQ(paneVisibility(window), (std::vector<bool>{false, true, false, false}));

    // Hiding first makes the next showPane count as a fresh showing, which takes the count from 1
    // to 2.
    window.hide();
    window.showPane(Pane::PresetCategoryList);
    EXPECT_EQ(broughtForward, 2);
    EXPECT_EQ(paneVisibility(window), (std::vector<bool>{false, false, false, true}));
}

TEST_F(Windows, InstallingPanelsReplacesPaneContentsAndKeepsTheVisiblePane) {
    Tintaglow tintaglow;
    FloatingWindow window;
    // The border pane is chosen before anything is installed, so the checks below can tell that
    // installing does not switch panes.
    window.showPane(Pane::Border);
    tintaglow.loadEffectView();
    window.installEffectPanels(tintaglow.view(), tintaglow.loadEffectView2(), tintaglow.loadEffectView3());
    EXPECT_EQ(paneVisibility(window), (std::vector<bool>{false, false, true, false}));
    QWidget* adjust = TgPanelWidget(tintaglow.view());
    QWidget* borders = TgPanelWidget(tintaglow.loadEffectView3());
    EXPECT_EQ(adjust->parentWidget(), window.effectControls);
    EXPECT_EQ(borders->parentWidget(), window.borderView);
    EXPECT_TRUE(borders->isVisible());
    EXPECT_EQ(borders->size(), window.borderView->size()) << "a list panel fills its pane";
    // Installs the very same panels a second time: the layout must still hold one item, not two,
    // and the panel must keep its parent.
    window.installEffectPanels(tintaglow.view(), tintaglow.loadEffectView2(), tintaglow.loadEffectView3());
    EXPECT_EQ(window.effectControls->layout()->count(), 1) << "reinstalling keeps one place";
    EXPECT_EQ(adjust->parentWidget(), window.effectControls);

    // Another effect's panels take their place; the old ones are kept, not deleted.
    QWidget other;
    QWidget otherTextures;
    // The null third widget leaves the border pane with no direct child widgets, yet that pane
    // stays the visible one. The panels replaced here lose their parent, so the window no longer
    // owns them.
    window.installPaneWidgets(&other, &otherTextures, nullptr);
    EXPECT_EQ(other.parentWidget(), window.effectControls);
    EXPECT_EQ(adjust->parentWidget(), nullptr);
    EXPECT_FALSE(adjust->isVisible());
    EXPECT_EQ(borders->parentWidget(), nullptr);
    EXPECT_TRUE(window.borderView->findChildren<QWidget*>(Qt::FindDirectChildrenOnly).isEmpty());
    EXPECT_EQ(paneVisibility(window), (std::vector<bool>{false, false, true, false}));
    // Locals are destroyed in reverse order, so other and otherTextures go first; the panes are
    // emptied while both still exist.
    window.installPaneWidgets(nullptr, nullptr, nullptr); // the stack widgets go before the window
}

TEST_F(Windows, ProductsButtonHiddenWhileItsAddressIsEmpty) {
    FloatingWindow window;
    window.show();
    EXPECT_FALSE(window.productsButton->isVisible());
    EXPECT_TRUE(window.infoButton->isVisible());
    platform.platform().setString(FloatingWindow::kProductsAddressKey, "https://example.com/products");
    // The button's visibility is worked out again here, after the address has been set on the
    // platform.
    window.refreshWebButtons();
    EXPECT_TRUE(window.productsButton->isVisible());
    EXPECT_EQ(FloatingWindow::userGuideAddress(),
              "file://" + resources.path().toStdString() + "/guide/index.html");
}

TEST_F(Windows, MainButtonsAllEnabledAndDisabledTogether) {
    MainWindow window;
    const auto buttons = window.mainButtons();
    // The positions in the returned list matter as well as its contents: index 6 is the original
    // button and index 7 the randomize button.
    EXPECT_EQ(buttons[6], window.originalButton);
    EXPECT_EQ(buttons[7], window.randomizeButtonRef);
    window.enableMainButtons();
    for (QAbstractButton* button : buttons)
        EXPECT_TRUE(button->isEnabled()) << button->text().toStdString();
    window.disableMainButtons();
    for (QAbstractButton* button : buttons)
        EXPECT_FALSE(button->isEnabled()) << button->text().toStdString();
}

TEST_F(Windows, HeadsUpDisplayShownOnlyBetweenShowAndKill) {
    MainWindow window;
    // The main window has to be shown first, since a child of a hidden window never reports itself
    // visible.
    window.show();
    EXPECT_FALSE(window.hud->isVisible());
    window.showHUD();
    EXPECT_TRUE(window.hud->isVisible());
    EXPECT_TRUE(window.hud->isAnimating());
    window.killHUD();
    EXPECT_FALSE(window.hud->isVisible());
    EXPECT_FALSE(window.hud->isAnimating());
}

TEST_F(Windows, SheetButtonsReportAndTheControllerEndsIt) {
    MainWindow window;
    window.show();
    SavePresetSheet* sheet = window.savePresetSheet();
    EXPECT_EQ(window.savePresetSheet(), sheet) << "loaded once, reused";
    std::vector<QString> saved;
    int closed = 0;
    // The sheet only reports the name through its signal; storing the preset is left to whoever is
    // connected.
    QObject::connect(sheet, &SavePresetSheet::saveClicked,
                     [&](const QString& name) { saved.push_back(name); });
    QObject::connect(sheet, &SavePresetSheet::closeClicked, [&] { ++closed; });

    // Text put in before the showing, to prove that beginSheet() clears the field.
    sheet->savePresetTextField->setText("left over");
    sheet->beginSheet();
    EXPECT_TRUE(sheet->isVisible());
    EXPECT_EQ(sheet->windowModality(), Qt::WindowModal);
    EXPECT_TRUE(sheet->presetName().isEmpty()) << "each showing starts empty";

    sheet->savePresetTextField->setText("Warm");
    sheet->saveButton->click();
    ASSERT_EQ(saved.size(), 1u);
    EXPECT_EQ(saved[0], "Warm");
    EXPECT_TRUE(sheet->isVisible()) << "the controller decides when it ends";

    sheet->closeButton->click();
    // Rejecting the dialog goes through the same signal as the close button, so the count reaches
    // 2. Neither one hides the sheet by itself as far as the caller is concerned: endSheet() is
    // the call that ends it.
    sheet->reject(); // Escape or the close box
    EXPECT_EQ(closed, 2);
    sheet->endSheet();
    EXPECT_FALSE(sheet->isVisible());
}

TEST_F(Windows, SheetShowsARefusalAndAsksBeforeReplacing) {
    MainWindow window;
    window.show();
    SavePresetSheet* sheet = window.savePresetSheet();
    sheet->beginSheet();
    sheet->savePresetTextField->setText("a/b");
    // The sheet is ended before the refusal, so showRefusal() has to bring it back by itself.
    // Unlike beginSheet(), it must leave the typed name alone.
    sheet->endSheet();
    sheet->showRefusal("A preset name cannot contain “/”.");
    EXPECT_TRUE(sheet->isVisible());
    EXPECT_TRUE(sheet->messageLabel->isVisible());
    EXPECT_EQ(sheet->presetName(), "a/b") << "kept for correction";

    // askReplace() blocks until its message box is answered, so the answer has to be queued before
    // the call. The zero timer fires inside the box's own event loop, finds the visible box among
    // the top-level windows and clicks the button with that text. The ampersand is removed because
    // button texts may carry a shortcut mark. The text is captured by value, since the timer runs
    // after this lambda has returned.
    auto answer = [](const QString& buttonText) {
        QTimer::singleShot(0, [buttonText] {
            for (QWidget* top : QApplication::topLevelWidgets())
                if (auto* box = qobject_cast<QMessageBox*>(top); box && box->isVisible())
                    for (QAbstractButton* button : box->buttons())
                        if (button->text().remove('&') == buttonText)
                            button->click();
        });
    };
    // Queue exactly one answer for each question, and always before asking it.
    answer("Replace");
    EXPECT_TRUE(sheet->askReplace("Warm"));
    answer("Cancel");
    EXPECT_FALSE(sheet->askReplace("Warm"));
}

} // namespace

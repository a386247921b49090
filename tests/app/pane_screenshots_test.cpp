// Pictures of the floating window's four panes for the user guide, written
// only when TG_SCREENSHOT_DIR names a folder (skipped otherwise). The lists
// show the generated artwork of the resource folder when it is there, else
// made-up textures and borders from a temporary folder.
#include "Antique.h"
#include "FloatingWindow.h"
#include "QtPanel.h"
#include "panel_test_support.h"

#include <QDir>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

#include <optional>

namespace {

// Scatters 40 small dashes over the base colour. The positions come from the index and the seed,
// not from a random source, so a picture comes out the same on each run: with seed 1, dash 2 lies
// at x = (74 + 11) % 60 = 25 and y = (46 + 7) % 60 = 53.
QImage paperTexture(QColor base, int seed) {
    QImage image(60, 60, QImage::Format_ARGB32);
    image.fill(base);
    QPainter painter(&image);
    for (int i = 0; i < 40; ++i) {
        const int x = (i * 37 + seed * 11) % 60, y = (i * 23 + seed * 7) % 60;
        painter.fillRect(x, y, 6, 2, base.darker(110 + (i % 4) * 10));
    }
    return image;
}

// Without a brush only the outline is drawn and the inside stays transparent. The inset is also
// the corner radius and must stay below 30, or the rectangle has no size left.
QImage borderPicture(int inset) {
    QImage image(60, 60, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setPen(QPen(QColor(240, 235, 220), 4));
    painter.drawRoundedRect(QRect(inset, inset, 60 - 2 * inset, 60 - 2 * inset), inset, inset);
    return image;
}

TEST(PaneScreenshots, WrittenWhenAskedFor) {
    const QString out = qEnvironmentVariable("TG_SCREENSHOT_DIR");
    if (out.isEmpty())
        GTEST_SKIP() << "set TG_SCREENSHOT_DIR to write the pane pictures";
    ASSERT_TRUE(QDir().mkpath(out));

    // Read before TgTempResources is created, because that points the same variable at its own
    // folder. The overlay thumbnails alone decide for both lists.
    const bool realArtwork =
        QDir(qEnvironmentVariable("TINTAGLOW_RESOURCES") + "/Thumbnail_Overlays").exists();
    // Declared before the platform, the effect and the window, so it is destroyed after them and
    // the variable stays set while they live.
    std::optional<TgTempResources> madeUp;
    if (!realArtwork)
        madeUp.emplace();
    const QColor papers[] = {QColor(214, 196, 160), QColor(190, 170, 130), QColor(226, 214, 190),
                             QColor(170, 150, 120), QColor(205, 185, 150), QColor(230, 220, 200)};
    const char* textures[] = {"a-none.png",    "canvas.png", "grunge-01.png",
                              "grunge-02.png", "linen.png",  "parchment.png"};
    // With real artwork madeUp is empty and the loop ends before its first pass.
    for (int i = 0; madeUp && i < 6; ++i) {
        const TgTempResources& resources = *madeUp;
        QDir(resources.path()).mkpath("Overlays");
        QDir(resources.path()).mkpath("Thumbnail_Overlays");
        paperTexture(papers[i], i).save(resources.path() + "/Overlays/" + textures[i]);
        // Entry 0, a-none.png, gets a full picture but no thumbnail.
        if (i)
            paperTexture(papers[i], i).save(resources.path() + "/Thumbnail_Overlays/" + textures[i]);
    }
    const char* borders[] = {"a-none.png", "deckle.png", "rounded.png", "scalloped.png"};
    for (int i = 0; madeUp && i < 4; ++i) {
        const TgTempResources& resources = *madeUp;
        QDir(resources.path()).mkpath("OldBorders");
        QDir(resources.path()).mkpath("Thumbnail_OldBorders");
        // The insets are 4, 10, 16 and 22; the last leaves a square of 60 - 44 = 16.
        borderPicture(4 + 6 * i).save(resources.path() + "/OldBorders/" + borders[i]);
        if (i)
            borderPicture(4 + 6 * i).save(resources.path() + "/Thumbnail_OldBorders/" + borders[i]);
    }

    TgCurrentQtPlatform platform;
    Antique antique;
    antique.settings.backGroundFileName = "grunge-02.png";
    FloatingWindow window;
    // A statement of its own, because the arguments of the next call are evaluated in no fixed
    // order and view() could otherwise be read before the view is loaded.
    antique.loadEffectView();
    window.installEffectPanels(antique.view(), antique.loadEffectView2(), antique.loadEffectView3());
    auto* placeholder = new QLabel(QObject::tr("The preset browser appears here."));
    placeholder->setAlignment(Qt::AlignCenter);
    window.setPresetBrowser(placeholder);

    const std::pair<FloatingWindow::Pane, const char*> panes[] = {
        {FloatingWindow::Pane::EffectControls, "pane-adjust.png"},
        {FloatingWindow::Pane::Overlay, "pane-textures.png"},
        {FloatingWindow::Pane::Border, "pane-borders.png"},
        {FloatingWindow::Pane::PresetCategoryList, "pane-presets.png"}};
    for (const auto& [pane, file] : panes) {
        window.showPane(pane);
        // The condition is never true, so events are handled until the time runs out and the pane
        // can finish its layout and painting before the grab.
        TgProcessEventsUntil([] { return false; }, 100);
        EXPECT_TRUE(window.grab().save(out + "/" + file, "PNG")) << file;
    }
    // Takes the effect's panels out while both sides still exist; the window is destroyed before
    // antique.
    window.installPaneWidgets(nullptr, nullptr, nullptr);
}

} // namespace

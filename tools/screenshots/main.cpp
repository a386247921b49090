// SPDX-License-Identifier: GPL-3.0-or-later
// Pictures of the desktop for the documentation (docs/screenshots): the
// floating window's four panes and the preset browser, drawn offscreen.
//
//   tintaglow-screenshots OUTPUT_FOLDER
//
// The lists show the generated artwork of the resource folder when it is
// there, else made-up textures and borders from a temporary folder; the
// browser's thumbnails are the sample photographs toned brown, standing in
// for saved presets.
#include "Antique.h"
#include "FloatingWindow.h"
#include "PresetCategoryList.h"
#include "PresetListProtocol.h"
#include "QtImageBridge.h"
#include "QtPlatform.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QLabel>
#include <QPainter>
#include <QTemporaryDir>

#include <cstdio>
#include <map>
#include <optional>

namespace {

// Lets queued events (layout, painting) run for ms milliseconds.
void settle(int ms) {
    QElapsedTimer timer;
    timer.start();
    // The time is a minimum: the loop stops only once ms have passed, so the last round of events
    // can overrun it slightly.
    while (timer.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 20);
}

// Points TINTAGLOW_RESOURCES at a fresh temporary folder while it lives.
class TempResources {
  public:
    // The constructor body runs after folder_ has been created, so path() already names an
    // existing folder here.
    TempResources() { qputenv("TINTAGLOW_RESOURCES", folder_.path().toUtf8()); }
    QString path() const { return folder_.path(); }

  private:
    QTemporaryDir folder_;
};

// The Qt services with settings in a temporary folder, current while alive.
class CurrentQtPlatform {
  public:
    CurrentQtPlatform() : platform_(settings_.filePath("settings").toStdString()) {
        PlatformServices::setCurrent(&platform_);
    }
    // Runs before the members are destroyed, so the current services pointer is cleared while
    // platform_ still exists and never dangles.
    ~CurrentQtPlatform() { PlatformServices::setCurrent(nullptr); }

  private:
    // Declared before platform_ on purpose: the constructor takes the settings path from this
    // folder, and the folder is removed only after platform_ has gone.
    QTemporaryDir settings_;
    QtPlatform platform_;
};

// An effect whose presets and thumbnails are whatever the picture needs.
class ShownEffect : public GenericEffectController {
  public:
    // The base class is initialised first and needs name intact, so name is moved into name_ only
    // afterwards. The presets parameter hides the member of the same name.
    ShownEffect(std::string name, std::string picture, std::vector<std::string> presets)
        : GenericEffectController(name), presets(std::move(presets)), name_(std::move(name)),
          picture_(std::move(picture)) {}
    std::string getEffectName() override { return name_; }
    std::string getPresetPreviewImage() override { return picture_; }
    std::vector<std::string> listEffectPresets() override { return presets; }
    std::string loadThumbImage(const std::string& preset) override {
        // Uses find rather than operator[], so asking for a preset without a thumbnail returns an
        // empty string and adds no entry to the map.
        const auto it = thumbnails.find(preset);
        return it == thumbnails.end() ? std::string() : it->second;
    }

    std::vector<std::string> presets;
    std::map<std::string, std::string> thumbnails; // preset -> image name

  private:
    std::string name_;
    std::string picture_;
};

// Delegate that feeds a fixed list of effects to the browser. The callbacks do nothing because the
// browser is only drawn, never clicked.
class ShownEffects : public PresetListProtocol {
  public:
    std::vector<GenericEffectController*> getEffectList() override { return effects; }
    void presetSelected(const std::string&, int) override {}
    void presetDeleteButtonClicked(const std::string&, int) override {}
    void cancelPreset() override {}

    // Not owned: the effects must outlive this object.
    std::vector<GenericEffectController*> effects;
};

// Scatters 40 small darker flecks over the base colour. Nothing is random, so the same colour and
// seed give the same picture on every run.
QImage paperTexture(QColor base, int seed) {
    QImage image(60, 60, QImage::Format_ARGB32);
    image.fill(base);
    QPainter painter(&image);
    for (int i = 0; i < 40; ++i) {
        // With seed 2 and i = 1, x is (37 + 22) % 60 = 59 and y is (23 + 14) % 60 = 37. That fleck
        // is clipped to a single column at the right edge.
        const int x = (i * 37 + seed * 11) % 60, y = (i * 23 + seed * 7) % 60;
        painter.fillRect(x, y, 6, 2, base.darker(110 + (i % 4) * 10));
    }
    return image;
}

// Draws a light rounded frame on a transparent ground. A larger inset gives a smaller frame with
// rounder corners: insets 4, 10, 16 and 22 leave squares of 52, 40, 28 and 16 pixels. The pen is 4
// wide and centred on the edge, so even inset 4 stays inside the image.
QImage borderPicture(int inset) {
    QImage image(60, 60, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setPen(QPen(QColor(240, 235, 220), 4));
    painter.drawRoundedRect(QRect(inset, inset, 60 - 2 * inset, 60 - 2 * inset), inset, inset);
    return image;
}

// The sample fitted into a 200 x 200 square on black, as a preset thumbnail
// is, and toned towards brown.
QImage toned(const QImage& photo, QColor tone) {
    QImage thumb(200, 200, QImage::Format_ARGB32);
    thumb.fill(Qt::black);
    const QImage grey = photo.scaled(200, 200, Qt::KeepAspectRatio, Qt::SmoothTransformation)
                            .convertToFormat(QImage::Format_Grayscale8);
    QPainter painter(&thumb);
    // Centres the photo: a 300 x 200 one becomes 200 x 133 and starts at (0, 33), leaving black
    // bars above and below.
    const QPoint corner((200 - grey.width()) / 2, (200 - grey.height()) / 2);
    painter.drawImage(corner, grey);
    // Must follow drawImage, since multiplying the photo into the black ground would give only
    // black. Multiplying by the tone turns white into the tone itself and keeps black black; a
    // grey of 128 with a red tone of 236 gives about 118.
    painter.setCompositionMode(QPainter::CompositionMode_Multiply);
    painter.fillRect(QRect(corner, grey.size()), tone);
    return thumb;
}

bool writePanes(const QString& out) {
    bool ok = true;
    // Has to be checked before TempResources is made, because that overwrites the variable read
    // here.
    const bool realArtwork =
        QDir(qEnvironmentVariable("TINTAGLOW_RESOURCES") + "/Thumbnail_Overlays").exists();
    // Declared ahead of the platform, the controller and the window, so the made-up artwork is
    // deleted only after all of them are destroyed.
    std::optional<TempResources> madeUp;
    if (!realArtwork)
        madeUp.emplace();
    const QColor papers[] = {QColor(214, 196, 160), QColor(190, 170, 130), QColor(226, 214, 190),
                             QColor(170, 150, 120), QColor(205, 185, 150), QColor(230, 220, 200)};
    const char* textures[] = {"a-none.png",    "canvas.png", "grunge-01.jpg",
                              "grunge-02.jpg", "linen.png",  "parchment.jpg"};
    // Runs zero times when madeUp is empty. The bound must match the lengths of papers and
    // textures.
    for (int i = 0; madeUp && i < 6; ++i) {
        const TempResources& resources = *madeUp;
        QDir(resources.path()).mkpath("Overlays");
        QDir(resources.path()).mkpath("Thumbnail_Overlays");
        paperTexture(papers[i], i).save(resources.path() + "/Overlays/" + textures[i]);
        // The first entry, a-none.png, gets a full picture but no thumbnail; the borders below
        // follow the same pattern.
        if (i)
            paperTexture(papers[i], i).save(resources.path() + "/Thumbnail_Overlays/" + textures[i]);
    }
    const char* borders[] = {"a-none.png", "deckle.png", "rounded.png", "scalloped.png"};
    for (int i = 0; madeUp && i < 4; ++i) {
        const TempResources& resources = *madeUp;
        QDir(resources.path()).mkpath("OldBorders");
        QDir(resources.path()).mkpath("Thumbnail_OldBorders");
        borderPicture(4 + 6 * i).save(resources.path() + "/OldBorders/" + borders[i]);
        if (i)
            borderPicture(4 + 6 * i).save(resources.path() + "/Thumbnail_OldBorders/" + borders[i]);
    }

    CurrentQtPlatform platform;
    Antique antique;
    antique.settings.backGroundFileName = "grunge-02.jpg";
    FloatingWindow window;
    // A statement of its own because the order in which call arguments are evaluated is
    // unspecified; this way it has finished before view() is called below.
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
        settle(100);
        // The save stands before "&& ok", so one failed picture does not stop the later panes from
        // being written, yet the failure is still returned.
        ok = window.grab().save(out + "/" + file, "PNG") && ok;
    }
    // Done while antique, which supplied the panels, is still alive.
    window.installPaneWidgets(nullptr, nullptr, nullptr);
    return ok;
}

bool writeBrowser(const QString& out) {
    if (TgLoadDisplayImage("Tintaglow.png").isNull()) {
        std::fprintf(stderr, "tintaglow-screenshots: the resource folder has no browser pictures\n");
        return false;
    }
    ShownEffect tintaglow{
        "Tintaglow",
        "Tintaglow.png",
        {"Cabinet Card", "Faded Rose", "Tea Stain", "Silver", "Parlour", "Harbour Light", "Dusk"}};
    ShownEffect antique{"Antique Photo", "Antique.png", {"Daguerre"}};
    const char* samples[] = {"astronaut", "chelsea", "coffee", "rocket"};
    const QColor tones[] = {QColor(236, 206, 160), QColor(240, 190, 170), QColor(214, 180, 120),
                            QColor(225, 225, 225)};
    for (size_t i = 0; i < tintaglow.presets.size(); ++i) {
        const std::string name = "screenshot-thumb-" + std::to_string(i);
        // Photos repeat after four presets, and the i / 4 term shifts the tone each time round so
        // repeats look different. Presets 0 and 4 share the first photo but use tones 0 and 1.
        TgRegisterNamedImage(name, toned(TgLoadDisplayImage(std::string("samples/") + samples[i % 4] + ".jpg"),
                                         tones[(i + i / 4) % 4]));
        tintaglow.thumbnails[tintaglow.presets[i]] = name;
    }
    ShownEffects delegate;
    // Both effects and the delegate are declared before the browser, so the pointers stay valid
    // until it is destroyed.
    delegate.effects = {&tintaglow, &antique};

    PresetCategoryList browser;
    browser.resize(320, 470);
    browser.setDelegate(&delegate);
    browser.show();
    browser.layOutCategories();
    browser.buildViews();
    browser.setAppliedPreset(0, "Faded Rose");
    settle(100);

    // Highest compression: the picture is committed with the documentation.
    const bool ok = browser.grab().save(out + "/browser.png", "PNG", 0);
    // Replaces the registered thumbnails with null images, under the same names as above. This
    // waits until the grab is finished so that the browser can still find them while painting.
    for (size_t i = 0; i < tintaglow.presets.size(); ++i)
        TgRegisterNamedImage("screenshot-thumb-" + std::to_string(i), QImage());
    return ok;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: tintaglow-screenshots OUTPUT_FOLDER\n");
        return 2;
    }
    // Qt reads this variable when QApplication is constructed, so it must be set first. A platform
    // chosen by the caller is kept.
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    const QString out = QString::fromLocal8Bit(argv[1]);
    // mkpath also succeeds when the folder already exists, so the program can be run again on the
    // same one.
    if (!QDir().mkpath(out)) {
        std::fprintf(stderr, "tintaglow-screenshots: cannot make %s\n", argv[1]);
        return 1;
    }
    // The browser first: the panes may point the resources at made-up artwork.
    const bool browser = writeBrowser(out);
    // Stored separately rather than joined with && at the call, so the panes are still written
    // when the browser picture fails; either failure gives exit code 1.
    const bool panes = writePanes(out);
    return browser && panes ? 0 : 1;
}

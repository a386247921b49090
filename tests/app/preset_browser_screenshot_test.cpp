// A picture of the preset browser for the documentation, written only when
// TG_SCREENSHOT_DIR names a folder (skipped otherwise). The category
// pictures and buttons come from the resource folder; the thumbnails are the
// sample photographs toned brown, standing in for saved presets.
#include "PresetCategoryList.h"
#include "QtImageBridge.h"
#include "preset_browser_fakes.h"
#include "qt_test_util.h"

#include <QDir>
#include <QPainter>

#include <gtest/gtest.h>

namespace {

// The sample fitted into a 200 x 200 square on black, as a preset thumbnail
// is, and toned towards brown.
QImage toned(const QImage& photo, QColor tone) {
    QImage thumb(200, 200, QImage::Format_ARGB32);
    thumb.fill(Qt::black);
    const QImage grey = photo.scaled(200, 200, Qt::KeepAspectRatio, Qt::SmoothTransformation)
                            .convertToFormat(QImage::Format_Grayscale8);
    QPainter painter(&thumb);
    const QPoint corner((200 - grey.width()) / 2, (200 - grey.height()) / 2);
    painter.drawImage(corner, grey);
    painter.setCompositionMode(QPainter::CompositionMode_Multiply);
    painter.fillRect(QRect(corner, grey.size()), tone);
    return thumb;
}

TEST(PresetBrowserScreenshot, WrittenWhenAskedFor) {
    const QString out = qEnvironmentVariable("TG_SCREENSHOT_DIR");
    if (out.isEmpty())
        GTEST_SKIP() << "set TG_SCREENSHOT_DIR to write the browser's picture";
    ASSERT_TRUE(QDir().mkpath(out));
    if (TgLoadDisplayImage("Tintaglow.png").isNull())
        GTEST_SKIP() << "the resource folder has no browser pictures";

    FakeEffect tintaglow{
        "Tintaglow",
        "Tintaglow.png",
        {"Cabinet Card", "Faded Rose", "Tea Stain", "Silver", "Parlour", "Harbour Light", "Dusk"}};
    FakeEffect antique{"Antique Photo", "Antique.png", {"Daguerre"}};
    const char* samples[] = {"astronaut", "chelsea", "coffee", "rocket"};
    const QColor tones[] = {QColor(236, 206, 160), QColor(240, 190, 170), QColor(214, 180, 120),
                            QColor(225, 225, 225)};
    for (size_t i = 0; i < tintaglow.presets.size(); ++i) {
        const std::string name = "screenshot-thumb-" + std::to_string(i);
        TgRegisterNamedImage(name, toned(TgLoadDisplayImage(std::string("samples/") + samples[i % 4] + ".jpg"),
                                         tones[(i + i / 4) % 4]));
        tintaglow.thumbnails[tintaglow.presets[i]] = name;
    }
    FakeDelegate delegate;
    delegate.effects = {&tintaglow, &antique};

    PresetCategoryList browser;
    browser.resize(320, 470);
    browser.setDelegate(&delegate);
    browser.show();
    browser.layOutCategories();
    browser.buildViews();
    browser.setAppliedPreset(0, "Faded Rose");
    TgProcessEventsUntil([] { return false; }, 100);

    // Highest compression: the picture is committed with the documentation.
    EXPECT_TRUE(browser.grab().save(out + "/browser.png", "PNG", 0));
    for (size_t i = 0; i < tintaglow.presets.size(); ++i)
        TgRegisterNamedImage("screenshot-thumb-" + std::to_string(i), QImage());
}

} // namespace

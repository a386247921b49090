// SPDX-License-Identifier: GPL-3.0-or-later
// The desktop's export keeps the photograph's information as it was opened,
// unless the save dialog's box (or the File menu's item: one setting) is off.
#include "SxSrgbProfile.h"
#include "desktop_test_support.h"
#include "image/metadata_fixture.h"

#include <QAction>
#include <QCheckBox>

namespace {

class KeepInformation : public DesktopTest {
  protected:
    // Presses Save; dialog answers the save dialog. Waits for the export.
    void save(const std::function<bool(QFileDialog&)>& dialog) {
        desktop->runDialog = dialog;
        desktop->savePhotoButton();
        ASSERT_TRUE(TgProcessEventsUntil([this] { return !desktop->isExporting(); }, 30000));
    }
    std::string setting() { return platform.platform().stringForKey("KeepPhotoInformation").value_or(""); }
};

TEST_F(KeepInformation, TheBoxDecidesAndIsRemembered) {
    const std::string photo = home() + "/camera.jpg";
    TgWriteCameraJpeg(photo);
    ASSERT_TRUE(openAndRender(photo));
    // Replaced on disk after opening: the export keeps what was opened.
    const sx::ImageRgbaBytes plain(8, 8);
    ASSERT_TRUE(sx::WriteJPEG(&plain, photo, 0.9f));

    const struct {
        const char* name;
        bool checked;    // the box as the dialog comes up
        bool keep;       // the user leaves it so, or changes it
    } cases[] = {{"kept.png", true, true}, {"stripped.jpg", true, false}, {"again.tif", false, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string out = home() + "/" + c.name;
        bool boxShown = false;
        save([&](QFileDialog& dialog) {
            auto* box = dialog.findChild<QCheckBox*>("keepPhotoInformation");
            boxShown = box && box->isVisibleTo(&dialog);
            if (box) {
                EXPECT_EQ(box->isChecked(), c.checked);
                box->setChecked(c.keep);
            }
            dialog.selectFile(TgQStringFromPath(out));
            return true;
        });
        EXPECT_TRUE(boxShown) << "Qt's own dialog holds the box";
        EXPECT_TRUE(c.keep ? TgCarriesCameraMetadata(out, kCameraStoredHeight, kCameraStoredWidth)
                           : TgCarriesNoMetadata(out));
        EXPECT_EQ(TgReadFileMetadata(out).icc, sx::SrgbIccProfile());
        EXPECT_EQ(setting(), c.keep ? "1" : "0");
        EXPECT_EQ(desktop->keepInformationAction->isChecked(), c.keep);
    }
}

// The File menu's item is the same setting: it starts the box, and a
// cancelled dialog changes nothing.
TEST_F(KeepInformation, TheMenuItemIsTheSameSetting) {
    ASSERT_TRUE(openAndRender(writePhoto("plain.png")));
    QAction* item = desktop->keepInformationAction;
    ASSERT_TRUE(item && item->isCheckable());
    EXPECT_TRUE(item->isChecked()) << "on unless turned off";
    item->trigger();
    EXPECT_EQ(setting(), "0");
    bool checked = true;
    save([&](QFileDialog& dialog) {
        auto* box = dialog.findChild<QCheckBox*>("keepPhotoInformation");
        checked = box && box->isChecked();
        if (box)
            box->setChecked(true);
        return false; // cancelled
    });
    EXPECT_FALSE(checked);
    EXPECT_FALSE(item->isChecked());
    EXPECT_EQ(setting(), "0");
}

} // namespace

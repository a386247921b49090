// SPDX-License-Identifier: GPL-3.0-or-later
// Help > User Guide without a web browser shows the guide in a window of the
// application instead of doing nothing.
#include "DesktopController.h"
#include "HeadlessPlatform.h"
#include "UserGuideWindow.h"
#include "desktop_test_support.h"

#include <QAction>
#include <QFile>
#include <QTextBrowser>

namespace {

// Services with no browser to hand addresses to.
class NoBrowserPlatform : public HeadlessPlatform {
  public:
    using HeadlessPlatform::HeadlessPlatform;
    bool openUrl(const std::string& address) override {
        // The address is noted before the base class answers, so a test can check that the browser
        // was asked whatever the answer is.
        asked.push_back(address);
        return HeadlessPlatform::openUrl(address);
    }
    std::vector<std::string> asked;
};

TEST(UserGuide, WithoutABrowserTheGuideOpensInAnApplicationWindow) {
    QTemporaryDir folder;
    NoBrowserPlatform platform(folder.filePath("settings").toStdString());
    PlatformServices::setCurrent(&platform);
    const QString page = folder.filePath("index.html");
    {
        // The inner scope closes the file, which flushes the page to disk before the guide window
        // reads it.
        QFile file(page);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("<html><body><h1>Tintaglow</h1><p>Hold Original to compare.</p></body></html>");
    }
    const std::string address = QUrl::fromLocalFile(page).toString().toStdString();

    // QPointer turns null by itself when its widget is destroyed, which is what the last check
    // relies on.
    QPointer<QWidget> shown = TgOpenUserGuide(nullptr, address);
    EXPECT_EQ(platform.asked, std::vector<std::string>{address}) << "the browser is tried first";
    auto* browser = qobject_cast<QTextBrowser*>(shown.data());
    ASSERT_NE(browser, nullptr);
    EXPECT_TRUE(browser->isVisible());
    EXPECT_TRUE(browser->toPlainText().contains("Hold Original to compare."));
    browser->close();
    // A deferred deletion normally waits for the event loop; delivering these events here makes it
    // happen before the pointer is checked.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(shown.isNull()) << "gone when closed";
    // The current services point at a local object, so they are cleared before it goes out of
    // scope.
    PlatformServices::setCurrent(nullptr);
}

TEST_F(DesktopTest, TheHelpMenusGuideIsTheShippedOne) {
    NoBrowserPlatform noBrowser(home() + "/settings2");
    PlatformServices::setCurrent(&noBrowser);
    desktop->userGuideAction->trigger();
    // The fixture's services return right after the trigger, ahead of the assertions, because a
    // failed ASSERT leaves the test at once and noBrowser dies with it.
    PlatformServices::setCurrent(&platform.platform());
    ASSERT_EQ(noBrowser.asked.size(), 1u);
    QTextBrowser* guide = nullptr;
    // The action hands back no window, so the guide is looked up by object name among the visible
    // top-level windows.
    for (QWidget* top : QApplication::topLevelWidgets())
        if (top->objectName() == "userGuideWindow" && top->isVisible())
            guide = qobject_cast<QTextBrowser*>(top);
    ASSERT_NE(guide, nullptr) << noBrowser.asked[0];
    EXPECT_FALSE(guide->toPlainText().isEmpty());
    guide->close();
}

} // namespace

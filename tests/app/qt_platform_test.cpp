// SPDX-License-Identifier: GPL-3.0-or-later
#include "QtPlatform.h"
#include "UserDefaultsStore.h"
#include "qt_test_util.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

namespace {

// Checks QtPlatform's deferred calls, its hand-over to the main thread and its stored settings,
// using the real event loop and a real file. Deferred work waits for the event loop, so the first
// two tests queue callbacks, see that nothing has run yet, and then pump events with
// TgProcessEventsUntil. The callbacks capture locals by reference, so that wait has to come before
// the test returns. The settings test writes through one QtPlatform, reads and adds through
// UserDefaultsStore, and reads again through another QtPlatform.
TEST(QtPlatform, DeferredCallsRunLaterInDelayOrder) {
    QtPlatform platform;
    std::vector<std::string> order;
    platform.performAfterDelay(0.125, [&] { order.push_back("a 0.125"); });
    platform.performAfterDelay(0.075, [&] { order.push_back("b 0.075"); });
    // The same delay as the call before it: equal delays must keep the order of the calls, so c
    // follows b.
    platform.performAfterDelay(0.075, [&] { order.push_back("c 0.075"); });
    platform.performAfterDelay(0.0, [&] { order.push_back("d 0"); });
    EXPECT_TRUE(order.empty()) << "nothing runs before the current event ends";
    ASSERT_TRUE(TgProcessEventsUntil([&] { return order.size() == 4; }));
    EXPECT_EQ(order, (std::vector<std::string>{"d 0", "b 0.075", "c 0.075", "a 0.125"}));
}

TEST(QtPlatform, HandOverRunsOnTheMainThreadAfterTheCallerReturns) {
    QtPlatform platform;
    std::vector<std::string> order;
    platform.performOnMainThread([&] { order.push_back("first"); });
    platform.performOnMainThread([&] { order.push_back("second"); });
    EXPECT_TRUE(order.empty());

    bool ranOnMain = false;
    bool ran = false;
    std::thread worker([&] {
        platform.performOnMainThread([&] {
            ranOnMain = QThread::currentThread() == QCoreApplication::instance()->thread();
            ran = true;
        });
    });
    // The main thread is blocked here and runs no events, so performOnMainThread must return
    // without waiting for its callback, or both threads would hang.
    worker.join();
    ASSERT_TRUE(TgProcessEventsUntil([&] { return ran; }));
    EXPECT_TRUE(ranOnMain);
    EXPECT_EQ(order, (std::vector<std::string>{"first", "second"}));
}

TEST(QtPlatform, UserDefaultsShareTheHeadlessStoreFile) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // The Tintaglow folder does not exist yet, so synchronize() has to create it.
    const std::string path = dir.filePath("Tintaglow/settings").toStdString();
    {
        QtPlatform platform(path);
        EXPECT_EQ(platform.stringForKey("LastDirectory"), std::nullopt);
        EXPECT_EQ(platform.floatForKey("PresetVersion"), 0.0f);
        platform.setString("LastDirectory", "/home/someone/Pictures/a b");
        platform.setFloat("PresetVersion", 1.5f);
        ASSERT_TRUE(platform.synchronize());
    }
    UserDefaultsStore store(path);
    EXPECT_EQ(store.stringForKey("LastDirectory"), "/home/someone/Pictures/a b");
    EXPECT_EQ(store.floatForKey("PresetVersion"), 1.5f);

    store.setString("LastDirectoryForSave", "/tmp/out");
    ASSERT_TRUE(store.synchronize());
    QtPlatform again(path);
    EXPECT_EQ(again.stringForKey("LastDirectoryForSave"), "/tmp/out");
    EXPECT_EQ(again.stringForKey("LastDirectory"), "/home/someone/Pictures/a b");
}

} // namespace

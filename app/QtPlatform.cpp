// SPDX-License-Identifier: GPL-3.0-or-later
#include "QtPlatform.h"

#include "ColorChip.h"
#include "PlatformFolders.h"
#include "QtPanel.h"

#include <QApplication>
#include <QDesktopServices>
#include <QMetaObject>
#include <QRandomGenerator>
#include <QTimer>
#include <QUrl>

#include <chrono>
#include <cmath>
#include <cstdio>

// Serves the platform interface mostly by forwarding: settings go to one defaults store, folder
// and bundle questions to helper functions, and timing, links and random numbers to Qt and the
// standard library. Both deferred-call methods post to qApp, so the calls happen only while its
// event loop runs. Loaded panels collect in a list that lives as long as this object, which keeps
// the pointers from loadPanel usable until then.
QtPlatform::QtPlatform(std::string defaultsPath) : defaults_(std::move(defaultsPath)) {}

QtPlatform::~QtPlatform() = default;

void QtPlatform::performAfterDelay(double seconds, std::function<void()> call) {
    // Rounded up to whole milliseconds: the call may come late, never early.
    double ms = std::ceil(seconds * 1000.0);
    // Written as a negated test so that NaN, which fails every comparison, becomes 0 along with
    // negative delays.
    if (!(ms > 0.0))
        ms = 0.0;
    // Keeps the conversion to an integer in range and the delay within a 32-bit count of
    // milliseconds; the limit is about 23 days.
    if (ms > 2.0e9)
        ms = 2.0e9;
    // Precise timers for the short delays used here keep equal delays firing
    // in the order they were asked for.
    QTimer::singleShot(std::chrono::milliseconds(static_cast<long long>(ms)), Qt::PreciseTimer, qApp,
                       std::move(call));
}

void QtPlatform::performOnMainThread(std::function<void()> call) {
    // qApp lives on the main thread, so a queued call runs there in a later
    // turn of its loop, whichever thread asks.
    QMetaObject::invokeMethod(qApp, std::move(call), Qt::QueuedConnection);
}

std::optional<std::string> QtPlatform::stringForKey(const std::string& key) {
    return defaults_.stringForKey(key);
}

void QtPlatform::setString(const std::string& key, const std::string& value) {
    defaults_.setString(key, value);
}

float QtPlatform::floatForKey(const std::string& key) {
    return defaults_.floatForKey(key);
}

void QtPlatform::setFloat(const std::string& key, float value) {
    defaults_.setFloat(key, value);
}

bool QtPlatform::synchronize() {
    std::string reason;
    if (defaults_.synchronize(&reason))
        return true;
    std::fprintf(stderr, "tintaglow: settings not saved: %s\n", reason.c_str());
    return false;
}

std::string QtPlatform::applicationSupportFolder() {
    return TgUserDataFolder();
}

std::string QtPlatform::homeFolder() {
    return TgHomeFolder();
}

std::string QtPlatform::resourceFolder() {
    return TgResourceFolder();
}

std::string QtPlatform::bundleName() {
    return TgBundleName();
}

std::string QtPlatform::bundleVersion() {
    return TgBundleVersion();
}

bool QtPlatform::openUrl(const std::string& address) {
    // Strict mode makes a malformed address invalid instead of repairing it. An address without a
    // scheme, such as "help.html", counts as relative and is refused below.
    const QUrl url(QString::fromStdString(address), QUrl::StrictMode);
    if (!url.isValid() || url.isRelative())
        return false;
    return QDesktopServices::openUrl(url);
}

uint32_t QtPlatform::random32() {
    // Draws from the operating system's generator, which cannot be seeded, so a sequence cannot be
    // repeated.
    return QRandomGenerator::system()->generate();
}

double QtPlatform::now() const {
    // The clock's starting point is arbitrary: only differences between two calls mean anything,
    // and setting the system time does not disturb them.
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

PlatformPanel* QtPlatform::loadPanel(const std::string& name, PlatformPanelOwner* owner) {
    if (!owner)
        return nullptr;
    std::unique_ptr<QtPanelResource> resource = QtPanelResource::load(name, owner);
    if (!resource)
        return nullptr;
    // Each load adds a new resource, even for a name loaded before. When the vector grows it moves
    // the owning pointers, not the resources, so panels handed out earlier stay valid.
    panels_.push_back(std::move(resource));
    return panels_.back()->mainPanel();
}

void QtPlatform::setColorPanelContinuous(bool continuous) {
    TgSetSharedColorDialogContinuous(continuous);
}

// SPDX-License-Identifier: GPL-3.0-or-later
// The user guide: in the web browser, or, where none can be started, in a
// window of the application (the guide is a local HTML page that Qt's own
// text browser shows, links between its pages included).
#pragma once

#include <string>

class QWidget;

// Opens address with the platform (PlatformServices::openUrl); when that
// fails and address is a local file, shows it in a window of the
// application over parent and answers that window (deleted when closed).
// A web address no browser can show is told in a message with the address.
// Null when the browser took it.
QWidget* TgOpenUserGuide(QWidget* parent, const std::string& address);

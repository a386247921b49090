// SPDX-License-Identifier: GPL-3.0-or-later
// The desktop's shared list of recently used files: the XBEL file at
// $XDG_DATA_HOME/recently-used.xbel that file managers, file dialogs and
// other applications read and write. Opening a photograph adds it there
// under this application's name; forgetting takes only this application's
// name off an entry (the entry goes once no application is left on it), so
// other applications' history is never touched.
//
// The file belongs to every application of the session, so it is read,
// changed and replaced whole and atomically; one that cannot be read as
// XBEL (malformed, too large, not a regular file) is left exactly as it is.
// Writes run one after another on a worker thread, in the order asked.
#pragma once

#include <QString>
#include <QStringList>
#include <QThreadPool>

#include <functional>
#include <optional>
#include <string>
#include <vector>

class SharedRecentFiles {
  public:
    // `listPath` is the XBEL file; `application` the name entries carry and
    // `exec` its command line ("'tintaglow %u'").
    SharedRecentFiles(QString listPath, QString application, QString exec);
    ~SharedRecentFiles(); // waits for the writes asked for

    // $XDG_DATA_HOME/recently-used.xbel (~/.local/share when unset).
    static QString defaultListPath();

    // Adds the file, or marks it used again.
    void note(const std::string& path);
    // Takes this application off the given files' entries.
    void forget(const std::vector<std::string>& paths);
    // Takes this application off every entry.
    void forgetAll();

    // The files the list holds for this application, most recently used
    // first; empty when there is no list yet, nothing when it cannot be read.
    std::optional<std::vector<std::string>> paths() const;

    // A path as the list holds it: absolute, without . or .. or doubled /.
    static std::string listedForm(const std::string& path);

    // Waits until the writes asked so far are done.
    void waitForWrites();

  private:
    // Takes this application off the entries of the files chosen, on the writer.
    void takeOffWhere(std::function<bool(const QString& file)> chosen);

    QString listPath_;
    QString application_;
    QString exec_;
    QThreadPool writer_;
};

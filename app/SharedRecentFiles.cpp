// SPDX-License-Identifier: GPL-3.0-or-later
#include "SharedRecentFiles.h"

#include "Log.h"
#include "PhotoDialogs.h"
#include "PlatformFolders.h"

#include <QDateTime>
#include <QDir>
#include <QDomDocument>
#include <QFile>
#include <QFileInfo>
#include <QMimeDatabase>
#include <QSaveFile>
#include <QUrl>

#include <algorithm>
#include <chrono>
#include <utility>

namespace {

// Larger than any list a session keeps; reading more would stall the writer
// for nothing useful.
constexpr qint64 kMaxListBytes = 16 * 1024 * 1024;

// Metadata elements are told apart by owner; those with another owner are passed over and kept.
const QString kOwner = QStringLiteral("http://freedesktop.org");

QString EmptyList() {
    return QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                          "<xbel version=\"1.0\"\n"
                          "      xmlns:bookmark=\"http://www.freedesktop.org/standards/desktop-bookmarks\"\n"
                          "      xmlns:mime=\"http://www.freedesktop.org/standards/shared-mime-info\">\n"
                          "</xbel>\n");
}

// UTC to the microsecond, as the desktop writes them; one fixed form, so
// this application's own times order as text.
QString Timestamp() {
    const auto now = std::chrono::system_clock::now().time_since_epoch();
    // One count of microseconds gives both parts: 1700000000000042 splits into 1700000000 seconds
    // and 42, which is padded to six digits as .000042. Without the padding the times would not
    // order as text.
    const qint64 micro = std::chrono::duration_cast<std::chrono::microseconds>(now).count();
    const QDateTime utc = QDateTime::fromSecsSinceEpoch(micro / 1000000, Qt::UTC);
    return utc.toString(QStringLiteral("yyyy-MM-dd'T'hh:mm:ss")) +
           QStringLiteral(".%1Z").arg(micro % 1000000, 6, 10, QLatin1Char('0'));
}

// The list as a document: an empty one when there is no file yet, nothing
// when the file cannot be taken for a list (and must then stay untouched).
std::optional<QDomDocument> ReadList(const QString& listPath) {
    const QFileInfo info(listPath);
    QDomDocument document;
    // exists() follows links and is false for a link whose target is gone. Such a link is not
    // taken for a missing list; it fails isFile() below and is left alone.
    if (!info.exists() && !info.isSymLink()) {
        document.setContent(EmptyList());
        return document;
    }
    if (!info.isFile() || info.size() > kMaxListBytes) {
        TgLogWarning("recent files: " + listPath.toStdString() + " is not a list of up to 16 MiB; left alone");
        return std::nullopt;
    }
    QFile file(listPath);
    if (!file.open(QIODevice::ReadOnly)) {
        TgLogWarning("recent files: cannot read " + listPath.toStdString());
        return std::nullopt;
    }
    // One byte beyond the limit is asked for, so a file that grew after its size was checked is
    // still noticed instead of being parsed cut short.
    const QByteArray bytes = file.read(kMaxListBytes + 1);
    QString error;
    int line = 0;
    // Prefixes are kept as written: the file is rewritten with them.
    if (bytes.size() > kMaxListBytes || !document.setContent(bytes, false, &error, &line) ||
        document.documentElement().tagName() != QLatin1String("xbel")) {
        TgLogWarning("recent files: " + listPath.toStdString() + " is not an XBEL list (line " +
                     std::to_string(line) + ": " + error.toStdString() + "); left alone");
        return std::nullopt;
    }
    return document;
}

// QSaveFile writes to a temporary file and puts it in place at commit(), so readers find either
// the old list or the new one, and a failure leaves the old one standing.
bool WriteList(const QString& listPath, const QDomDocument& document) {
    const bool existed = QFileInfo::exists(listPath);
    QDir().mkpath(QFileInfo(listPath).absolutePath());
    QSaveFile file(listPath);
    if (!file.open(QIODevice::WriteOnly)) {
        TgLogWarning("recent files: cannot write " + listPath.toStdString());
        return false;
    }
    // A new list is the user's own history: readable by them alone.
    if (!existed)
        file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    // The result is not looked at here because commit() fails if an earlier write did.
    file.write(document.toByteArray(2));
    if (!file.commit()) {
        TgLogWarning("recent files: cannot write " + listPath.toStdString() + ": " +
                     file.errorString().toStdString());
        return false;
    }
    return true;
}

// Gathers the direct children before the caller works on them, so that elements can be removed
// while looping: a removed element no longer leads to its next sibling. QDomElement is a handle,
// so changes made through these copies reach the document.
std::vector<QDomElement> ChildElements(const QDomNode& parent, const QString& tag) {
    std::vector<QDomElement> elements;
    for (QDomElement e = parent.firstChildElement(tag); !e.isNull(); e = e.nextSiblingElement(tag))
        elements.push_back(e);
    return elements;
}

// The local path a bookmark stands for; empty for anything but a file.
QString LocalPathOf(const QDomElement& bookmark) {
    // An href that is not a valid URL gives an empty path, as a web address does. Cleaning the
    // path gives it the same form as PathOf(), which the comparisons rely on.
    const QUrl url(bookmark.attribute(QStringLiteral("href")), QUrl::StrictMode);
    return url.isLocalFile() ? QDir::cleanPath(url.toLocalFile()) : QString();
}

// Returns the first child of that tag, appending one when there is none, so repeated calls do not
// add duplicates.
QDomElement ChildOrNew(QDomDocument& document, QDomElement parent, const QString& tag) {
    QDomElement child = parent.firstChildElement(tag);
    if (child.isNull())
        child = parent.appendChild(document.createElement(tag)).toElement();
    return child;
}

// The <metadata owner="http://freedesktop.org"> of a bookmark, made when asked.
QDomElement FreedesktopMetadata(QDomDocument* document, QDomElement bookmark) {
    QDomElement info = bookmark.firstChildElement(QStringLiteral("info"));
    for (QDomElement& metadata : ChildElements(info, QStringLiteral("metadata")))
        if (metadata.attribute(QStringLiteral("owner")) == kOwner)
            return metadata;
    // A null document means look only: the caller gets a null element and the bookmark stays
    // unchanged.
    if (!document)
        return {};
    if (info.isNull())
        info = bookmark.appendChild(document->createElement(QStringLiteral("info"))).toElement();
    QDomElement metadata = info.appendChild(document->createElement(QStringLiteral("metadata"))).toElement();
    metadata.setAttribute(QStringLiteral("owner"), kOwner);
    return metadata;
}

// This application's <bookmark:application> elements of a bookmark.
std::vector<QDomElement> ApplicationsNamed(const QDomElement& bookmark, const QString& name) {
    // Each missing level yields a null element, whose children are null as well, so a bookmark
    // without metadata simply gives an empty result.
    const QDomElement applications =
        FreedesktopMetadata(nullptr, bookmark).firstChildElement(QStringLiteral("bookmark:applications"));
    std::vector<QDomElement> found;
    for (QDomElement& application : ChildElements(applications, QStringLiteral("bookmark:application")))
        if (application.attribute(QStringLiteral("name")) == name)
            found.push_back(application);
    return found;
}

// Takes the application off the bookmark, and the bookmark off the list
// once no application is left on it. True when something changed.
bool TakeOff(QDomElement bookmark, const QString& name) {
    const std::vector<QDomElement> ours = ApplicationsNamed(bookmark, name);
    if (ours.empty())
        return false;
    // Fetched before the loop, as a removed element has no parent. One parent serves for all,
    // since ApplicationsNamed() searches a single bookmark:applications element.
    QDomNode applications = ours.front().parentNode();
    for (const QDomElement& application : ours)
        applications.removeChild(application);
    // With this application and one other on the bookmark, the other remains and the bookmark
    // stays; with this application alone, the bookmark goes too.
    if (applications.firstChildElement(QStringLiteral("bookmark:application")).isNull())
        bookmark.parentNode().removeChild(bookmark);
    return true;
}

// A relative path is resolved against the current directory. Symbolic links are not followed, so a
// link and its target count as two files.
QString PathOf(const std::string& path) {
    return QDir::cleanPath(QFileInfo(TgQStringFromPath(path)).absoluteFilePath());
}

} // namespace

SharedRecentFiles::SharedRecentFiles(QString listPath, QString application, QString exec)
    : listPath_(std::move(listPath)), application_(std::move(application)), exec_(std::move(exec)) {
    // Each write reads the whole list, changes it and replaces it. Two running at once could both
    // start from the same contents, and the later would undo the earlier; a single thread prevents
    // this and keeps the order.
    writer_.setMaxThreadCount(1);
}

SharedRecentFiles::~SharedRecentFiles() { writer_.waitForDone(); }

QString SharedRecentFiles::defaultListPath() {
    return TgQStringFromPath(TgUserDataFolder()) + QStringLiteral("/recently-used.xbel");
}

void SharedRecentFiles::note(const std::string& path) {
    // The captures are made on the calling thread, so a relative path is resolved when note() is
    // called, and the job works on its own copies without touching this object.
    writer_.start([listPath = listPath_, name = application_, exec = exec_, file = PathOf(path)] {
        std::optional<QDomDocument> document = ReadList(listPath);
        if (!document)
            return;
        const QString now = Timestamp();
        QDomElement root = document->documentElement();
        QDomElement bookmark;
        // There is no early exit: if several bookmarks stand for the file, the last one is used.
        for (QDomElement& candidate : ChildElements(root, QStringLiteral("bookmark")))
            if (LocalPathOf(candidate) == file)
                bookmark = candidate;
        if (bookmark.isNull()) {
            bookmark = root.appendChild(document->createElement(QStringLiteral("bookmark"))).toElement();
            bookmark.setAttribute(QStringLiteral("href"), QString::fromLatin1(QUrl::fromLocalFile(file).toEncoded()));
            bookmark.setAttribute(QStringLiteral("added"), now);
        }
        bookmark.setAttribute(QStringLiteral("modified"), now);
        bookmark.setAttribute(QStringLiteral("visited"), now);

        // Passing the document allows missing elements to be created, so metadata is not null for
        // the calls below.
        QDomElement metadata = FreedesktopMetadata(&*document, bookmark);
        QDomElement mime = ChildOrNew(*document, metadata, QStringLiteral("mime:mime-type"));
        if (!mime.hasAttribute(QStringLiteral("type")))
            mime.setAttribute(QStringLiteral("type"), QMimeDatabase().mimeTypeForFile(file).name());
        QDomElement applications = ChildOrNew(*document, metadata, QStringLiteral("bookmark:applications"));
        const std::vector<QDomElement> ours = ApplicationsNamed(bookmark, name);
        // An entry already under this name is updated, which carries its count on; other
        // applications' entries beside it are not changed.
        QDomElement application = ours.empty() ? applications
                                                     .appendChild(document->createElement(
                                                         QStringLiteral("bookmark:application")))
                                                     .toElement()
                                               : ours.front();
        application.setAttribute(QStringLiteral("name"), name);
        application.setAttribute(QStringLiteral("exec"), exec);
        application.setAttribute(QStringLiteral("modified"), now);
        // A count of 4 becomes 5. A missing or unreadable count is taken as 0, so it becomes 1.
        application.setAttribute(QStringLiteral("count"),
                                 application.attribute(QStringLiteral("count"), QStringLiteral("0")).toInt() + 1);
        WriteList(listPath, *document);
    });
}

// The paths get the same form as those read from bookmarks, otherwise contains() would miss one
// given with .. or a doubled slash.
void SharedRecentFiles::forget(const std::vector<std::string>& paths) {
    QStringList files;
    for (const std::string& path : paths)
        files << PathOf(path);
    takeOffWhere([files](const QString& file) { return files.contains(file); });
}

void SharedRecentFiles::forgetAll() {
    // Accepts an empty path too, so bookmarks that are not local files also lose this
    // application's name.
    takeOffWhere([](const QString&) { return true; });
}

// The predicate runs later on the writer thread, so it has to own what it uses, as the lambda in
// forget() does with its copied list.
void SharedRecentFiles::takeOffWhere(std::function<bool(const QString& file)> chosen) {
    writer_.start([listPath = listPath_, name = application_, chosen = std::move(chosen)] {
        // Nothing can be taken off a list that does not exist, and leaving here also avoids
        // creating one.
        if (!QFileInfo::exists(listPath))
            return;
        std::optional<QDomDocument> document = ReadList(listPath);
        if (!document)
            return;
        bool changed = false;
        for (QDomElement& bookmark : ChildElements(document->documentElement(), QStringLiteral("bookmark")))
            if (chosen(LocalPathOf(bookmark)))
                changed |= TakeOff(bookmark, name);
        // When no bookmark carried this application's name, the file is not rewritten.
        if (changed)
            WriteList(listPath, *document);
    });
}

// Reads on the calling thread and does not wait for the writer, so a note() still queued is not in
// the result; call waitForWrites() first when it has to be.
std::optional<std::vector<std::string>> SharedRecentFiles::paths() const {
    std::optional<QDomDocument> document = ReadList(listPath_);
    if (!document)
        return std::nullopt;
    std::vector<std::pair<QString, QString>> used;
    for (const QDomElement& bookmark : ChildElements(document->documentElement(), QStringLiteral("bookmark"))) {
        const QString file = LocalPathOf(bookmark);
        const std::vector<QDomElement> ours = ApplicationsNamed(bookmark, application_);
        if (file.isEmpty() || ours.empty())
            continue;
        // Sorted by this application's own time, not the bookmark's, which another application may
        // have moved on by opening the same file.
        used.emplace_back(ours.front().attribute(QStringLiteral("modified")), file);
    }
    // Times are compared as text, latest first: 10:00:01 comes before 10:00:00 on the same day.
    // Equal times keep their order in the file, and an entry without a time goes last.
    std::stable_sort(used.begin(), used.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
    std::vector<std::string> files;
    for (const auto& [when, file] : used)
        files.push_back(TgPathFromQString(file));
    return files;
}

// Apply this to a path before looking it up in the result of paths(), which holds cleaned absolute
// paths.
std::string SharedRecentFiles::listedForm(const std::string& path) { return TgPathFromQString(PathOf(path)); }

void SharedRecentFiles::waitForWrites() { writer_.waitForDone(); }

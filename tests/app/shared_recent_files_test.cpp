// SPDX-License-Identifier: GPL-3.0-or-later
// The desktop's shared recent list (recently-used.xbel): photographs opened
// are added under this application, other applications' entries and
// unknown markup survive every change, forgetting takes only this
// application off, a list that cannot be read is never rewritten, and a
// history the user cleared on the desktop is not brought back by the menu.
#include "HeadlessPlatform.h"
#include "RecentPhotos.h"
#include "RecentPhotosMenu.h"
#include "SharedRecentFiles.h"
#include "desktop_test_support.h"

#include <QDomDocument>
#include <QFile>
#include <QMenu>
#include <QUrl>

#include <sys/stat.h>

namespace {

// Another application's history, with markup this application never writes.
const char* kOthersList = R"(<?xml version="1.0" encoding="UTF-8"?>
<xbel version="1.0"
      xmlns:bookmark="http://www.freedesktop.org/standards/desktop-bookmarks"
      xmlns:mime="http://www.freedesktop.org/standards/shared-mime-info">
  <bookmark href="file:///home/u/report.odt" added="2026-01-02T10:00:00.000000Z" modified="2026-01-02T10:00:00.000000Z" visited="2026-01-02T10:00:00.000000Z">
    <info>
      <metadata owner="http://freedesktop.org">
        <mime:mime-type type="application/vnd.oasis.opendocument.text"/>
        <bookmark:groups><bookmark:group>Office</bookmark:group></bookmark:groups>
        <bookmark:applications>
          <bookmark:application name="Writer" exec="&apos;writer %u&apos;" modified="2026-01-02T10:00:00.000000Z" count="3"/>
        </bookmark:applications>
        <bookmark:private/>
      </metadata>
    </info>
  </bookmark>
</xbel>
)";

// The members are initialised in the order they are declared: folder gives listPath, and listPath
// goes into list. In reverse, list is destroyed before its folder is deleted. The share folder is
// not made here, so a test without writeList() also covers its creation.
class SharedRecentList : public testing::Test {
  protected:
    QTemporaryDir folder;
    QString listPath = folder.filePath("share/recently-used.xbel");
    SharedRecentFiles list{listPath, "Tintaglow", "'tintaglow %f'"};

    std::string photo(const QString& name) {
        const QString path = folder.filePath(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QByteArray::fromHex("89504e470d0a1a0a")); // enough for its type
        return TgPathFromQString(path);
    }
    void writeList(const QByteArray& bytes) {
        QDir().mkpath(folder.filePath("share"));
        QFile file(listPath);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
    // Changes to the list may still be on their way to the disk when note() or forget() returns,
    // so the file is read only after waitForWrites(). A file that cannot be opened gives empty
    // bytes.
    QByteArray listBytes() {
        list.waitForWrites();
        QFile file(listPath);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    QDomDocument listDocument() {
        QDomDocument document;
        // The false turns namespace processing off, so prefixed names such as bookmark:application
        // can be looked up as they are written.
        EXPECT_TRUE(document.setContent(listBytes(), false)) << "the list stays XBEL";
        return document;
    }
    // The bookmark of a file, by its URL as written.
    QDomElement bookmarkOf(const QDomDocument& document, const std::string& path) {
        // The comparison is between encoded URLs: "holiday shot #1.png" is sought as
        // holiday%20shot%20%231.png. A bare # would start a fragment and cut the file name short.
        const QString href = QString::fromLatin1(QUrl::fromLocalFile(TgQStringFromPath(path)).toEncoded());
        for (QDomElement e = document.documentElement().firstChildElement("bookmark"); !e.isNull();
             e = e.nextSiblingElement("bookmark"))
            if (e.attribute("href") == href)
                return e;
        // A null element means not found; the tests check it with isNull(), and its attributes
        // read as empty.
        return {};
    }
    QDomElement applicationOf(const QDomElement& bookmark, const QString& name) {
        const QDomNodeList applications = bookmark.elementsByTagName("bookmark:application");
        for (int i = 0; i < applications.size(); ++i)
            if (applications.at(i).toElement().attribute("name") == name)
                return applications.at(i).toElement();
        return {};
    }
};

TEST_F(SharedRecentList, OpenedPhotosJoinOtherApplicationsHistory) {
    writeList(kOthersList);
    const std::string shot = photo("holiday shot #1.png");
    const std::string other = photo("other.png");
    list.note(shot);
    list.note(other);
    // The repeat does two things: it raises the count of shot to 2, and it makes shot the latest
    // although its bookmark was made before that of other.
    list.note(shot);

    QDomDocument document = listDocument();
    const QDomElement mine = bookmarkOf(document, shot);
    ASSERT_FALSE(mine.isNull()) << listBytes().toStdString();
    EXPECT_TRUE(mine.attribute("href").endsWith("holiday%20shot%20%231.png")) << "a file URL, escaped";
    EXPECT_EQ(mine.elementsByTagName("mime:mime-type").at(0).toElement().attribute("type"), "image/png");
    const QDomElement application = applicationOf(mine, "Tintaglow");
    EXPECT_EQ(application.attribute("count"), "2") << "opened twice: one entry, counted";
    EXPECT_EQ(application.attribute("exec"), "'tintaglow %f'");
    EXPECT_TRUE(QDateTime::fromString(application.attribute("modified"), Qt::ISODateWithMs).isValid());

    // The entry of the other application is checked down to its group, its private mark and its
    // time stamp, since rewriting the file must carry over markup that this application has no use
    // for.
    const QDomElement theirs = bookmarkOf(document, "/home/u/report.odt");
    ASSERT_FALSE(theirs.isNull()) << "another application's entry stays";
    EXPECT_EQ(applicationOf(theirs, "Writer").attribute("count"), "3");
    EXPECT_EQ(theirs.elementsByTagName("bookmark:group").at(0).toElement().text(), "Office");
    EXPECT_EQ(theirs.elementsByTagName("bookmark:private").size(), 1);
    EXPECT_EQ(theirs.attribute("added"), "2026-01-02T10:00:00.000000Z");

    // report.odt is in the file but not in this answer, because only Writer is registered on it.
    EXPECT_EQ(list.paths(), (std::vector<std::string>{shot, other})) << "only ours, the latest first";
}

TEST_F(SharedRecentList, ANewListIsMadeForTheUserAlone) {
    const std::string shot = photo("a.png");
    list.note(shot);
    QDomDocument document = listDocument();
    EXPECT_EQ(document.documentElement().tagName(), "xbel");
    EXPECT_FALSE(bookmarkOf(document, shot).isNull());
    struct stat info {};
    ASSERT_EQ(::stat(listPath.toLocal8Bit().constData(), &info), 0);
    // The mask drops the file type bits from st_mode. What remains must be read and write for the
    // owner and nothing for others, as the list tells which files a person opened.
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    EXPECT_TRUE(listBytes().startsWith("<?xml version=")) << listBytes().toStdString();
}

TEST_F(SharedRecentList, ForgettingTakesOnlyThisApplicationOff) {
    writeList(kOthersList);
    const std::string shared = "/home/u/report.odt";
    const std::string alone = photo("alone.png");
    const std::string kept = photo("kept.png");
    // Noting report.odt as well puts two applications on one bookmark, while alone and kept have
    // this one only.
    for (const std::string& path : {shared, alone, kept})
        list.note(path);

    // The two paths take different ways: alone loses its last application and its bookmark goes
    // with it, while report.odt loses one entry and stays for Writer.
    list.forget({alone, shared});
    QDomDocument document = listDocument();
    EXPECT_TRUE(bookmarkOf(document, alone).isNull()) << "no application left on it";
    const QDomElement report = bookmarkOf(document, shared);
    ASSERT_FALSE(report.isNull()) << "still another application's";
    EXPECT_TRUE(applicationOf(report, "Tintaglow").isNull());
    EXPECT_FALSE(applicationOf(report, "Writer").isNull());
    EXPECT_EQ(list.paths(), std::vector<std::string>{kept});

    list.forgetAll();
    document = listDocument();
    EXPECT_TRUE(bookmarkOf(document, kept).isNull());
    EXPECT_FALSE(bookmarkOf(document, shared).isNull());
    // An empty vector, not nullopt: the list could be read and holds nothing of this application.
    EXPECT_EQ(list.paths(), std::vector<std::string>{});
}

TEST_F(SharedRecentList, AListThatCannotBeReadIsLeftAsItIs) {
    const std::string shot = photo("a.png");
    const QByteArray cases[] = {
        "<?xml version=\"1.0\"?>\n<xbel version=\"1.0\"><bookmark href=\"file:///x\">", // cut short
        "<?xml version=\"1.0\"?>\n<html><body/></html>\n",                               // not a list
        QByteArray(17 * 1024 * 1024, ' '),                                               // too large
    };
    // Adding and forgetting are both tried on the same bytes, since either would otherwise write a
    // new file over a history that could not be understood. The comparison is byte for byte, and
    // left(60) keeps the message short for the large case.
    for (const QByteArray& bytes : cases) {
        writeList(bytes);
        list.note(shot);
        list.forgetAll();
        EXPECT_EQ(listBytes(), bytes) << bytes.left(60).toStdString();
        // No value means that the list could not be read, which callers can tell apart from a list
        // without entries.
        EXPECT_FALSE(list.paths().has_value());
    }
    ASSERT_TRUE(QFile::remove(listPath));
    // mkpath makes a folder under the very name of the list file, so opening it as a file fails.
    ASSERT_TRUE(QDir().mkpath(listPath));
    list.note(shot);
    list.waitForWrites();
    EXPECT_TRUE(QFileInfo(listPath).isDir()) << "a folder in its place is not replaced";
    EXPECT_FALSE(list.paths().has_value());
}

class DesktopRecentList : public DesktopTest {
  protected:
    QString listPath() { return QString::fromStdString(home()) + "/data/recently-used.xbel"; }
    std::vector<std::string> sharedPaths() {
        desktop->sharedRecentFiles().waitForWrites();
        // An unreadable list becomes a one-entry marker. With an empty vector instead, the tests
        // that expect no paths would pass on a list that could not be read.
        return desktop->sharedRecentFiles().paths().value_or(std::vector<std::string>{{"unreadable"}});
    }
    // The menu as the next start lists it.
    std::vector<std::string> menuPaths() {
        // A new RecentPhotos combines the stored settings with the shared list, as a start would,
        // without restarting the desktop. It does not wait for writes, so the caller has to do
        // that first.
        return RecentPhotos(platform.platform(), &desktop->sharedRecentFiles()).paths();
    }
};

TEST_F(DesktopRecentList, TheMenuAndTheDesktopListAgree) {
    const std::string first = writePhoto("first.png");
    const std::string second = writePhoto("second.jpg");
    const std::string gone = writePhoto("gone.png");
    for (const std::string& path : {first, second, gone})
        ASSERT_TRUE(openAndRender(path));
    EXPECT_EQ(sharedPaths(), (std::vector<std::string>{gone, second, first}));

    ASSERT_EQ(std::remove(gone.c_str()), 0);
    {
        TgMessageBoxAnswerer answerer;
        // Index 0 is gone.png, the last one opened. The answerer must exist by now to take the
        // message about the missing file.
        desktop->recentPhotosMenu()->photoActions()[0]->trigger();
    }
    EXPECT_EQ(sharedPaths(), (std::vector<std::string>{second, first})) << "a missing photo leaves both";

    // The user clears the desktop's history: the next start does not list them.
    desktop->sharedRecentFiles().waitForWrites();
    // The wait before this matters: a write still under way could put the list back after it was
    // removed. The settings still hold second and first, so an empty menu shows that the shared
    // list decides.
    ASSERT_TRUE(QFile::remove(listPath()));
    EXPECT_TRUE(menuPaths().empty());

    // Opened again so that there is an entry of this application for Clear Menu to take off.
    ASSERT_TRUE(openAndRender(first));
    desktop->recentPhotosMenu()->clearAction()->trigger();
    EXPECT_TRUE(sharedPaths().empty()) << "Clear Menu takes ours off the desktop's list";
}

TEST_F(DesktopRecentList, AListKeptBeforeSharingIsHandedOverNotLost) {
    const std::string older = writePhoto("older.png");
    const std::string newer = writePhoto("newer.png");
    // Written straight to the settings, past the shared list, so that older is known to the menu's
    // own store only.
    platform.platform().setString("RecentPhoto1", older);
    closeDesktop();
    makeDesktop(); // as a run before the desktop's list was shared
    ASSERT_TRUE(openAndRender(newer));
    // Opening newer brings older along into the shared list, below it. Otherwise older would be
    // missing there and be dropped like an entry from a cleared history.
    EXPECT_EQ(sharedPaths(), (std::vector<std::string>{newer, older}));
    closeDesktop();
    makeDesktop();
    // A further start compares the menu with the shared list again; both photographs must still be
    // there.
    EXPECT_EQ(desktop->recentPhotosMenu()->photoActions().size(), 2);
}

} // namespace

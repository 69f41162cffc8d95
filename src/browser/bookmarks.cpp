/*
 * Keeps the Bookmarks menu in step with an XBEL file. BookmarkFile reads, writes and sets aside
 * the file. BookmarksMenu lists its bookmarks, and reads the file again only when its existence,
 * size or time of change differ from the stamp taken at the last listing. Each change reads the
 * file afresh through readForChange and edits that document; store then writes it and forces a new
 * listing, so m_bookmarks and the menu follow what is on disk. A file past the limits is renamed
 * aside and the menu emptied.
 */
#include "browser/bookmarks.h"

#include "app/common_dialog.h"
#include "app/page_window.h"
#include "browser/bookmark_address.h"
#include "browser/bookmarks_dialog.h"
#include "document/page_document.h"
#include "page/regular_file.h"
#include "page/whole_file.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QMenu>
#include <QSet>
#include <QStandardPaths>

#include <algorithm>

namespace {

// Menu entries longer than this are shortened in the middle.
constexpr int LongestEntry = 60;
// Bookmarks listed in one menu before a submenu takes the rest.
constexpr qsizetype EntriesPerMenu = 100;

} // namespace

QString BookmarkFile::defaultPath()
{
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) +
           QStringLiteral("/bookmarks.xbel");
}

BookmarksReading BookmarkFile::read() const
{
    // Symbolic links are followed, and a file over MaximumSize is refused before its bytes are
    // parsed.
    RegularFileReading file = readRegularFile(m_path, MaximumSize, SymbolicLinks::Follow);
    switch (file.status) {
    case RegularFileReading::Status::Read:
        break;
    case RegularFileReading::Status::Missing:
        // A missing file yields an empty document and no error, so the first bookmark creates the
        // file.
        return {};
    case RegularFileReading::Status::TooLarge:
        return {XbelDocument(),
                QObject::tr("it is larger than %1 MiB").arg(MaximumSize / (1024 * 1024)), true};
    case RegularFileReading::Status::NotRegular:
    case RegularFileReading::Status::Failed:
        return {XbelDocument(), file.error, false};
    }
    // The parser's own error and its size verdict are passed on beside whatever it read.
    XbelDocument document = XbelDocument::read(std::move(file.bytes));
    const QString error = document.error();
    const bool tooLarge = document.isTooLarge();
    return {std::move(document), error, tooLarge};
}

QString BookmarkFile::write(const XbelDocument &document) const
{
    QString why;
    const QByteArray bytes = document.toXbel(&why);
    // An empty result means toXbel could not produce the document, and the reason it gave is
    // returned.
    if (bytes.isEmpty())
        return why;
    if (bytes.size() > MaximumSize)
        return QObject::tr("it would be larger than %1 MiB").arg(MaximumSize / (1024 * 1024));
    // mkpath creates any missing folders above the file and succeeds when they already exist.
    if (!QDir().mkpath(QFileInfo(m_path).path()))
        return QObject::tr("its folder cannot be made");
    // writeWholeFile gives a reason on failure; no value becomes the empty string that means
    // success.
    return writeWholeFile(m_path, bytes).value_or(QString());
}

QString BookmarkFile::setAside() const
{
    // Tries ".set-aside", then ".2.set-aside" and so on up to ".100.set-aside"; once all hundred
    // names are taken it returns an empty path. isSymLink catches a dangling link, which exists()
    // reports as absent.
    for (int attempt = 1; attempt <= 100; ++attempt) {
        const QString target = attempt == 1 ? m_path + QStringLiteral(".set-aside")
                                            : m_path + QStringLiteral(".%1.set-aside").arg(attempt);
        // A name that is taken is left alone: rename never replaces a file.
        if (QFileInfo::exists(target) || QFileInfo(target).isSymLink())
            continue;
        // A failed rename returns an empty path, so the caller reports the file as left in place.
        return QFile::rename(m_path, target) ? target : QString();
    }
    return {};
}

BookmarksMenu::BookmarksMenu(PageWindow &window, QMenu *menu)
    : QObject(menu), m_window(window), m_menu(menu), m_file(BookmarkFile::defaultPath())
{
    // The menu is this object's parent, so it goes with the menu. Its two actions are made once
    // here; bookmark entries follow the separator and are rebuilt by listEntries.
    setObjectName(QStringLiteral("bookmarks"));
    m_menu->setObjectName(QStringLiteral("mnuBookmarks"));
    m_bookmarkPage = m_menu->addAction(tr("Bookmark This Page"));
    m_bookmarkPage->setObjectName(QStringLiteral("mnuBookmarkPage"));
    m_bookmarkPage->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_D));
    m_bookmarkPage->setStatusTip(tr("Keep the page's address among the bookmarks"));
    m_manage = m_menu->addAction(tr("Manage Bookmarks..."));
    m_manage->setObjectName(QStringLiteral("mnuManageBookmarks"));
    m_manage->setStatusTip(tr("Rename and delete bookmarks"));
    m_menu->addSeparator();
    connect(m_bookmarkPage, &QAction::triggered, this, &BookmarksMenu::bookmarkPage);
    connect(m_manage, &QAction::triggered, this, &BookmarksMenu::manage);
    // Another run of the program may have changed the file meanwhile.
    connect(m_menu, &QMenu::aboutToShow, this, &BookmarksMenu::refresh);
    // Read once the window stands, where a note about the file can be shown.
    QMetaObject::invokeMethod(this, &BookmarksMenu::refresh, Qt::QueuedConnection);
}

void BookmarksMenu::setFile(const QString &path)
{
    // Dropping the stamp makes refresh read the new file even when its stamp equals the old
    // file's.
    m_file = BookmarkFile(path);
    m_listed.reset();
    refresh();
}

BookmarksMenu::FileStamp BookmarksMenu::stampOf() const
{
    const QFileInfo info(m_file.path());
    // A missing file gives a default stamp; an unset m_listed never equals it, so even a missing
    // file is listed once, as empty.
    if (!info.exists())
        return {};
    return {true, info.size(), info.lastModified()};
}

void BookmarksMenu::refresh()
{
    const FileStamp stamp = stampOf();
    // Equal stamps mean the file is unchanged since it was last listed.
    if (m_listed == stamp)
        return;
    const BookmarksReading reading = m_file.read();
    if (reading.tooLarge) {
        setAsideTooLarge(reading.error);
        return;
    }
    // A read error is not shown here: whatever the document holds is listed and the stamp kept, so
    // the same file is not read again until it changes.
    m_bookmarks = reading.bookmarks();
    m_listed = stamp;
    listEntries();
}

void BookmarksMenu::setAsideTooLarge(const QString &why)
{
    m_bookmarks.clear();
    listEntries();
    const QString file = QDir::toNativeSeparators(m_file.path());
    const QString target = m_file.setAside();
    // The stamp is taken after the move. When the move worked it is that of a missing file; when
    // it failed it is the large file's. Either way the next refresh does not read the file again.
    m_listed = stampOf();
    if (target.isEmpty()) {
        m_window.showStatus(tr("The bookmarks in %1 are too many to use (%2); the file is left as "
                               "it is")
                                .arg(file, why));
        return;
    }
    m_window.showStatus(tr("The bookmarks in %1 are too many to use (%2); the file was set aside "
                           "as %3")
                            .arg(file, why, QDir::toNativeSeparators(target)));
}

void BookmarksMenu::setBrowsing(bool browsing)
{
    m_browsing = browsing;
    m_bookmarkPage->setEnabled(browsing);
    // Entries in submenus not yet opened are made later with m_browsing, so they follow this
    // setting too.
    for (QAction *entry : std::as_const(m_entries))
        entry->setEnabled(browsing);
}

void BookmarksMenu::listEntries()
{
    // The submenus go with the entries they hold.
    qDeleteAll(m_entries);
    m_entries.clear();
    // Only the first submenu is kept, because each later one belongs to the menu before it and is
    // deleted with it.
    delete m_more;
    m_more = nullptr;
    listEntries(m_menu, 0);
}

// Lists the bookmarks from the first given on, as many as a menu holds, and a submenu for the
// rest that lists them once it is opened: however many bookmarks there are, only those shown cost
// anything.
void BookmarksMenu::listEntries(QMenu *menu, qsizetype first)
{
    // With 250 bookmarks, the menu lists 0 to 99 and a submenu. Opening that submenu lists 100 to
    // 199 and another submenu, and the last one lists 200 to 249 and no further submenu.
    const qsizetype end = std::min(first + EntriesPerMenu, m_bookmarks.size());
    for (qsizetype index = first; index < end; ++index) {
        const Bookmark &bookmark = m_bookmarks.at(index);
        QString text = bookmark.title.isEmpty() ? bookmark.address : bookmark.title;
        // An 80-character title keeps its first 29 and last 28 characters around "...", 60 in all.
        if (text.size() > LongestEntry)
            text = text.left(LongestEntry / 2 - 1) + QStringLiteral("...") +
                   text.right(LongestEntry / 2 - 2);
        // An ampersand in a title is shown, not taken for a mnemonic.
        auto *entry = menu->addAction(text.replace(QLatin1Char('&'), QStringLiteral("&&")));
        // Numbers count from 1 across all menus, so the first entry of the first submenu is
        // bookmark101.
        entry->setObjectName(QStringLiteral("bookmark%1").arg(index + 1));
        entry->setStatusTip(bookmark.address);
        entry->setEnabled(m_browsing);
        // The index is checked again in open against the current list, which may have been read
        // anew since the entry was made.
        connect(entry, &QAction::triggered, this, [this, index] { open(int(index)); });
        m_entries.append(entry);
    }
    if (end == m_bookmarks.size())
        return;
    QMenu *more = menu->addMenu(tr("More Bookmarks"));
    // Named after the number of the first bookmark it will list.
    more->setObjectName(QStringLiteral("moreBookmarks%1").arg(end + 1));
    if (!m_more)
        m_more = more;
    connect(more, &QMenu::aboutToShow, this, [this, more, end] {
        // Filled only the first time it opens; the emptiness check keeps a second opening from
        // listing the entries twice.
        if (more->isEmpty())
            listEntries(more, end);
    });
}

std::optional<XbelDocument> BookmarksMenu::readForChange()
{
    BookmarksReading reading = m_file.read();
    if (reading.tooLarge) {
        setAsideTooLarge(reading.error);
        // Read again after setting aside. Normally the file is gone, and the change starts from no
        // bookmarks. If the file stayed, this reading is too large again, and its reason is shown
        // as the error.
        reading = m_file.read();
    }
    if (!reading.error.isEmpty()) {
        m_window.commonDialog().showError(
            &m_window, tr("Bookmarks"),
            tr("The bookmarks in %1 cannot be read (%2). The file is left as it is.")
                .arg(QDir::toNativeSeparators(m_file.path()), reading.error));
        return std::nullopt;
    }
    // The menu's list follows the reading that the change starts from.
    m_bookmarks = reading.bookmarks();
    return std::move(reading.document);
}

bool BookmarksMenu::store(const XbelDocument &document)
{
    const QString error = m_file.write(document);
    if (!error.isEmpty()) {
        m_window.commonDialog().showError(&m_window, tr("Bookmarks"),
                                          tr("The bookmarks cannot be saved to %1 (%2).")
                                              .arg(QDir::toNativeSeparators(m_file.path()), error));
        // After a failed write the stamp is dropped and the file listed again, so the menu shows
        // what the file still holds.
        m_listed.reset();
        refresh();
        return false;
    }
    m_listed.reset();
    refresh();
    return true;
}

void BookmarksMenu::bookmarkPage()
{
    const QString address = m_window.pageAddress();
    // An editor page, or a page with no address, is never added.
    if (!m_browsing || address.isEmpty()) {
        m_window.showStatus(tr("No page to bookmark"));
        return;
    }
    std::optional<XbelDocument> document = readForChange();
    if (!document)
        return;
    // A page is kept once: Ctrl+D again names the bookmark it already has.
    const QString href = hrefOfAddress(address);
    for (const Bookmark &kept : document->bookmarks()) {
        // Comparing hrefs, not stored addresses, finds a page kept in an earlier form, such as a
        // plain path, that names the same page.
        if (hrefOfAddress(kept.address) == href) {
            m_window.showStatus(tr("Already bookmarked as %1").arg(kept.title));
            return;
        }
    }
    // A page whose title is empty or only spaces is named by its address.
    const QString title = m_window.document().page().title.simplified().isEmpty()
                              ? address
                              : m_window.document().page().title.simplified();
    // The address stored is the readable form of the href, the same form addressOfHref gives when
    // the file is read back.
    document->append({title, addressOfHref(href)});
    if (store(*document))
        m_window.showStatus(tr("Bookmarked %1").arg(title));
}

void BookmarksMenu::manage()
{
    const std::optional<XbelDocument> document = readForChange();
    if (!document)
        return;
    const QList<Bookmark> shown = document->bookmarks();
    auto *dialog = new BookmarksDialog(shown, &m_window);
    // The dialog deletes itself on closing and does not block; a cancelled dialog changes nothing.
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    connect(dialog, &QDialog::accepted, this,
            [this, dialog, shown] { applyManaged(shown, dialog->kept()); });
    dialog->open();
}

// The file is read again as the dialog closes: what another run changed meanwhile stays, and the
// changes made in the dialog go to the bookmarks they were made to, wherever those are now.
void BookmarksMenu::applyManaged(const QList<Bookmark> &shown, const QList<KeptBookmark> &kept)
{
    std::optional<XbelDocument> document = readForChange();
    if (!document)
        return;
    // now gives, for each index in shown, its place in the document just read, or a negative value
    // for a bookmark no longer there.
    const QList<qsizetype> now = locateBookmarks(shown, document->bookmarks());
    QSet<qsizetype> keptIndexes;
    for (const KeptBookmark &bookmark : kept) {
        keptIndexes.insert(bookmark.index);
        // An index outside the shown list is counted as kept but not renamed.
        if (bookmark.index < 0 || bookmark.index >= shown.size())
            continue;
        // Only titles the dialog changed are renamed, so an untouched bookmark that another run
        // renamed keeps that name.
        if (bookmark.title != shown.at(bookmark.index).title && now.at(bookmark.index) >= 0)
            document->rename(now.at(bookmark.index), bookmark.title);
    }
    for (qsizetype index = 0; index < shown.size(); ++index) {
        // Each shown bookmark the dialog no longer holds is removed from where it now stands.
        if (!keptIndexes.contains(index) && now.at(index) >= 0)
            document->remove(now.at(index));
    }
    store(*document);
}

void BookmarksMenu::open(int index)
{
    // An index past the current list, from an entry made before a new reading, is ignored.
    if (!m_browsing || index < 0 || index >= m_bookmarks.size())
        return;
    const QString address = m_bookmarks.at(index).address;
    m_window.browse(address);
}

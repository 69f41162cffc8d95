#pragma once

#include "browser/xbel.h"

#include <QDateTime>
#include <QList>
#include <QObject>
#include <QString>

#include <optional>

class PageWindow;
class QAction;
class QMenu;
struct KeptBookmark;

// What the bookmarks file holds, or why it cannot be used.
struct BookmarksReading
{
    XbelDocument document;
    // Why the file cannot be read, and so not changed either; empty when it can.
    QString error;
    // The file passes the limits the program keeps; it is set aside, never read or written again.
    bool tooLarge = false;

    const QList<Bookmark> &bookmarks() const { return document.bookmarks(); }
};

// The file that keeps the user's bookmarks, in XBEL, written whole or not at all. It is read only
// while it is an ordinary file of at most MaximumSize bytes and XbelDocument::MaximumBookmarks
// bookmarks, so that no file can hold up the program's start.
class BookmarkFile
{
public:
    static constexpr qint64 MaximumSize = 64 * 1024 * 1024;

    // bookmarks.xbel in the user's data folder.
    static QString defaultPath();

    explicit BookmarkFile(const QString &path) : m_path(path) {}
    QString path() const { return m_path; }

    // A missing file holds no bookmarks.
    BookmarksReading read() const;
    // Replaces the file with the document; tells why it could not, leaving the file as it was,
    // or nothing.
    QString write(const XbelDocument &document) const;
    // Renames the file out of the way, beside where it was ("bookmarks.xbel.set-aside"); its new
    // path, or nothing when it could not be moved.
    QString setAside() const;

private:
    QString m_path;
};

// The Bookmarks menu: Bookmark This Page (Ctrl+D, browser mode), Manage Bookmarks, and one entry
// per bookmark, which browses to it, a hundred to a menu with "More Bookmarks" after them. Every
// change reads the file first, so that what another run of the program added stays, and changes
// only the bookmarks it is about.
class BookmarksMenu : public QObject
{
    Q_OBJECT
public:
    BookmarksMenu(PageWindow &window, QMenu *menu);

    void setFile(const QString &path);
    const BookmarkFile &file() const { return m_file; }
    // The bookmarks as the menu lists them.
    const QList<Bookmark> &bookmarks() const { return m_bookmarks; }

    void bookmarkPage();
    void manage();
    void open(int index);
    // The page commands work in browser mode only; Ctrl+D duplicates in the editor.
    void setBrowsing(bool browsing);
    // Lists what the file holds, reading it again when it has changed. A file past the limits is
    // set aside, with a note in the status bar.
    void refresh();

    QAction *bookmarkPageAction() const { return m_bookmarkPage; }
    QAction *manageAction() const { return m_manage; }

private:
    // The file's size and time of change when it was last read: the menu reads it again only
    // after a change.
    struct FileStamp
    {
        bool exists = false;
        qint64 size = 0;
        QDateTime modified;

        bool operator==(const FileStamp &) const = default;
    };
    FileStamp stampOf() const;

    // Reads the file before a change; nothing, after telling the user, when it cannot be changed.
    std::optional<XbelDocument> readForChange();
    bool store(const XbelDocument &document);
    void applyManaged(const QList<Bookmark> &shown, const QList<KeptBookmark> &kept);
    void setAsideTooLarge(const QString &why);
    void listEntries();
    void listEntries(QMenu *menu, qsizetype first);

    PageWindow &m_window;
    QMenu *m_menu;
    BookmarkFile m_file;
    std::optional<FileStamp> m_listed;
    QList<Bookmark> m_bookmarks;
    QList<QAction *> m_entries;
    // The first submenu of further bookmarks, which holds those after it.
    QMenu *m_more = nullptr;
    QAction *m_bookmarkPage;
    QAction *m_manage;
    bool m_browsing = false;
};

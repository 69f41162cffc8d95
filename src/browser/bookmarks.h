#pragma once

#include "browser/xbel.h"

#include <QDialog>
#include <QObject>
#include <QString>

class Form1;
class QAction;
class QListWidget;
class QMenu;

// The file that keeps the user's bookmarks, in XBEL, written whole or not at all.
class BookmarkFile
{
public:
    // bookmarks.xbel in the user's data folder.
    static QString defaultPath();

    explicit BookmarkFile(const QString &path) : m_path(path) {}
    QString path() const { return m_path; }

    // A missing file holds no bookmarks; a file that cannot be read says why in the error.
    XbelReading read() const;
    // Replaces the file; tells why it could not, leaving the file as it was, or nothing.
    QString write(const QList<Bookmark> &bookmarks) const;

private:
    QString m_path;
};

// Renames and deletes bookmarks; accepted, bookmarks() holds what is left, in order.
class BookmarksDialog : public QDialog
{
    Q_OBJECT
public:
    BookmarksDialog(const QList<Bookmark> &bookmarks, QWidget *parent);
    QList<Bookmark> bookmarks() const;

private:
    QListWidget *m_list;
};

// The Bookmarks menu: Bookmark This Page (Ctrl+D, browser mode), Manage Bookmarks, and one entry
// per bookmark, which browses to it. Every change reads the file first, so that what another run
// of the program added stays, and writes it whole.
class BookmarksMenu : public QObject
{
    Q_OBJECT
public:
    BookmarksMenu(Form1 &window, QMenu *menu);

    void setFile(const QString &path);
    const BookmarkFile &file() const { return m_file; }
    // The bookmarks as the menu lists them.
    const QList<Bookmark> &bookmarks() const { return m_bookmarks; }

    void bookmarkPage();
    void manage();
    void open(int index);
    // The page commands work in browser mode only; Ctrl+D duplicates in the editor.
    void setBrowsing(bool browsing);
    // Reads the file again and lists what it holds.
    void refresh();

    QAction *bookmarkPageAction() const { return m_bookmarkPage; }
    QAction *manageAction() const { return m_manage; }

private:
    // Reads the file before a change; false, after telling the user, when it cannot be read.
    bool readForChange();
    bool store(const QList<Bookmark> &bookmarks);
    void listEntries();

    Form1 &m_window;
    QMenu *m_menu;
    BookmarkFile m_file;
    QList<Bookmark> m_bookmarks;
    QList<QAction *> m_entries;
    QAction *m_bookmarkPage;
    QAction *m_manage;
    bool m_browsing = false;
};

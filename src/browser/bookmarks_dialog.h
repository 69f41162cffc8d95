#pragma once

#include "browser/xbel.h"

#include <QDialog>
#include <QList>

class QListWidget;

// A bookmark the user kept in the dialog: its place in the list the dialog was given, and its
// title, renamed or not.
struct KeptBookmark
{
    qsizetype index = 0;
    QString title;

    bool operator==(const KeptBookmark &) const = default;
};

// Renames and deletes bookmarks; accepted, kept() holds what is left, in order.
class BookmarksDialog : public QDialog
{
    Q_OBJECT
public:
    BookmarksDialog(const QList<Bookmark> &bookmarks, QWidget *parent);
    QList<KeptBookmark> kept() const;

private:
    QListWidget *m_list;
};

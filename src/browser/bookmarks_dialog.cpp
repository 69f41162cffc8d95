/*
 * Shows bookmark titles in an editable list, each item tagged with its index in the list the
 * dialog was given. Rename starts editing the current item, and Delete removes it. kept() then
 * reads the remaining items in display order, each with its first index and its title with
 * whitespace simplified. The caller maps those indexes back onto its own list.
 */
#include "browser/bookmarks_dialog.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Item data role that holds the index, so renaming and deleting items never lose which bookmark an
// item was.
constexpr int IndexRole = Qt::UserRole;

} // namespace

BookmarksDialog::BookmarksDialog(const QList<Bookmark> &bookmarks, QWidget *parent)
    : QDialog(parent), m_list(new QListWidget(this))
{
    setObjectName(QStringLiteral("bookmarksDialog"));
    setWindowTitle(tr("Manage Bookmarks"));
    m_list->setObjectName(QStringLiteral("bookmarkList"));
    m_list->setAccessibleName(tr("Bookmarks"));
    m_list->setUniformItemSizes(true);
    for (qsizetype index = 0; index < bookmarks.size(); ++index) {
        const Bookmark &bookmark = bookmarks.at(index);
        auto *item = new QListWidgetItem(bookmark.title, m_list);
        item->setData(IndexRole, index);
        item->setToolTip(bookmark.address);
        item->setFlags(item->flags() | Qt::ItemIsEditable);
    }
    // Selecting the first row lets Rename and Delete work without a click first; with no items,
    // both buttons do nothing.
    if (m_list->count() > 0)
        m_list->setCurrentRow(0);

    auto *rename = new QPushButton(tr("Rename"), this);
    rename->setObjectName(QStringLiteral("renameBookmark"));
    auto *remove = new QPushButton(tr("Delete"), this);
    remove->setObjectName(QStringLiteral("deleteBookmark"));
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->setObjectName(QStringLiteral("bookmarkButtons"));

    connect(rename, &QPushButton::clicked, this, [this] {
        if (QListWidgetItem *item = m_list->currentItem())
            m_list->editItem(item);
    });
    connect(remove, &QPushButton::clicked, this, [this] { delete m_list->currentItem(); });
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto *side = new QVBoxLayout;
    side->addWidget(rename);
    side->addWidget(remove);
    side->addStretch();
    auto *row = new QHBoxLayout;
    row->addWidget(m_list, 1);
    row->addLayout(side);
    auto *column = new QVBoxLayout(this);
    column->addLayout(row);
    column->addWidget(buttons);
}

QList<KeptBookmark> BookmarksDialog::kept() const
{
    QList<KeptBookmark> kept;
    kept.reserve(m_list->count());
    for (int row = 0; row < m_list->count(); ++row) {
        const QListWidgetItem *item = m_list->item(row);
        // simplified() trims the title and collapses its inner whitespace, so a title renamed to
        // only spaces comes back empty.
        kept.append({item->data(IndexRole).toLongLong(), item->text().simplified()});
    }
    return kept;
}

#include "browser/bookmarks.h"

#include "app/common_dialog.h"
#include "app/main_window.h"

#include <QAction>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QSaveFile>
#include <QStandardPaths>
#include <QVBoxLayout>

namespace {

constexpr int AddressRole = Qt::UserRole;
// Menu entries longer than this are shortened in the middle.
constexpr int LongestEntry = 60;

} // namespace

QString BookmarkFile::defaultPath()
{
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) +
           QStringLiteral("/bookmarks.xbel");
}

XbelReading BookmarkFile::read() const
{
    QFile file(m_path);
    if (!file.exists())
        return {};
    if (!file.open(QIODevice::ReadOnly))
        return {{}, file.errorString()};
    return readXbel(file.readAll());
}

QString BookmarkFile::write(const QList<Bookmark> &bookmarks) const
{
    if (!QDir().mkpath(QFileInfo(m_path).path()))
        return QObject::tr("its folder cannot be made");
    QSaveFile file(m_path);
    const QByteArray document = writeXbel(bookmarks);
    if (!file.open(QIODevice::WriteOnly) || file.write(document) != document.size() ||
        !file.commit()) {
        const QString error = file.errorString();
        file.cancelWriting();
        return error;
    }
    return {};
}

BookmarksDialog::BookmarksDialog(const QList<Bookmark> &bookmarks, QWidget *parent)
    : QDialog(parent), m_list(new QListWidget(this))
{
    setObjectName(QStringLiteral("bookmarksDialog"));
    setWindowTitle(tr("Manage Bookmarks"));
    m_list->setObjectName(QStringLiteral("bookmarkList"));
    m_list->setAccessibleName(tr("Bookmarks"));
    for (const Bookmark &bookmark : bookmarks) {
        auto *item = new QListWidgetItem(bookmark.title, m_list);
        item->setData(AddressRole, bookmark.address);
        item->setToolTip(bookmark.address);
        item->setFlags(item->flags() | Qt::ItemIsEditable);
    }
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

QList<Bookmark> BookmarksDialog::bookmarks() const
{
    QList<Bookmark> bookmarks;
    for (int row = 0; row < m_list->count(); ++row) {
        const QListWidgetItem *item = m_list->item(row);
        bookmarks.append({item->text().simplified(), item->data(AddressRole).toString()});
    }
    return bookmarks;
}

BookmarksMenu::BookmarksMenu(Form1 &window, QMenu *menu)
    : QObject(menu), m_window(window), m_menu(menu), m_file(BookmarkFile::defaultPath())
{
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
    refresh();
}

void BookmarksMenu::setFile(const QString &path)
{
    m_file = BookmarkFile(path);
    refresh();
}

void BookmarksMenu::refresh()
{
    m_bookmarks = m_file.read().bookmarks;
    listEntries();
}

void BookmarksMenu::setBrowsing(bool browsing)
{
    m_browsing = browsing;
    m_bookmarkPage->setEnabled(browsing);
    for (QAction *entry : std::as_const(m_entries))
        entry->setEnabled(browsing);
}

void BookmarksMenu::listEntries()
{
    qDeleteAll(m_entries);
    m_entries.clear();
    for (int index = 0; index < m_bookmarks.size(); ++index) {
        const Bookmark &bookmark = m_bookmarks.at(index);
        QString text = bookmark.title.isEmpty() ? bookmark.address : bookmark.title;
        if (text.size() > LongestEntry)
            text = text.left(LongestEntry / 2 - 1) + QStringLiteral("...") +
                   text.right(LongestEntry / 2 - 2);
        // An ampersand in a title is shown, not taken for a mnemonic.
        auto *entry = m_menu->addAction(text.replace(QLatin1Char('&'), QStringLiteral("&&")));
        entry->setObjectName(QStringLiteral("bookmark%1").arg(index + 1));
        entry->setStatusTip(bookmark.address);
        entry->setEnabled(m_browsing);
        connect(entry, &QAction::triggered, this, [this, index] { open(index); });
        m_entries.append(entry);
    }
}

bool BookmarksMenu::readForChange()
{
    const XbelReading reading = m_file.read();
    if (!reading.error.isEmpty()) {
        m_window.commonDialog().showError(
            &m_window, tr("Bookmarks"),
            tr("The bookmarks in %1 cannot be read (%2). The file is left as it is.")
                .arg(QDir::toNativeSeparators(m_file.path()), reading.error));
        return false;
    }
    m_bookmarks = reading.bookmarks;
    return true;
}

bool BookmarksMenu::store(const QList<Bookmark> &bookmarks)
{
    const QString error = m_file.write(bookmarks);
    if (!error.isEmpty()) {
        m_window.commonDialog().showError(&m_window, tr("Bookmarks"),
                                          tr("The bookmarks cannot be saved to %1 (%2).")
                                              .arg(QDir::toNativeSeparators(m_file.path()), error));
        refresh();
        return false;
    }
    m_bookmarks = bookmarks;
    listEntries();
    return true;
}

void BookmarksMenu::bookmarkPage()
{
    const QString address = m_window.pageAddress();
    if (!m_browsing || address.isEmpty()) {
        m_window.showStatus(tr("No page to bookmark"));
        return;
    }
    if (!readForChange())
        return;
    // A page is kept once: Ctrl+D again names the bookmark it already has.
    for (const Bookmark &kept : std::as_const(m_bookmarks)) {
        if (kept.address == address) {
            m_window.showStatus(tr("Already bookmarked as %1").arg(kept.title));
            return;
        }
    }
    const QString title =
        m_window.PageTitle.simplified().isEmpty() ? address : m_window.PageTitle.simplified();
    QList<Bookmark> changed = m_bookmarks;
    changed.append({title, address});
    if (store(changed))
        m_window.showStatus(tr("Bookmarked %1").arg(title));
}

void BookmarksMenu::manage()
{
    if (!readForChange())
        return;
    auto *dialog = new BookmarksDialog(m_bookmarks, &m_window);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    connect(dialog, &QDialog::accepted, this, [this, dialog] { store(dialog->bookmarks()); });
    dialog->open();
}

void BookmarksMenu::open(int index)
{
    if (!m_browsing || index < 0 || index >= m_bookmarks.size())
        return;
    const QString address = m_bookmarks.at(index).address;
    m_window.txtAddress->setText(address);
    m_window.navigateTo(address, Form1::NavigationKind::Go);
}

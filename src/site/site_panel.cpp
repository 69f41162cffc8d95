#include "site/site_panel.h"

#include "app/main_window.h"
#include "browser/address.h"
#include "page/page_text.h"
#include "site/site_files.h"

#include <QAction>
#include <QDir>
#include <QDirIterator>
#include <QDockWidget>
#include <QFileInfo>
#include <QHeaderView>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

namespace {

constexpr int PathRole = Qt::UserRole;

QString titleOf(const QString &path)
{
    return readPageFile(path).text.value(PageKeys::Title);
}

} // namespace

QString siteFolderOf(const Form1 &window)
{
    QString page = window.pageFilePath();
    if (page.isEmpty() && kindOfAddress(window.pageAddress()) == AddressKind::Local) {
        if (const std::optional<QUrl> url = urlOfAddress(window.pageAddress()))
            page = url->toLocalFile();
    }
    if (page.isEmpty())
        return {};
    return QFileInfo(page).absolutePath();
}

SitePanel::SitePanel(Form1 &window)
    : QObject(&window), m_window(window), m_dock(new QDockWidget(tr("Site"), &window)),
      m_tree(new QTreeWidget(m_dock))
{
    m_dock->setObjectName(QStringLiteral("siteDock"));
    m_tree->setObjectName(QStringLiteral("tvwSite"));
    m_tree->setHeaderLabels({tr("Page"), tr("Title")});
    m_tree->header()->setSectionResizeMode(NameColumn, QHeaderView::ResizeToContents);
    m_dock->setWidget(m_tree);
    window.addDockWidget(Qt::LeftDockWidgetArea, m_dock);
    m_dock->hide();

    QAction *toggle = m_dock->toggleViewAction();
    toggle->setObjectName(QStringLiteral("mnuViewSite"));
    toggle->setStatusTip(tr("Show the pages of the site beside the canvas"));

    m_settle.setSingleShot(true);
    m_settle.setInterval(100);
    connect(&m_settle, &QTimer::timeout, this, &SitePanel::refresh);
    connect(&m_watcher, &QFileSystemWatcher::directoryChanged, &m_settle,
            qOverload<>(&QTimer::start));
    connect(m_tree, &QTreeWidget::itemActivated, this, &SitePanel::openItem);
    // Every page the window shows or saves names itself in the title bar.
    connect(&window, &QWidget::windowTitleChanged, this, &SitePanel::followPage);
    connect(m_dock, &QDockWidget::visibilityChanged, this, [this](bool visible) {
        if (visible)
            followPage();
    });
}

QAction *SitePanel::action() const
{
    return m_dock->toggleViewAction();
}

void SitePanel::followPage()
{
    if (m_dock->isHidden())
        return;
    if (siteFolderOf(m_window) != m_folder)
        refresh();
    else
        markCurrentPage();
}

void SitePanel::refresh()
{
    m_folder = siteFolderOf(m_window);
    m_tree->clear();
    if (m_folder.isEmpty()) {
        watch({});
        return;
    }
    const QDir root(m_folder);
    QHash<QString, QTreeWidgetItem *> folders;
    QStringList watched{m_folder};
    // The item of a folder, made with its parents on first use; the site's own folder is the top.
    const auto folderItem = [&](const QString &relative, const auto &self) -> QTreeWidgetItem * {
        if (relative.isEmpty() || relative == QLatin1String("."))
            return m_tree->invisibleRootItem();
        if (QTreeWidgetItem *found = folders.value(relative))
            return found;
        const QFileInfo info(relative);
        auto *item = new QTreeWidgetItem(self(info.path(), self), {info.fileName() + '/'});
        item->setData(NameColumn, PathRole, root.absoluteFilePath(relative));
        folders.insert(relative, item);
        watched << root.absoluteFilePath(relative);
        return item;
    };
    for (const QString &file : sitePageFiles(m_folder)) {
        const QFileInfo info(file);
        const QString path = root.absoluteFilePath(file);
        auto *item = new QTreeWidgetItem(folderItem(info.path(), folderItem),
                                         {info.fileName(), titleOf(path)});
        item->setData(NameColumn, PathRole, path);
    }
    // Folders without pages are watched too: a page may be added to one.
    QDirIterator subfolders(m_folder, QDir::Dirs | QDir::NoDotAndDotDot,
                            QDirIterator::Subdirectories);
    while (subfolders.hasNext())
        watched << subfolders.next();
    watch(watched);
    m_tree->expandAll();
    markCurrentPage();
}

void SitePanel::watch(const QStringList &folders)
{
    if (!m_watcher.directories().isEmpty())
        m_watcher.removePaths(m_watcher.directories());
    if (!folders.isEmpty())
        m_watcher.addPaths(folders);
}

void SitePanel::markCurrentPage()
{
    const QString current = QFileInfo(m_window.pageFilePath()).absoluteFilePath();
    for (QTreeWidgetItemIterator each(m_tree); *each; ++each) {
        QTreeWidgetItem *item = *each;
        const bool marked =
            !m_window.pageFilePath().isEmpty() && item->data(NameColumn, PathRole) == current;
        QFont font = item->font(NameColumn);
        font.setBold(marked);
        item->setFont(NameColumn, font);
        item->setFont(TitleColumn, font);
        if (marked)
            m_tree->setCurrentItem(item);
    }
}

void SitePanel::openItem(QTreeWidgetItem *item)
{
    if (!item)
        return;
    const QString path = item->data(NameColumn, PathRole).toString();
    if (!QFileInfo(path).isFile() || path == QFileInfo(m_window.pageFilePath()).absoluteFilePath())
        return;
    if (!m_window.askToSaveChanges())
        return;
    m_window.openPageFile(path);
}

#include "site/site_panel.h"

#include "app/common_dialog.h"
#include "app/page_window.h"
#include "browser/address.h"
#include "page/page_text.h"
#include "site/background_reading.h"
#include "site/page_move.h"
#include "site/site_check.h"
#include "site/site_files.h"

#include <QAction>
#include <QDir>
#include <QDockWidget>
#include <QEvent>
#include <QEventLoop>
#include <QFileInfo>
#include <QHeaderView>
#include <QProgressDialog>
#include <QThread>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

#include <memory>

namespace {

// Carries the move out on a thread of its own, the window showing that it is under way and taking
// no input meanwhile: rewriting hundreds of pages, each made safe on disk, takes seconds, and the
// window would otherwise stand frozen with the question still drawn on it.
std::optional<SiteWriteFailure> carryOutShowingProgress(QWidget &window, const PageMove &move,
                                                        const QString &label)
{
    QProgressDialog progress(label, QString(), 0, 0, &window);
    progress.setObjectName(QStringLiteral("moveProgress"));
    progress.setWindowTitle(QObject::tr("Rename or Move Page"));
    progress.setWindowModality(Qt::WindowModal);
    progress.show();
    std::optional<SiteWriteFailure> failure;
    std::unique_ptr<QThread> thread(QThread::create([&] { failure = carryOut(move); }));
    QEventLoop loop;
    QObject::connect(thread.get(), &QThread::finished, &loop, &QEventLoop::quit);
    thread->start();
    loop.exec(QEventLoop::ExcludeUserInputEvents);
    thread->wait();
    return failure;
}

constexpr int PathRole = Qt::UserRole;

QString titleOf(const QString &path)
{
    return readPageFile(path).text.value(PageKeys::Title);
}

// The file of this computer that the page's address names, or nothing.
QString fileOfAddress(const PageWindow &window)
{
    if (kindOfAddress(window.pageAddress()) != AddressKind::Local)
        return {};
    const std::optional<QUrl> url = urlOfAddress(window.pageAddress());
    return url ? url->toLocalFile() : QString();
}

// A page taken from the web has no file of this computer until it is saved, whatever name Save
// offers it.
bool isWebPage(const PageWindow &window)
{
    return kindOfAddress(window.pageAddress()) == AddressKind::Network;
}

} // namespace

QString pageFileOnThisComputer(const PageWindow &window)
{
    if (isWebPage(window))
        return {};
    QString page = window.pageFilePath();
    // A page taken from browser mode into the editor has no file until it is saved.
    if (page.isEmpty() && window.browserMode())
        page = fileOfAddress(window);
    return page.isEmpty() ? QString() : QFileInfo(page).absoluteFilePath();
}

QString siteFolderOf(const PageWindow &window, const QString &site)
{
    if (isWebPage(window))
        return {};
    // Until it is saved, a page taken from browser mode belongs to the site it came from.
    const QString page =
        window.pageFilePath().isEmpty() ? fileOfAddress(window) : window.pageFilePath();
    if (page.isEmpty())
        return {};
    const QString folder = QFileInfo(page).absolutePath();
    // A page of a subfolder stays in the site it was opened from.
    if (!site.isEmpty() && !QDir(site).relativeFilePath(folder).startsWith(QLatin1String("..")))
        return site;
    return folder;
}

SitePanel::SitePanel(PageWindow &window)
    : QObject(&window), m_window(window), m_dock(new QDockWidget(tr("Site"), &window)),
      m_tree(new QTreeWidget(m_dock))
{
    setObjectName(QStringLiteral("sitePanel"));
    m_dock->setObjectName(QStringLiteral("siteDock"));
    m_tree->setObjectName(QStringLiteral("tvwSite"));
    m_tree->setAccessibleName(tr("Pages of the site"));
    m_tree->setHeaderLabels({tr("Page"), tr("Title")});
    m_tree->header()->setSectionResizeMode(NameColumn, QHeaderView::ResizeToContents);
    m_dock->setWidget(m_tree);
    window.addDockWidget(Qt::LeftDockWidgetArea, m_dock);
    m_dock->hide();

    QAction *toggle = m_dock->toggleViewAction();
    toggle->setObjectName(QStringLiteral("mnuViewSite"));
    toggle->setStatusTip(tr("Show the pages of the site beside the canvas"));

    connect(&m_watch, &FolderWatch::changed, this, &SitePanel::refresh);
    connect(m_tree, &QTreeWidget::itemActivated, this, &SitePanel::openItem);
    connect(&m_reading, &QFutureWatcher<SitePages>::finished, this, [this] {
        m_busy = false;
        if (m_reading.future().resultCount() > 0)
            show(m_reading.result());
    });
    auto *rename = new QAction(tr("Rename or Move Page..."), m_tree);
    rename->setObjectName(QStringLiteral("mnuRenamePage"));
    rename->setShortcut(QKeySequence(Qt::Key_F2));
    rename->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    connect(rename, &QAction::triggered, this, [this] { renameItem(m_tree->currentItem()); });
    m_tree->addAction(rename);
    // F2 renames the page, not the item's text.
    m_tree->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_tree->setContextMenuPolicy(Qt::ActionsContextMenu);
    // Every page the window shows or saves, and every change of mode.
    connect(&window, &PageWindow::pageStateChanged, this, &SitePanel::showForPage);
    connect(&window, &PageWindow::pageStateChanged, this, &SitePanel::followPage);
    connect(toggle, &QAction::triggered, this, [this](bool shown) { m_closedByUser = !shown; });
    m_dock->installEventFilter(this);
    connect(m_dock, &QDockWidget::visibilityChanged, this, [this](bool visible) {
        if (visible)
            followPage();
    });
}

QAction *SitePanel::action() const
{
    return m_dock->toggleViewAction();
}

QString SitePanel::currentSite()
{
    const QString page = m_window.pageFilePath() + QLatin1Char('\n') + m_window.pageAddress();
    if (!m_chosen.isEmpty()) {
        const QString ofPage = siteFolderOf(m_window, m_chosen);
        if (page == m_chosenWith || ofPage == m_chosen)
            return m_site = m_chosen;
        m_chosen.clear();
    }
    // A page with no file of this computer, a web page or one on its way in, has no site, but
    // the site is kept for the pages that follow it.
    const QString site = siteFolderOf(m_window, m_site);
    if (!site.isEmpty())
        m_site = site;
    return site;
}

void SitePanel::chooseFolder()
{
    QString start = currentSite();
    if (start.isEmpty())
        start = QDir::homePath();
    const QString title = tr("Open Site Folder");
    const std::optional<QString> folder =
        m_window.commonDialog().showFolder(&m_window, title, start);
    if (!folder)
        return;
    if (const std::optional<QString> problem = siteFolderProblem(*folder)) {
        m_window.commonDialog().showError(&m_window, title, *problem);
        return;
    }
    openFolder(*folder);
}

void SitePanel::openFolder(const QString &folder)
{
    m_chosen = QDir::cleanPath(QDir(folder).absolutePath());
    m_chosenWith = m_window.pageFilePath() + QLatin1Char('\n') + m_window.pageAddress();
    refresh();
    m_dock->show();
    emit siteChanged();
}

bool SitePanel::eventFilter(QObject *watched, QEvent *event)
{
    // The dock's own close button.
    if (watched == m_dock && event->type() == QEvent::Close)
        m_closedByUser = true;
    return QObject::eventFilter(watched, event);
}

void SitePanel::showForPage()
{
    if (m_closedByUser)
        return;
    // A web page belongs to no site of this computer, in either mode, until it is saved; a
    // folder the user opened as the site is shown all the same.
    const bool wanted =
        !currentSite().isEmpty() || (!m_window.browserMode() && !isWebPage(m_window));
    if (wanted == m_dock->isHidden())
        m_dock->setVisible(wanted);
}

void SitePanel::followPage()
{
    // The site follows the pages shown whether the panel shows or not, for the check and the
    // editor's spelling work in it as well.
    const QString site = currentSite();
    if (m_dock->isHidden())
        return;
    if (site != m_folder)
        refresh();
    else
        markCurrentPage();
}

SitePanel::SitePages SitePanel::readPages(const QString &folder)
{
    SitePages read;
    const QDir root(folder);
    for (const QString &file : sitePageFiles(folder))
        read.pages << std::pair(file, titleOf(root.absoluteFilePath(file)));
    read.folders = siteFoldersToWatch(folder);
    return read;
}

void SitePanel::refresh()
{
    m_folder = currentSite();
    if (m_folder.isEmpty()) {
        m_reading.setFuture({});
        m_busy = false;
        m_tree->clear();
        m_watch.watch({});
        // Shown when the user asks for the panel with a page of the web, or a new one.
        auto *none = new QTreeWidgetItem(m_tree, {tr("No site: the page is no file of this "
                                                     "computer")});
        none->setFlags(Qt::NoItemFlags);
        m_tree->setFirstColumnSpanned(0, {}, true);
        return;
    }
    m_busy = true;
    readInBackground(m_reading, [folder = m_folder] { return readPages(folder); });
}

void SitePanel::show(const SitePages &read)
{
    m_tree->clear();
    const QDir root(m_folder);
    QHash<QString, QTreeWidgetItem *> folders;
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
        return item;
    };
    for (const auto &[file, title] : read.pages) {
        const QFileInfo info(file);
        auto *item =
            new QTreeWidgetItem(folderItem(info.path(), folderItem), {info.fileName(), title});
        item->setData(NameColumn, PathRole, root.absoluteFilePath(file));
    }
    m_watch.watch(read.folders);
    m_tree->expandAll();
    markCurrentPage();
}

void SitePanel::markCurrentPage()
{
    const QString current = pageFileOnThisComputer(m_window);
    for (QTreeWidgetItemIterator each(m_tree); *each; ++each) {
        QTreeWidgetItem *item = *each;
        const bool marked = !current.isEmpty() && item->data(NameColumn, PathRole) == current;
        // Only the items that change: each change makes the tree measure its column again.
        if (item->font(NameColumn).bold() != marked) {
            QFont font = item->font(NameColumn);
            font.setBold(marked);
            item->setFont(NameColumn, font);
            item->setFont(TitleColumn, font);
        }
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
    if (!m_window.askToSaveChanges()) {
        // The page on the canvas stays the one marked.
        markCurrentPage();
        return;
    }
    m_window.openPageFile(path);
}

void SitePanel::renameItem(QTreeWidgetItem *item)
{
    if (!item)
        return;
    const QString from = item->data(NameColumn, PathRole).toString();
    if (!QFileInfo(from).isFile())
        return;
    const QDir root(m_folder);
    const QString name = root.relativeFilePath(from);
    CommonDialog &dialogs = m_window.commonDialog();
    const QString title = tr("Rename or Move Page");
    const std::optional<QString> answer =
        dialogs.askText(&m_window, title, tr("New place of %1 in the site:").arg(name), name);
    if (!answer || answer->trimmed().isEmpty())
        return;
    QString to = QDir::cleanPath(root.absoluteFilePath(answer->trimmed()));
    if (!to.endsWith(QLatin1String(".qvif"), Qt::CaseInsensitive))
        to += QLatin1String(".qvif");
    if (to == from)
        return;
    if (root.relativeFilePath(to).startsWith(QLatin1String("../"))) {
        dialogs.showError(&m_window, title, tr("%1 is outside the site").arg(*answer));
        return;
    }

    const QString current = QFileInfo(m_window.pageFilePath()).absoluteFilePath();
    // A move that a crash interrupted is finished or undone first, and said so.
    QStringList recovered;
    auto plan = planPageMove(m_folder, from, to, &recovered);
    if (!recovered.isEmpty())
        m_window.showStatus(recovered.join(QStringLiteral("; ")));
    const auto changes = [&current](const PageMove &move) {
        if (move.from == current)
            return true;
        for (const PageMove::Rewrite &rewrite : move.rewrites) {
            if (rewrite.file == current)
                return true;
        }
        return false;
    };
    // The page on the canvas is saved or its changes let go before its file changes.
    if (const PageMove *move = std::get_if<PageMove>(&plan);
        move && !m_window.pageFilePath().isEmpty() && changes(*move) &&
        m_window.hasUnsavedChanges()) {
        if (!m_window.askToSaveChanges())
            return;
        plan = planPageMove(m_folder, from, to);
    }
    if (const QString *reason = std::get_if<QString>(&plan)) {
        dialogs.showError(&m_window, title, tr("%1 cannot be moved: %2").arg(name, *reason));
        return;
    }
    const PageMove &move = std::get<PageMove>(plan);
    QStringList changed;
    for (const PageMove::Rewrite &rewrite : move.rewrites)
        changed << root.relativeFilePath(rewrite.file);
    QString question = tr("Move %1 to %2?").arg(name, root.relativeFilePath(to));
    const bool asked =
        changed.isEmpty()
            ? dialogs.askYesNo(&m_window, title, question)
            : dialogs.askYesNoAboutList(&m_window, title,
                                        question + QLatin1Char('\n') +
                                            tr("The links of these pages will be rewritten:"),
                                        changed);
    if (!asked)
        return;
    // Every page is read again as it is replaced: one changed while the question was open stops
    // the move, and is named.
    if (const std::optional<SiteWriteFailure> failure = carryOutShowingProgress(
            m_window, move, tr("Moving %1 to %2...").arg(name, root.relativeFilePath(to)))) {
        dialogs.showError(&m_window, title, tr("Nothing was changed: %1").arg(failure->reason));
        return;
    }
    // The canvas shows the page as its file now says.
    if (!m_window.pageFilePath().isEmpty() && changes(move))
        m_window.openPageFile(move.from == current ? move.to : current);
    refresh();
    m_window.showStatus((changed.size() == 1 ? tr("Moved %1 to %2; 1 page rewritten")
                                             : tr("Moved %1 to %2; %3 pages rewritten"))
                            .arg(name, root.relativeFilePath(to))
                            .arg(changed.size()));
}

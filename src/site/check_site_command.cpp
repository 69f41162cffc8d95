#include "site/check_site_command.h"

#include "app/main_window.h"
#include "site/site_check_thread.h"
#include "site/site_panel.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QDockWidget>
#include <QFileInfo>
#include <QListWidget>

namespace {

enum ProblemRole
{
    FileRole = Qt::UserRole,
    KindRole,
    SlotRole
};

} // namespace

CheckSiteCommand::CheckSiteCommand(Form1 &window)
    : QObject(&window), m_window(window), m_action(new QAction(tr("Check Site"), this)),
      m_cancelAction(new QAction(tr("Cancel Site Check"), this)),
      m_webLinksAction(new QAction(tr("Check web links too"), this)),
      m_dock(new QDockWidget(tr("Site Problems"), &window)), m_list(new QListWidget(m_dock))
{
    m_action->setObjectName(QStringLiteral("mnuCheckSite"));
    m_action->setShortcut(QKeySequence(Qt::Key_F7));
    m_action->setStatusTip(tr("Check the links, pictures and layout of every page of the site"));
    connect(m_action, &QAction::triggered, this, &CheckSiteCommand::run);

    // Escape means something else to the browser, the editor and dialogs: it is taken only while
    // a check runs.
    m_cancelAction->setObjectName(QStringLiteral("mnuCancelSiteCheck"));
    m_cancelAction->setShortcut(QKeySequence(Qt::Key_Escape));
    m_cancelAction->setEnabled(false);
    connect(m_cancelAction, &QAction::triggered, this, &CheckSiteCommand::cancel);
    window.addAction(m_cancelAction);

    m_webLinksAction->setObjectName(QStringLiteral("mnuCheckWebLinks"));
    m_webLinksAction->setCheckable(true);
    m_webLinksAction->setStatusTip(tr("Also ask the web about http and https links and pictures"));

    m_dock->setObjectName(QStringLiteral("problemsDock"));
    m_list->setObjectName(QStringLiteral("lstProblems"));
    m_dock->setWidget(m_list);
    window.addDockWidget(Qt::BottomDockWidgetArea, m_dock);
    m_dock->hide();
    connect(m_list, &QListWidget::itemActivated, this, &CheckSiteCommand::openProblem);
}

void CheckSiteCommand::run()
{
    if (m_thread)
        return;
    // The site the panel shows, when the page belongs to it.
    const QString folder = m_window.sitePanel->currentSite();
    if (folder.isEmpty()) {
        m_window.showStatus(tr("No site to check: open a page of the site first"));
        return;
    }
    SiteCheckOptions options;
    // Measured with the fonts the canvas draws its buttons and labels in.
    options.buttonFont = m_window.button(0)->font();
    options.labelFont = QApplication::font();
    m_thread = new SiteCheckThread(folder, std::move(options), this);
    connect(m_thread, &SiteCheckThread::progressed, this, [this](int checked, int total) {
        m_window.showStatus(
            tr("Checking the site: %1 of %2 pages (Escape cancels)").arg(checked).arg(total));
    });
    connect(m_thread, &QThread::finished, this, &CheckSiteCommand::checked);
    m_cancelAction->setEnabled(true);
    m_action->setEnabled(false);
    m_window.showStatus(tr("Checking the site..."));
    m_thread->start();
}

void CheckSiteCommand::cancel()
{
    if (m_thread)
        m_thread->cancel();
    if (m_web) {
        m_web->disconnect(this);
        m_web->cancel();
        m_web->deleteLater();
        finish(tr("Site check cancelled"));
    }
}

void CheckSiteCommand::checked()
{
    SiteCheckThread *thread = m_thread;
    m_thread = nullptr;
    thread->deleteLater();
    m_filesChecked = thread->result();
    m_folder = thread->folder();
    if (m_filesChecked.cancelled) {
        finish(tr("Site check cancelled"));
        return;
    }
    if (!m_webLinksAction->isChecked() || m_filesChecked.webReferences.isEmpty()) {
        askedTheWeb();
        return;
    }
    m_web = new WebLinkCheck(m_filesChecked.webReferences, this);
    connect(m_web, &WebLinkCheck::progressed, this, [this](int asked, int total) {
        m_window.showStatus(
            tr("Asking the web: %1 of %2 addresses (Escape cancels)").arg(asked).arg(total));
    });
    connect(m_web, &WebLinkCheck::finished, this, &CheckSiteCommand::askedTheWeb);
    m_window.showStatus(
        tr("Asking the web: 0 of %1 addresses (Escape cancels)").arg(m_web->addressCount()));
    m_web->start();
}

void CheckSiteCommand::askedTheWeb()
{
    QList<SiteProblem> problems = m_filesChecked.problems;
    if (m_web) {
        problems += m_web->problems();
        sortProblems(problems);
        m_web->deleteLater();
    }
    showProblems(problems, m_folder);
    finish(tr("%1 problems in %2 pages").arg(problems.size()).arg(m_filesChecked.pageCount));
}

void CheckSiteCommand::finish(const QString &status)
{
    m_web = nullptr;
    m_filesChecked = {};
    m_cancelAction->setEnabled(false);
    m_action->setEnabled(true);
    m_window.showStatus(status);
}

void CheckSiteCommand::showProblems(const QList<SiteProblem> &problems, const QString &folder,
                                    const QStringList &lines)
{
    m_list->clear();
    const QDir root(folder);
    for (qsizetype i = 0; i < problems.size(); ++i) {
        const SiteProblem &problem = problems.at(i);
        auto *item = new QListWidgetItem(i < lines.size() ? lines.at(i) : problem.line(), m_list);
        item->setData(FileRole, root.absoluteFilePath(problem.file));
        item->setData(KindRole, problem.place.kind ? int(*problem.place.kind) : -1);
        item->setData(SlotRole, problem.place.slot);
    }
    if (m_dock->isHidden()) {
        m_dock->show();
        // The canvas keeps most of the window.
        m_window.resizeDocks({m_dock}, {qMax(80, m_window.height() / 5)}, Qt::Vertical);
    }
    m_dock->raise();
}

void CheckSiteCommand::openProblem(QListWidgetItem *item)
{
    if (!item)
        return;
    const QString file = item->data(FileRole).toString();
    // An export's problem may be about a picture or a file of the folder it exported to.
    if (!file.endsWith(QLatin1String(".qvif"), Qt::CaseInsensitive))
        return;
    if (QFileInfo(file) != QFileInfo(m_window.pageFilePath()) || m_window.BrowserMode) {
        if (!m_window.askToSaveChanges())
            return;
        m_window.openPageFile(file);
        if (QFileInfo(file) != QFileInfo(m_window.pageFilePath()))
            return;
    }
    const int kind = item->data(KindRole).toInt();
    PageElement *element =
        kind < 0 ? nullptr : m_window.element(ElementKind(kind), item->data(SlotRole).toInt());
    if (element && !element->widget()->isHidden())
        m_window.selectElement(element);
    else
        m_window.selectCanvas();
}

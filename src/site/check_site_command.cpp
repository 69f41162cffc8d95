#include "site/check_site_command.h"

#include "app/elements.h"
#include "app/page_window.h"
#include "document/page_document.h"
#include "document/page_font.h"
#include "page/page_writer.h"
#include "site/site_check_thread.h"
#include "site/site_panel.h"

#include <QAction>
#include <QApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QDockWidget>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// The folder as the user reads it in a message.
QString shownFolder(const QString &folder)
{
    return QDir::toNativeSeparators(QDir::cleanPath(folder));
}

} // namespace

QString siteFolderAbove(const QString &folder)
{
    QDir above(QDir::cleanPath(QDir(folder).absolutePath()));
    while (above.cdUp()) {
        if (QFileInfo(above.filePath(HomePageName)).isFile())
            return above.absolutePath();
    }
    return {};
}

CheckSiteCommand::CheckSiteCommand(PageWindow &window, SitePanel &sitePanel)
    : QObject(&window), m_window(window), m_sitePanel(sitePanel),
      m_action(new QAction(tr("Check Site"), this)),
      m_cancelAction(new QAction(tr("Cancel Site Check"), this)),
      m_webLinksAction(new QAction(tr("Check web links too"), this)),
      m_dock(new QDockWidget(tr("Site Problems"), &window)), m_list(new QListWidget),
      m_offer(new QWidget), m_offerText(new QLabel), m_checkFromAbove(new QPushButton)
{
    setObjectName(QStringLiteral("checkSite"));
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
    m_offer->setObjectName(QStringLiteral("siteCheckOffer"));
    m_offerText->setObjectName(QStringLiteral("lblSiteCheckOffer"));
    m_offerText->setTextFormat(Qt::PlainText);
    m_offerText->setWordWrap(true);
    m_checkFromAbove->setObjectName(QStringLiteral("cmdCheckFromAbove"));
    connect(m_checkFromAbove, &QPushButton::clicked, this, &CheckSiteCommand::checkFromAbove);
    auto *offerRow = new QHBoxLayout(m_offer);
    offerRow->setContentsMargins(4, 2, 4, 2);
    offerRow->addWidget(m_offerText, 1);
    offerRow->addWidget(m_checkFromAbove);
    m_offer->hide();
    auto *content = new QWidget(m_dock);
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(m_offer);
    column->addWidget(m_list, 1);
    m_dock->setWidget(content);
    window.addDockWidget(Qt::BottomDockWidgetArea, m_dock);
    m_dock->hide();
    connect(m_list, &QListWidget::itemActivated, this, &CheckSiteCommand::openProblem);
}

CheckSiteCommand::~CheckSiteCommand()
{
    // The window closes while a check runs: it is stopped, and waited for only a moment. A check
    // held up past it by the file system (a disk that no longer answers) is left to end with the
    // process, rather than keep a program alive that the user has quit.
    if (!m_thread)
        return;
    m_thread->cancel();
    if (!m_thread->wait(QDeadlineTimer(std::chrono::seconds(3))))
        m_thread->setParent(nullptr);
}

void CheckSiteCommand::run()
{
    if (m_thread)
        return;
    // The site the panel shows, when the page belongs to it.
    const QString folder = m_sitePanel.currentSite();
    if (folder.isEmpty()) {
        m_window.showStatus(tr("No site to check: open a page of the site first"));
        return;
    }
    SiteCheckOptions options;
    // Measured with the fonts the canvas draws its buttons and labels in.
    options.buttonFont = m_window.button(0)->font();
    options.labelFont = pageFont();
    // And with the colours it draws labels in, read here rather than on the check's thread.
    options.palette = QApplication::palette();
    // The page on the canvas is checked as it shows, saved or not.
    if (m_window.hasUnsavedChanges() && !m_window.pageFilePath().isEmpty())
        options.unsavedPage = SiteCheckOptions::UnsavedPage{
            QDir::cleanPath(QFileInfo(m_window.pageFilePath()).absoluteFilePath()),
            writePage(m_window.document().page())};
    m_thread = new SiteCheckThread(folder, std::move(options), this);
    connect(m_thread, &SiteCheckThread::progressed, this,
            [this, folder = shownFolder(folder)](int checked, int total) {
                m_window.showStatus(tr("Checking the site in %1: %2 of %3 pages (Escape cancels)")
                                        .arg(folder)
                                        .arg(checked)
                                        .arg(total));
            });
    connect(m_thread, &QThread::finished, this, &CheckSiteCommand::checked);
    m_cancelAction->setEnabled(true);
    m_action->setEnabled(false);
    m_window.showStatus(tr("Checking the site in %1...").arg(shownFolder(folder)));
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
    if (!m_filesChecked.busy.isEmpty()) {
        finish(tr("Site not checked: %1").arg(m_filesChecked.busy));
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
    // A warning about a file the check could not use in whole comes first, in its own form.
    QList<SiteProblem> listed;
    QStringList lines;
    for (const SiteCheckWarning &warning : std::as_const(m_filesChecked.warnings)) {
        listed.append(
            {warning.file, ProblemPlace::page(), QStringLiteral("warning"), warning.detail});
        lines.append(warning.line());
    }
    for (const SiteProblem &problem : std::as_const(problems))
        lines.append(problem.line());
    showProblems(listed + problems, m_folder, lines);
    m_listsAReport = false;
    const qsizetype warnings = m_filesChecked.warnings.size();
    // Finishing or undoing a move that was interrupted is said first, as it changed the site.
    QString status = m_filesChecked.recovered.join(QStringLiteral("; "));
    if (!status.isEmpty())
        status += QStringLiteral("; ");
    status += tr("%1 of %2")
                  .arg(problemCountText(problems.size(), m_filesChecked.pageCount),
                       shownFolder(m_folder));
    if (warnings > 0)
        status += warnings == 1 ? tr("; 1 warning") : tr("; %1 warnings").arg(warnings);
    finish(status);
}

void CheckSiteCommand::finish(const QString &status)
{
    m_web = nullptr;
    m_filesChecked = {};
    m_cancelAction->setEnabled(false);
    m_action->setEnabled(true);
    m_window.showStatus(status);
}

void CheckSiteCommand::showReport(const QList<SiteProblem> &problems, const QString &folder,
                                  const QStringList &lines)
{
    if (problems.isEmpty() && !m_listsAReport)
        return;
    showProblems(problems, folder, lines);
    m_listsAReport = true;
}

void CheckSiteCommand::showProblems(const QList<SiteProblem> &problems, const QString &folder,
                                    const QStringList &lines)
{
    m_dock->setWindowTitle(tr("Site Problems in %1").arg(shownFolder(folder)));
    // A page of a subfolder opened alone makes that folder the site, while the site the page
    // belongs to may well start above, at the nearest home page.
    m_folderAbove = siteFolderAbove(folder);
    m_offer->setVisible(!m_folderAbove.isEmpty());
    if (!m_folderAbove.isEmpty()) {
        m_offerText->setText(
            tr("%1 holds the home page %2 of a site that %3 belongs to.")
                .arg(shownFolder(m_folderAbove), HomePageName, shownFolder(folder)));
        m_checkFromAbove->setText(tr("Check from %1").arg(QDir(m_folderAbove).dirName()));
    }
    m_list->clear();
    const QDir root(folder);
    for (qsizetype i = 0; i < problems.size(); ++i) {
        const SiteProblem &problem = problems.at(i);
        auto *item = new QListWidgetItem(i < lines.size() ? lines.at(i) : problem.line(), m_list);
        item->setData(FileRole, root.absoluteFilePath(problem.file));
        item->setData(KindRole, problem.place.kind ? int(*problem.place.kind) : -1);
        item->setData(SlotRole, problem.place.slot);
        item->setData(CategoryRole, problem.category);
        item->setData(DetailRole, problem.detail);
        item->setData(SiteRole, folder);
    }
    if (m_dock->isHidden()) {
        m_dock->show();
        // The canvas keeps most of the window.
        m_window.resizeDocks({m_dock}, {qMax(80, m_window.height() / 5)}, Qt::Vertical);
    }
    m_dock->raise();
}

void CheckSiteCommand::checkFromAbove()
{
    if (m_folderAbove.isEmpty() || isRunning())
        return;
    // The site starts there from now on, for the panel and the map as for the check.
    m_sitePanel.openFolder(m_folderAbove);
    run();
}

void CheckSiteCommand::openProblem(QListWidgetItem *item)
{
    if (!item)
        return;
    const QString file = item->data(FileRole).toString();
    // An export's problem may be about a picture or a file of the folder it exported to.
    if (!file.endsWith(QLatin1String(".qvif"), Qt::CaseInsensitive))
        return;
    if (QFileInfo(file) != QFileInfo(m_window.pageFilePath()) || m_window.browserMode()) {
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

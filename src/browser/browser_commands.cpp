#include "app/main_window.h"

#include "browser/address.h"
#include "browser/bookmarks.h"
#include "browser/browser_mouse.h"
#include "browser/browser_strip.h"
#include "browser/inet.h"
#include "browser/picture_notice.h"
#include "browser/picture_queue.h"
#include "browser/transfer_limits.h"

#include <QAction>
#include <QLabel>
#include <QPushButton>
#include <QStandardPaths>
#include <QStatusBar>

namespace {

QAction *makeAction(QObject *parent, const char *name, const QString &text,
                    const QList<QKeySequence> &shortcuts, const QString &tip)
{
    auto *action = new QAction(text, parent);
    action->setObjectName(QLatin1String(name));
    action->setShortcuts(shortcuts);
    action->setStatusTip(tip);
    return action;
}

} // namespace

void Form1::createBrowserActions()
{
    m_menus.mnuBack =
        makeAction(this, "mnuBack", tr("Back"), {QKeySequence(Qt::ALT | Qt::Key_Left)},
                   tr("Go back to the page before"));
    connect(m_menus.mnuBack, &QAction::triggered, this, &Form1::Command1_Click);
    m_menus.mnuForward =
        makeAction(this, "mnuForward", tr("Forward"), {QKeySequence(Qt::ALT | Qt::Key_Right)},
                   tr("Go forward to the page after"));
    connect(m_menus.mnuForward, &QAction::triggered, this, &Form1::Command2_Click);
    m_menus.mnuReload = makeAction(this, "mnuReload", tr("Reload"),
                                   {QKeySequence(Qt::Key_F5), QKeySequence(Qt::CTRL | Qt::Key_R)},
                                   tr("Download the page again"));
    connect(m_menus.mnuReload, &QAction::triggered, this, &Form1::Command3_Click);
    m_menus.mnuReloadFromServer = makeAction(
        this, "mnuReloadFromServer", tr("Reload from Server"),
        {QKeySequence(Qt::SHIFT | Qt::Key_F5), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_R)},
        tr("Download the page and its pictures again, whatever the cache holds"));
    connect(m_menus.mnuReloadFromServer, &QAction::triggered, this, [this] {
        m_reloadFromServer = true;
        Command3_Click();
        m_reloadFromServer = false;
    });
    m_menus.mnuWorkOffline = makeAction(this, "mnuWorkOffline", tr("Work Offline"), {},
                                        tr("Read pages and pictures from the cache only"));
    m_menus.mnuWorkOffline->setCheckable(true);
    // Enabled only while a page or its pictures arrive in browser mode: Escape means something
    // else to the editor and to dialogs.
    m_menus.mnuStop = makeAction(this, "mnuStop", tr("Stop"), {QKeySequence(Qt::Key_Escape)},
                                 tr("Stop the page and its pictures arriving"));
    connect(m_menus.mnuStop, &QAction::triggered, this, &Form1::mnuStop_Click);
    m_menus.mnuEditPage =
        makeAction(this, "mnuEditPage", tr("Edit This Page"), {QKeySequence(Qt::CTRL | Qt::Key_E)},
                   tr("Edit the page shown in the workspace"));
    connect(m_menus.mnuEditPage, &QAction::triggered, this, &Form1::mnuEditPage_Click);
}

void Form1::connectBrowsing()
{
    connect(m_strip->Command1, &QPushButton::clicked, this, &Form1::Command1_Click);
    connect(m_strip->Command2, &QPushButton::clicked, this, &Form1::Command2_Click);
    m_browserMouse = std::make_unique<BrowserMouse>(*this, m_menus.mnuBack, m_menus.mnuForward);
    m_pictureNotice = new PictureNotice(*this);
    connect(m_inet.get(), &Inet::progressed, this, [this](const QString &address, qint64 received) {
        if (m_navigating)
            showStatus(loadingProgress(address, received));
    });

    pictureProgress = new QLabel(statusBar());
    pictureProgress->setObjectName(QStringLiteral("pictureProgress"));
    pictureProgress->hide();
    statusBar()->addPermanentWidget(pictureProgress);
    connect(m_pictureQueue.get(), &PictureQueue::changed, this, [this] {
        const PictureQueue &queue = *m_pictureQueue;
        pictureProgress->setVisible(queue.batchSize() > 0);
        pictureProgress->setText(
            tr("Pictures: %1 of %2").arg(queue.takenCount()).arg(queue.batchSize()));
        updateBrowserCommands();
    });
}

void Form1::updateBrowserCommands()
{
    if (!BrowserMode)
        m_browserMouse->forgetLink();
    m_strip->Command1->setEnabled(m_history.canGoBack());
    m_strip->Command2->setEnabled(m_history.canGoForward());
    m_menus.mnuBack->setEnabled(BrowserMode && m_history.canGoBack());
    m_menus.mnuForward->setEnabled(BrowserMode && m_history.canGoForward());
    m_menus.mnuReload->setEnabled(BrowserMode);
    m_menus.mnuReloadFromServer->setEnabled(BrowserMode);
    m_menus.mnuStop->setEnabled(BrowserMode && (m_navigating || !m_pictureQueue->isEmpty()));
    m_menus.mnuEditPage->setEnabled(BrowserMode);
    if (bookmarks)
        bookmarks->setBrowsing(BrowserMode);
}

// The page stays on the canvas, unlike Type > Workspace, and Save offers its own file: the file it
// came from, or one of its name in the documents folder for a page from the web.
void Form1::mnuEditPage_Click()
{
    if (!BrowserMode)
        return;
    endNavigation();
    enterEditorModeForOpen();
    setPageFilePath(pageFileOfAddress(
        pageAddress(), QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation)));
    refreshWindowTitle();
}

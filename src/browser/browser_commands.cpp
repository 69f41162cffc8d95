/*
 * Builds Form1's browser-mode actions and wires most of them to the Navigation object, then
 * carries the small window-side duties browsing asks for: connecting the picture notice,
 * refreshing command states, showing a temporary page and passing outline and resize events on.
 * Each action gets its object name, shortcuts and status tip through makeAction; Work Offline is
 * made checkable but gets no connection in this code. mnuEditPage_Click turns the page shown in
 * browser mode into one the editor holds, with its own save path.
 */
#include "app/main_window.h"

#include "app/canvas.h"
#include "app/canvas_area.h"
#include "browser/address.h"
#include "browser/bookmarks.h"
#include "browser/picture_notice.h"
#include "editor/editor.h"

#include <QAction>
#include <QStandardPaths>

namespace {

// The parent owns the action; the object name is the one Form1's m_menus field goes by.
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
    connect(m_menus.mnuBack, &QAction::triggered, m_navigation, &Navigation::Command1_Click);
    m_menus.mnuForward =
        makeAction(this, "mnuForward", tr("Forward"), {QKeySequence(Qt::ALT | Qt::Key_Right)},
                   tr("Go forward to the page after"));
    connect(m_menus.mnuForward, &QAction::triggered, m_navigation, &Navigation::Command2_Click);
    m_menus.mnuReload = makeAction(this, "mnuReload", tr("Reload"),
                                   {QKeySequence(Qt::Key_F5), QKeySequence(Qt::CTRL | Qt::Key_R)},
                                   tr("Download the page again"));
    connect(m_menus.mnuReload, &QAction::triggered, m_navigation, &Navigation::Command3_Click);
    // Adding Shift to either reload key asks for the server's copy instead of an ordinary reload.
    m_menus.mnuReloadFromServer = makeAction(
        this, "mnuReloadFromServer", tr("Reload from Server"),
        {QKeySequence(Qt::SHIFT | Qt::Key_F5), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_R)},
        tr("Download the page and its pictures again, whatever the cache holds"));
    connect(m_menus.mnuReloadFromServer, &QAction::triggered, m_navigation,
            &Navigation::reloadFromServer);
    m_menus.mnuWorkOffline = makeAction(this, "mnuWorkOffline", tr("Work Offline"), {},
                                        tr("Read pages and pictures from the cache only"));
    m_menus.mnuWorkOffline->setCheckable(true);
    // Enabled only while a page or its pictures arrive in browser mode: Escape means something
    // else to the editor and to dialogs.
    m_menus.mnuStop = makeAction(this, "mnuStop", tr("Stop"), {QKeySequence(Qt::Key_Escape)},
                                 tr("Stop the page and its pictures arriving"));
    connect(m_menus.mnuStop, &QAction::triggered, m_navigation, &Navigation::mnuStop_Click);
    m_menus.mnuEditPage =
        makeAction(this, "mnuEditPage", tr("Edit This Page"), {QKeySequence(Qt::CTRL | Qt::Key_E)},
                   tr("Edit the page shown in the workspace"));
    connect(m_menus.mnuEditPage, &QAction::triggered, this, &Form1::mnuEditPage_Click);
}

void Form1::connectBrowsing()
{
    // Messages from the picture notice end up in the navigation's picture status.
    m_navigation->connectBrowsing(new PictureNotice(
        *this, [this](const QString &message) { m_navigation->showPictureStatus(message); }));
}

void Form1::updateBrowserCommands()
{
    m_navigation->updateCommands();
    // Bookmarks, when they exist, learn whether the window browses.
    if (bookmarks)
        bookmarks->setBrowsing(BrowserMode);
}

std::optional<PageFileProblem> Form1::showTemporaryPage(const QString &address)
{
    // The page is cleared, the view scrolled back and the address set before the temporary file
    // loads, so it is drawn on an empty canvas under its own address; the loader's problem, if
    // any, is returned.
    ClearPage();
    canvasArea->scrollToOrigin();
    m_document->setAddress(address);
    return m_pageFiles->LoadPage(m_programDirectory.temporaryPageFile());
}

void Form1::raiseOutline()
{
    shp->raise();
}

void Form1::pictureResized(const PageElement *element)
{
    m_editor->refreshPanelPlace(element);
}

// The page stays on the canvas, unlike Type > Workspace, and Save offers its own file: the file it
// came from, or one of its name in the documents folder for a page from the web.
void Form1::mnuEditPage_Click()
{
    if (!BrowserMode)
        return;
    // Navigation ends and the editor mode is entered before the save path is set; the title is
    // refreshed last.
    m_navigation->endNavigation();
    enterEditorModeForOpen();
    m_pageFiles->setPageFilePath(pageFileOfAddress(
        pageAddress(), QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation)));
    refreshWindowTitle();
}

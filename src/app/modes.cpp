#include "app/main_window.h"
#include "browser/browser_strip.h"

#include "app/command_line.h"
#include "app/debug_view.h"
#include "app/window_title.h"
#include "browser/address_box.h"

#include <QAction>
#include <QFileInfo>
#include <QFrame>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

void Form1::mnuInternet_Click()
{
    // The switch clears the canvas when it ends in editor mode.
    if (m_menus.mnuInternet->isChecked() && !askToSaveChanges())
        return;
    m_menus.mnuInternet->setChecked(!m_menus.mnuInternet->isChecked());
    m_menus.mnuWorkspace->setChecked(!m_menus.mnuInternet->isChecked());
    switchMode();
}

void Form1::mnuWorkspace_Click()
{
    if (!m_menus.mnuWorkspace->isChecked() && !askToSaveChanges())
        return;
    m_menus.mnuWorkspace->setChecked(!m_menus.mnuWorkspace->isChecked());
    m_menus.mnuInternet->setChecked(!m_menus.mnuWorkspace->isChecked());
    switchMode();
}

// Sets the mode and the strips from the check marks; entering editor mode starts from a cleared
// canvas, while entering browser mode keeps the page being edited so that its links can be tried.
void Form1::switchMode()
{
    m_navigation->endNavigation();
    BrowserMode = m_menus.mnuInternet->isChecked();
    m_strip->pctInternet->setVisible(BrowserMode);
    Picture1->setVisible(!BrowserMode);
    Picture2->setVisible(!BrowserMode);
    if (BrowserMode)
        LockElements();
    else
        UnlockElements();
    if (m_menus.mnuWorkspace->isChecked())
        ClearPage();
    // The page kept from the editor is named in the address box, as any page browsed to is, and
    // is a page of the history, from its file as saved.
    if (BrowserMode && !pageAddress().isEmpty())
        m_strip->txtAddress->setText(addressToShow(pageAddress()));
    if (BrowserMode && !pageFilePath().isEmpty() && QFileInfo(pageFilePath()).isFile())
        m_navigation->showPageOfEditor(pageFilePath());
    Form_Resize();
    updateBrowserCommands();
    refreshWindowTitle();
}

void Form1::refreshWindowTitle()
{
    setWindowTitle(windowTitleFor(
        {BrowserMode, m_pageShown, pageFilePath(), m_document->page().title, pageAddress()}));
    setWindowModified(hasUnsavedChanges());
    emit pageStateChanged();
}

void Form1::mnuDebug_Click()
{
    RTB->setVisible(RTB->isHidden());
    RTB->setGeometry(0, 0, 400, 400);
    RTB->raise();
}

void Form1::startWith(const StartRequest &request)
{
    // Work an ended run left unsaved comes first; declined, the page asked for opens. Recovered,
    // the page asked for is not opened over it, and the status bar says so.
    if (offerRecovery()) {
        if (request.kind == StartRequest::Kind::PageFile ||
            request.kind == StartRequest::Kind::Address)
            showStatus(tr("%1 was not opened: the recovered changes are shown instead.")
                           .arg(request.kind == StartRequest::Kind::PageFile
                                    ? QFileInfo(request.value).fileName()
                                    : request.value));
        return;
    }
    if (request.kind == StartRequest::Kind::PageFile) {
        openPageFile(request.value);
    } else if (request.kind == StartRequest::Kind::Address) {
        // Navigate once the window is on screen, as if the address had been typed and Go pressed.
        m_strip->txtAddress->setText(request.value);
        QTimer::singleShot(0, m_strip->cmdGo, &QPushButton::click);
    }
}

#include "app/canvas.h"
#include "app/common_dialog.h"
#include "app/main_window.h"
#include "browser/browser_strip.h"
#include "document/unsaved_changes.h"
#include "site/site_write.h"

#include <QAction>
#include <QFileInfo>
#include <QFrame>
#include <QPushButton>
#include <QStandardPaths>

void Form1::mnuNew_Click()
{
    // Unsaved work is offered for saving; a page without unsaved changes is in its file or was
    // never changed, so nothing is lost and nothing is asked.
    if (!askToSaveChanges())
        return;
    m_navigation->endNavigation();
    // New in browser mode enters editor mode in full, as Open does.
    enterEditorModeForOpen();
    ClearPage();
    UnlockElements();
    Picture1->show();
    Picture2->show();
    updateBrowserCommands();
    refreshWindowTitle();
}

void Form1::mnuOpen_Click()
{
    if (!askToSaveChanges())
        return;
    m_navigation->endNavigation();
    // Open ends in editor mode whatever the dialog's outcome.
    enterEditorModeForOpen();
    const QString startFolder =
        m_lastPageFolder.isEmpty()
            ? QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation)
            : m_lastPageFolder;
    const std::optional<QString> path = Common->showOpen(this, startFolder);
    if (!path || path->isEmpty()) {
        // The page stays as it was. Changes the question was told to discard are still on the
        // canvas, so their recovery copy is kept again.
        m_unsavedChanges->keepForRecovery();
        return;
    }
    if (refuseIrregularFile(*path)) {
        m_unsavedChanges->keepForRecovery();
        return;
    }
    ClearPage();
    loadPageFile(*path);
}

void Form1::openPageFile(const QString &path)
{
    m_navigation->endNavigation();
    enterEditorModeForOpen();
    if (refuseIrregularFile(path))
        return;
    ClearPage();
    loadPageFile(path);
}

bool Form1::refuseIrregularFile(const QString &path)
{
    // A pipe, a device or a folder has no page to give, and Save must never replace it; the page
    // on the canvas stays.
    const QFileInfo info(path);
    if (!info.exists() || info.isFile())
        return false;
    showStatus(tr("%1 is not a regular file").arg(info.fileName()));
    refreshWindowTitle();
    return true;
}

void Form1::belongToFile(const QString &path)
{
    setPageAddress(path);
    setPageFilePath(path);
    m_lastPageFolder = QFileInfo(path).absolutePath();
}

void Form1::loadPageFile(const QString &path)
{
    if (refuseIrregularFile(path))
        return;
    // A move of the page's site that a crash interrupted is finished or undone first, and said.
    const QStringList recovered = recoverInterruptedSiteWrites(QFileInfo(path).absolutePath());
    belongToFile(path);
    // Apply waits while the page is built: the panel is filled from the page once it is whole.
    cmdApply->setEnabled(false);
    const std::optional<PageFileProblem> problem = LoadPage(path);
    cmdApply->setEnabled(true);
    if (problem) {
        showStatus(describePageFileProblem(*problem, QFileInfo(path).fileName()));
        m_pageFileReadInPart = QFileInfo(path).isFile();
    }
    if (!recovered.isEmpty())
        showStatus(recovered.join(QStringLiteral("; ")) +
                   (problem ? QStringLiteral("; ") + statusText() : QString()));
    selectCanvas();
    // The keys of the editor (Ctrl+A, the arrows, Delete) act on the page just opened.
    if (!BrowserMode)
        WorkSpace->setFocus(Qt::OtherFocusReason);
    refreshWindowTitle();
}

void Form1::enterEditorModeForOpen()
{
    if (!BrowserMode)
        return;
    BrowserMode = false;
    m_menus.mnuInternet->setChecked(false);
    m_menus.mnuWorkspace->setChecked(true);
    UnlockElements();
    Picture1->show();
    Picture2->show();
    m_strip->pctInternet->hide();
    Form_Resize();
    updateBrowserCommands();
    // The title names the page as the editor does, also when the Open dialog is cancelled.
    refreshWindowTitle();
}

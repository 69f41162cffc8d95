#include "app/page_files.h"

#include "app/canvas.h"
#include "app/common_dialog.h"
#include "app/page_window.h"
#include "document/page_document.h"
#include "document/unsaved_changes.h"
#include "site/site_write.h"

#include <QFileInfo>
#include <QStandardPaths>

void PageFiles::mnuNew_Click()
{
    // Unsaved work is offered for saving; a page without unsaved changes is in its file or was
    // never changed, so nothing is lost and nothing is asked.
    if (!askToSaveChanges())
        return;
    m_host.endNavigation();
    // New in browser mode enters editor mode in full, as Open does.
    m_host.enterEditorModeForOpen();
    m_host.startNewPage();
    m_host.refreshWindowTitle();
}

void PageFiles::mnuOpen_Click()
{
    if (!askToSaveChanges())
        return;
    m_host.endNavigation();
    // Open ends in editor mode whatever the dialog's outcome.
    m_host.enterEditorModeForOpen();
    const QString startFolder =
        m_lastPageFolder.isEmpty()
            ? QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation)
            : m_lastPageFolder;
    const std::optional<QString> path = m_window.commonDialog().showOpen(&m_window, startFolder);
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
    m_host.ClearPage();
    loadPageFile(*path);
}

void PageFiles::openPageFile(const QString &path)
{
    m_host.endNavigation();
    m_host.enterEditorModeForOpen();
    if (refuseIrregularFile(path))
        return;
    m_host.ClearPage();
    loadPageFile(path);
}

bool PageFiles::refuseIrregularFile(const QString &path)
{
    // A pipe, a device or a folder has no page to give, and Save must never replace it; the page
    // on the canvas stays.
    const QFileInfo info(path);
    if (!info.exists() || info.isFile())
        return false;
    m_window.showStatus(tr("%1 is not a regular file").arg(info.fileName()));
    m_host.refreshWindowTitle();
    return true;
}

void PageFiles::belongToFile(const QString &path)
{
    m_window.document().setAddress(path);
    setPageFilePath(path);
    m_lastPageFolder = QFileInfo(path).absolutePath();
}

void PageFiles::loadPageFile(const QString &path)
{
    if (refuseIrregularFile(path))
        return;
    // A move of the page's site that a crash interrupted is finished or undone first, and said.
    const QStringList recovered = recoverInterruptedSiteWrites(QFileInfo(path).absolutePath());
    belongToFile(path);
    // Apply waits while the page is built: the panel is filled from the page once it is whole.
    m_host.holdApply(true);
    const std::optional<PageFileProblem> problem = LoadPage(path);
    m_host.holdApply(false);
    if (problem) {
        m_window.showStatus(describePageFileProblem(*problem, QFileInfo(path).fileName()));
        m_pageFileReadInPart = QFileInfo(path).isFile();
    }
    if (!recovered.isEmpty())
        m_window.showStatus(recovered.join(QStringLiteral("; ")) +
                            (problem ? QStringLiteral("; ") + m_window.statusText() : QString()));
    m_window.selectCanvas();
    // The keys of the editor (Ctrl+A, the arrows, Delete) act on the page just opened.
    if (!m_window.browserMode())
        m_window.canvas()->setFocus(Qt::OtherFocusReason);
    m_host.refreshWindowTitle();
}

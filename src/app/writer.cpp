#include "app/page_files.h"

#include "app/common_dialog.h"
#include "app/element_blocks.h"
#include "app/page_pictures.h"
#include "app/page_window.h"
#include "app/save_target.h"
#include "browser/address.h"
#include "document/page_document.h"
#include "editor/moved_references.h"
#include "page/page_text.h"
#include "page/page_writer.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>
#include <QSet>
#include <QStandardPaths>
#include <QUndoStack>
#include <QUrl>

namespace {

// Writes the whole file or nothing: the old file is replaced only once the new one is complete.
// The file is unbuffered so that a short write (a full disk, a size limit) shows in the count that
// write() returns; buffered, the lost rest would only be dropped when the file is closed.
std::optional<QString> writePageFile(const QString &path, const QByteArray &bytes)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return file.errorString();
    const qint64 written = file.write(bytes);
    if (written != bytes.size()) {
        const QString reason = written < 0
                                   ? file.errorString()
                                   : PageFiles::tr("Only %1 of %2 bytes could be written; the disk "
                                                   "may be full.")
                                         .arg(written)
                                         .arg(bytes.size());
        file.cancelWriting();
        return reason;
    }
    if (!file.commit())
        return file.errorString();
    return std::nullopt;
}

} // namespace

QString PageFiles::suggestedSavePath() const
{
    if (!m_window.pageFilePath().isEmpty())
        return m_window.pageFilePath();
    // A new page that took its folder from a page pasted from is offered that folder.
    const QString base = m_host.referenceBase();
    const std::optional<QUrl> url = base.isEmpty() ? std::nullopt : urlOfAddress(base);
    const QString folder =
        url && url->isLocalFile()
            ? QFileInfo(url->toLocalFile()).absolutePath()
            : QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    return folder + QStringLiteral("/Untitled.qvif");
}

QString PageFiles::pageText() const
{
    return writePage(m_window.document().page());
}

void PageFiles::mnuSave_Click()
{
    savePage();
}

void PageFiles::mnuSaveAs_Click()
{
    savePageAs();
}

bool PageFiles::savePage()
{
    if (!savesInPlace(m_window.pageFilePath(), m_window.pageAddress()))
        return savePageAs();
    return savePageTo(m_window.pageFilePath());
}

bool PageFiles::savePageAs()
{
    // The debug view shows what Save wrote, or would have written had the dialog not been
    // cancelled.
    m_host.showSavedText(pageText());
    const std::optional<QString> path =
        m_window.commonDialog().showSave(&m_window, suggestedSavePath());
    if (!path || path->isEmpty())
        return false;
    return savePageTo(*path);
}

bool PageFiles::savePageTo(const QString &path)
{
    m_host.showSavedText(pageText());
    // Another program's change to the page's own file, or what could not be read of it, is
    // replaced only when the user says so.
    if (!mayOverwrite(path))
        return false;
    if (needsReplaceQuestion(path, m_window.pageFilePath()) &&
        !m_window.commonDialog().askReplace(
            &m_window, QStringLiteral("Quorvane"),
            tr("%1 already exists.\nDo you want to replace it?").arg(QFileInfo(path).fileName())))
        return false;
    // What the page's relative references lead from: its folder, a web page's address, or none
    // for a new page.
    const QString baseBefore = m_host.referenceBase();
    // A page taken from the web takes its pictures along to its new folder, written with it, so
    // that the references to them stay relative.
    PicturesBeside pictures;
    if (kindOfAddress(baseBefore) == AddressKind::Network)
        pictures = picturesToSaveBeside(path, m_host.picturesShown());
    QSet<QString> arriving;
    for (const FileChange &picture : std::as_const(pictures.files))
        arriving.insert(picture.path);
    // Saved into another folder, the page goes on naming the files it named.
    const ReferenceRewrite rewrite = referencesMovedTo(baseBefore, path, arriving);
    Page page = m_window.document().page();
    const int rewritten = rewrite ? rewriteReferences(page, rewrite) : 0;
    const QString text = writePage(page);
    m_host.showSavedText(text);
    const QByteArray bytes = encodePageText(text);
    if (const std::optional<QString> failure =
            pictures.files.isEmpty() ? writePageFile(path, bytes)
                                     : savePageWithPictures(path, bytes, pictures.files)) {
        m_window.commonDialog().showError(&m_window, QStringLiteral("Quorvane"),
                                          tr("The page could not be saved to \"%1\".\n\n%2")
                                              .arg(QDir::toNativeSeparators(path), *failure));
        return false;
    }
    if (rewrite)
        m_host.followRewrittenReferences(rewrite);
    const QString folderBefore = resolveReference(QStringLiteral("."), baseBefore);
    belongToFile(path);
    // Relative pictures that found nothing where the page was (a new page has no folder) are
    // looked for again from the page's new folder.
    if (resolveReference(QStringLiteral("."), m_host.referenceBase()) != folderBefore)
        m_host.askForPicturesAgain();
    m_window.undoStack().setClean();
    m_host.refreshWindowTitle();
    if (!pictures.notSaved.isEmpty())
        m_window.showStatus(tr("Could not save these pictures beside the page: %1")
                                .arg(pictures.notSaved.join(QStringLiteral(", "))));
    else if (rewritten > 0)
        m_window.showStatus(
            rewritten == 1
                ? tr("Saved to %1; 1 link or picture was rewritten to name the same file "
                     "from its folder")
                      .arg(QDir::toNativeSeparators(path))
                : tr("Saved to %1; %2 links and pictures were rewritten to name the same "
                     "files from its folder")
                      .arg(QDir::toNativeSeparators(path))
                      .arg(rewritten));
    return true;
}

#include "app/canvas.h"
#include "app/common_dialog.h"
#include "app/debug_view.h"
#include "app/element_blocks.h"
#include "app/main_window.h"
#include "app/missing_pictures.h"
#include "app/page_pictures.h"
#include "app/save_target.h"
#include "browser/address.h"
#include "browser/picture_queue.h"
#include "editor/moved_references.h"
#include "editor/window_references.h"
#include "page/page_text.h"
#include "page/page_writer.h"

#include <QDir>
#include <QFileInfo>
#include <QListWidget>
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
                                   : Form1::tr("Only %1 of %2 bytes could be written; the disk "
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

// Asks for the relative pictures that show nothing, unless they are asked for already.
void askForPicturesAgain(const Form1 &window, PictureQueue &queue)
{
    for (const PictureRequest &request : relativePicturesNotShown(window)) {
        bool waiting = false;
        for (qsizetype row = 0; row < queue.size() && !waiting; ++row)
            waiting = queue.at(row).reference == request.reference &&
                      queue.at(row).target == request.target;
        if (!waiting)
            queue.append(request.reference, request.target,
                         window.editedPageAddress(request.reference));
    }
}

} // namespace

QString Form1::suggestedSavePath() const
{
    if (!pageFilePath().isEmpty())
        return pageFilePath();
    // A new page that took its folder from a page pasted from is offered that folder.
    const QString base = referenceBase();
    const std::optional<QUrl> url = base.isEmpty() ? std::nullopt : urlOfAddress(base);
    const QString folder =
        url && url->isLocalFile()
            ? QFileInfo(url->toLocalFile()).absolutePath()
            : QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    return folder + QStringLiteral("/Untitled.qvif");
}

Page Form1::pageSnapshot() const
{
    return m_document->page();
}

QString Form1::pageText() const
{
    return writePage(pageSnapshot());
}

void Form1::mnuSave_Click()
{
    savePage();
}

void Form1::mnuSaveAs_Click()
{
    savePageAs();
}

bool Form1::savePage()
{
    if (!savesInPlace(pageFilePath(), pageAddress()))
        return savePageAs();
    return savePageTo(pageFilePath());
}

bool Form1::savePageAs()
{
    // The debug view shows what Save wrote, or would have written had the dialog not been
    // cancelled.
    RTB->setSavedText(pageText());
    const std::optional<QString> path = Common->showSave(this, suggestedSavePath());
    if (!path || path->isEmpty())
        return false;
    return savePageTo(*path);
}

bool Form1::savePageTo(const QString &path)
{
    RTB->setSavedText(pageText());
    // Another program's change to the page's own file, or what could not be read of it, is
    // replaced only when the user says so.
    if (!mayOverwrite(path))
        return false;
    if (needsReplaceQuestion(path, pageFilePath()) &&
        !Common->askReplace(
            this, QStringLiteral("Quorvane"),
            tr("%1 already exists.\nDo you want to replace it?").arg(QFileInfo(path).fileName())))
        return false;
    // What the page's relative references lead from: its folder, a web page's address, or none
    // for a new page.
    const QString baseBefore = referenceBase();
    // A page taken from the web takes its pictures along to its new folder, written with it, so
    // that the references to them stay relative.
    PicturesBeside pictures;
    if (kindOfAddress(baseBefore) == AddressKind::Network)
        pictures = picturesToSaveBeside(path, shownPictures(*this));
    QSet<QString> arriving;
    for (const FileChange &picture : std::as_const(pictures.files))
        arriving.insert(picture.path);
    // Saved into another folder, the page goes on naming the files it named.
    const ReferenceRewrite rewrite = referencesMovedTo(baseBefore, path, arriving);
    Page page = pageSnapshot();
    const int rewritten = rewrite ? rewriteReferences(page, rewrite) : 0;
    const QString text = writePage(page);
    RTB->setSavedText(text);
    const QByteArray bytes = encodePageText(text);
    if (const std::optional<QString> failure =
            pictures.files.isEmpty() ? writePageFile(path, bytes)
                                     : savePageWithPictures(path, bytes, pictures.files)) {
        Common->showError(this, QStringLiteral("Quorvane"),
                          tr("The page could not be saved to \"%1\".\n\n%2")
                              .arg(QDir::toNativeSeparators(path), *failure));
        return false;
    }
    if (rewrite)
        rewriteWindowReferences(*this, rewrite);
    const QString folderBefore = resolveReference(QStringLiteral("."), baseBefore);
    belongToFile(path);
    // Relative pictures that found nothing where the page was (a new page has no folder) are
    // looked for again from the page's new folder.
    if (resolveReference(QStringLiteral("."), referenceBase()) != folderBefore)
        askForPicturesAgain(*this, *m_pictureQueue);
    undoStack().setClean();
    refreshWindowTitle();
    if (!pictures.notSaved.isEmpty())
        showStatus(tr("Could not save these pictures beside the page: %1")
                       .arg(pictures.notSaved.join(QStringLiteral(", "))));
    else if (rewritten > 0)
        showStatus(rewritten == 1
                       ? tr("Saved to %1; 1 link or picture was rewritten to name the same file "
                            "from its folder")
                             .arg(QDir::toNativeSeparators(path))
                       : tr("Saved to %1; %2 links and pictures were rewritten to name the same "
                            "files from its folder")
                             .arg(QDir::toNativeSeparators(path))
                             .arg(rewritten));
    return true;
}

#include "app/canvas.h"
#include "app/common_dialog.h"
#include "app/debug_view.h"
#include "app/main_window.h"
#include "page/element_blocks.h"
#include "page/page_writer.h"

#include <QDir>
#include <QListWidget>
#include <QSaveFile>
#include <QStandardPaths>
#include <QUndoStack>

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

} // namespace

QString Form1::suggestedSavePath() const
{
    if (!m_pageFilePath.isEmpty())
        return m_pageFilePath;
    return QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation) +
           QStringLiteral("/Untitled.qvif");
}

Page Form1::pageSnapshot() const
{
    Page page;
    page.title = PageTitle;
    page.colour = WorkSpace->backColour();
    page.background = WorkSpace->tag();
    page.buttonCount = ButtonCount;
    page.labelCount = LabelCount;
    page.pictureCount = PictureCount;
    for (int i = 1; i <= SlotCount; ++i) {
        // Whether the window itself is on screen does not matter, only the element's own state.
        page.button(i) = describeButton(*button(i));
        page.button(i).shown = !button(i)->isHidden();
        page.label(i) = describeLabel(*label(i));
        page.label(i).shown = !label(i)->isHidden();
        const QListWidgetItem *source = lstPictureUrls->item(i);
        page.picture(i) = describePicture(*picture(i), source ? source->text() : QString());
        page.picture(i).shown = !picture(i)->isHidden();
    }
    return page;
}

QString Form1::pageText() const
{
    return writePage(pageSnapshot());
}

void Form1::mnuSave_Click()
{
    savePage();
}

bool Form1::savePage()
{
    const QString text = pageText();
    RTB->setSavedText(text);

    const std::optional<QString> path = Common->showSave(this, suggestedSavePath());
    if (!path || path->isEmpty())
        return false;
    if (const std::optional<QString> failure = writePageFile(*path, encodePageText(text))) {
        Common->showError(this, QStringLiteral("Quorvane"),
                          tr("The page could not be saved to \"%1\".\n\n%2")
                              .arg(QDir::toNativeSeparators(*path), *failure));
        return false;
    }
    belongToFile(*path);
    undoStack().setClean();
    refreshWindowTitle();
    return true;
}

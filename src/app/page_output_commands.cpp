/*
 * Builds the two File-menu actions that draw the page off the window, and carries them out. Each
 * command takes a snapshot of the canvas as it stands, unsaved edits and arrived pictures
 * included, makes a PageDrawing of it, and hands that to writePageOutput or printPage. Any failure
 * is shown both in an error dialog and in the status bar.
 */
#include "app/page_output_commands.h"

#include "app/canvas.h"
#include "app/common_dialog.h"
#include "app/elements.h"
#include "app/page_drawing.h"
#include "app/page_output.h"
#include "app/page_window.h"
#include "document/page_document.h"

#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QPrinter>
#include <QStandardPaths>

namespace {

// The page on the window's canvas as it stands, edits and all: its elements in the order they
// lie in there, and the pictures that have arrived.
PageContent pageContentOf(const PageWindow &window)
{
    PageContent content;
    content.page = window.document().page();
    content.background = window.canvas()->picture();
    for (int slot = 1; slot <= Page::SlotCount; ++slot)
        content.pictures.at(std::size_t(slot - 1)) = window.picture(slot)->image();
    for (QObject *child : window.canvas()->children()) {
        // Only elements with an index above zero are stacked, in the order the canvas holds its
        // children.
        if (auto *element = dynamic_cast<PageElement *>(child); element && element->index() > 0)
            content.stacking.append({element->kind(), element->index()});
    }
    // At 100 %, whatever the window's zoom.
    content.blankSize = window.canvas()->size() / window.canvas()->zoom();
    return content;
}

} // namespace

// Parented to the window, so it and its two actions go when the window does.
PageOutputCommands::PageOutputCommands(PageWindow &window)
    : QObject(&window), m_window(window),
      m_exportPicture(new QAction(tr("Export Page as Picture..."), this)),
      m_print(new QAction(tr("Print..."), this))
{
    setObjectName(QStringLiteral("pageOutput"));
    m_exportPicture->setObjectName(QStringLiteral("mnuExportPicture"));
    m_exportPicture->setStatusTip(
        tr("Save the page as a PNG picture of its full size, or as a PDF or SVG document"));
    connect(m_exportPicture, &QAction::triggered, this, &PageOutputCommands::exportPicture);
    m_print->setObjectName(QStringLiteral("mnuPrint"));
    m_print->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_P));
    m_print->setStatusTip(tr("Print the page, scaled to fit the sheet"));
    connect(m_print, &QAction::triggered, this, &PageOutputCommands::print);
}

void PageOutputCommands::exportPicture()
{
    const QString page = m_window.pageFilePath();
    // A page at /pages/notes.v2.page suggests /pages/notes.v2.png, because completeBaseName drops
    // only the last suffix; a page with no file suggests Page.png in the user's pictures folder.
    const QString suggested =
        page.isEmpty() ? QStandardPaths::writableLocation(QStandardPaths::PicturesLocation) +
                             QStringLiteral("/Page.png")
                       : QFileInfo(page).absolutePath() + QLatin1Char('/') +
                             QFileInfo(page).completeBaseName() + QStringLiteral(".png");
    std::optional<QString> path = m_window.commonDialog().showSavePicture(&m_window, suggested);
    // A cancelled dialog gives nothing back, and an empty name is treated the same way: nothing is
    // written.
    if (!path || path->isEmpty())
        return;
    // A bare name such as shot becomes shot.png, so it is written as a PNG picture.
    if (QFileInfo(*path).suffix().isEmpty())
        *path += QStringLiteral(".png");
    const auto failed = [this, &path](const QString &reason) {
        const QString message =
            tr("Could not save %1: %2").arg(QDir::toNativeSeparators(*path), reason);
        m_window.commonDialog().showError(&m_window, tr("Export Page as Picture"), message);
        m_window.showStatus(message);
    };
    const std::optional<PageOutputFormat> format = pageOutputFormatOf(*path);
    // A suffix that pageOutputFormatOf does not know ends the export, and the message lists the
    // suffixes it accepts.
    if (!format)
        return failed(tr("name it %1").arg(pageOutputSuffixes()));
    const PageDrawing drawing(pageContentOf(m_window));
    if (const std::optional<QString> failure =
            writePageOutput(drawing, m_window.document().page().title, *path, *format))
        return failed(*failure);
    m_window.showStatus(tr("Saved the page, %1 x %2 pixels, to %3")
                            .arg(drawing.size().width())
                            .arg(drawing.size().height())
                            .arg(QDir::toNativeSeparators(*path)));
}

void PageOutputCommands::print()
{
    QPrinter printer(QPrinter::HighResolution);
    printer.setDocName(
        m_window.document().page().title.isEmpty() ? tr("Page") : m_window.document().page().title);
    printer.setCreator(QStringLiteral("Quorvane"));
    if (!m_window.commonDialog().askPrint(&m_window, printer))
        return;
    // printPage gives the scale it printed at, or nothing when printing failed.
    const std::optional<double> fit = printPage(PageDrawing(pageContentOf(m_window)), printer);
    if (!fit) {
        const QString message = tr("Could not print the page");
        m_window.commonDialog().showError(&m_window, tr("Print"), message);
        m_window.showStatus(message);
        return;
    }
    // A scale below 1 means the page was shrunk to fit: 0.634 is reported as 63 %.
    m_window.showStatus(*fit < 1.0 ? tr("Printed the page at %1 %").arg(qRound(*fit * 100))
                                   : tr("Printed the page"));
}

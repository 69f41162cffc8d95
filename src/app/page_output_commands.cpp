#include "app/page_output_commands.h"

#include "app/canvas.h"
#include "app/common_dialog.h"
#include "app/main_window.h"
#include "app/page_picture.h"

#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QImageWriter>
#include <QPainter>
#include <QPrinter>
#include <QSaveFile>
#include <QStandardPaths>

namespace {

// The picture's pixels are screen pixels, 96 to the inch, on paper as on the screen.
constexpr double ScreenPixelsPerInch = 96;

} // namespace

PageOutputCommands::PageOutputCommands(Form1 &window)
    : QObject(&window), m_window(window),
      m_exportPicture(new QAction(tr("Export Page as Picture..."), this)),
      m_print(new QAction(tr("Print..."), this))
{
    m_exportPicture->setObjectName(QStringLiteral("mnuExportPicture"));
    m_exportPicture->setStatusTip(tr("Save the page as a PNG picture of its full size"));
    connect(m_exportPicture, &QAction::triggered, this, &PageOutputCommands::exportPicture);
    m_print->setObjectName(QStringLiteral("mnuPrint"));
    m_print->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_P));
    m_print->setStatusTip(tr("Print the page, scaled to fit the sheet"));
    connect(m_print, &QAction::triggered, this, &PageOutputCommands::print);
}

void PageOutputCommands::exportPicture()
{
    const QString page = m_window.pageFilePath();
    const QString suggested =
        page.isEmpty() ? QStandardPaths::writableLocation(QStandardPaths::PicturesLocation) +
                             QStringLiteral("/Page.png")
                       : QFileInfo(page).absolutePath() + QLatin1Char('/') +
                             QFileInfo(page).completeBaseName() + QStringLiteral(".png");
    std::optional<QString> path = m_window.commonDialog().showSavePicture(&m_window, suggested);
    if (!path || path->isEmpty())
        return;
    if (QFileInfo(*path).suffix().isEmpty())
        *path += QStringLiteral(".png");
    const QImage picture = pagePicture(*m_window.canvas());
    QSaveFile file(*path);
    QImageWriter writer(&file, "png");
    if (picture.isNull() || !file.open(QIODevice::WriteOnly) || !writer.write(picture) ||
        !file.commit()) {
        const QString reason = picture.isNull() ? tr("the page is too large to draw")
                               : file.error() != QFileDevice::NoError ? file.errorString()
                                                                      : writer.errorString();
        const QString message =
            tr("Could not save %1: %2").arg(QDir::toNativeSeparators(*path), reason);
        m_window.commonDialog().showError(&m_window, tr("Export Page as Picture"), message);
        m_window.showStatus(message);
        return;
    }
    m_window.showStatus(tr("Saved the page as a picture of %1 x %2 pixels to %3")
                            .arg(picture.width())
                            .arg(picture.height())
                            .arg(QDir::toNativeSeparators(*path)));
}

void PageOutputCommands::print()
{
    QPrinter printer(QPrinter::HighResolution);
    printer.setDocName(m_window.PageTitle.isEmpty() ? tr("Page") : m_window.PageTitle);
    if (!m_window.commonDialog().askPrint(&m_window, printer))
        return;
    const QImage picture = pagePicture(*m_window.canvas());
    QPainter painter;
    if (picture.isNull() || !painter.begin(&printer)) {
        const QString message = tr("Could not print the page");
        m_window.commonDialog().showError(&m_window, tr("Print"), message);
        m_window.showStatus(message);
        return;
    }
    // At its size on the screen, or smaller to fit the sheet; never larger.
    const QRectF sheet = printer.pageLayout().paintRectPixels(printer.resolution());
    const double toPrinter = printer.resolution() / ScreenPixelsPerInch;
    const double fit = std::min({1.0, sheet.width() / (picture.width() * toPrinter),
                                 sheet.height() / (picture.height() * toPrinter)});
    const QSizeF size = QSizeF(picture.size()) * toPrinter * fit;
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(QRectF(QPointF(0, 0), size), picture);
    painter.end();
    m_window.showStatus(fit < 1.0 ? tr("Printed the page at %1 %").arg(qRound(fit * 100))
                                  : tr("Printed the page"));
}

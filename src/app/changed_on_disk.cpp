/*
 * Watches the open page file, and when another program changes or removes it, shows a bar offering
 * to reload the page or keep it. createChangedOnDiskBar makes the watch and the bar.
 * setPageFilePath then watches each new path and hides any bar left from the old one. mayOverwrite
 * is where Save asks before replacing a file that was changed on disk or was read only in part.
 * pageFileRemoved tells whether the watched file is gone.
 */
#include "app/page_files.h"

#include "app/common_dialog.h"
#include "app/page_window.h"
#include "document/file_watch.h"
#include "document/page_document.h"
#include "document/unsaved_changes.h"

#include <QFileInfo>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

QFrame *PageFiles::createChangedOnDiskBar(QWidget *form)
{
    // The watch is created only here, so before this call setPageFilePath stores the path without
    // watching it.
    m_fileWatch = new FileWatch(this);
    connect(m_fileWatch, &FileWatch::changed, this, &PageFiles::pageFileChangedOnDisk);

    fileChangedBar = new QFrame(form);
    fileChangedBar->setObjectName(QStringLiteral("fileChangedBar"));
    fileChangedBar->setFrameShape(QFrame::StyledPanel);
    fileChangedBar->setAutoFillBackground(true);
    fileChangedBar->setBackgroundRole(QPalette::ToolTipBase);
    auto *row = new QHBoxLayout(fileChangedBar);
    row->setContentsMargins(8, 4, 8, 4);
    lblFileChanged = new QLabel(fileChangedBar);
    lblFileChanged->setObjectName(QStringLiteral("lblFileChanged"));
    lblFileChanged->setTextFormat(Qt::PlainText);
    lblFileChanged->setForegroundRole(QPalette::ToolTipText);
    row->addWidget(lblFileChanged, 1);
    cmdReloadChanged = new QPushButton(tr("Reload"), fileChangedBar);
    cmdReloadChanged->setObjectName(QStringLiteral("cmdReloadChanged"));
    connect(cmdReloadChanged, &QPushButton::clicked, this, &PageFiles::reloadChangedPage);
    row->addWidget(cmdReloadChanged);
    auto *dismiss = new QPushButton(tr("Keep This Page"), fileChangedBar);
    dismiss->setObjectName(QStringLiteral("cmdKeepChanged"));
    // Keep This Page only hides the bar and leaves the watch as it is.
    connect(dismiss, &QPushButton::clicked, fileChangedBar, &QWidget::hide);
    row->addWidget(dismiss);
    fileChangedBar->hide();
    return fileChangedBar;
}

void PageFiles::setPageFilePath(const QString &path)
{
    m_window.document().setFilePath(path);
    // Every new path starts out as read whole.
    m_pageFileReadInPart = false;
    if (!m_fileWatch)
        return;
    m_fileWatch->watch(path);
    // Hides a bar that was about the previous file.
    fileChangedBar->hide();
}

// With changes of its own the page is not offered to be reloaded: Save asks before it overwrites
// the other program's work instead.
void PageFiles::pageFileChangedOnDisk()
{
    // A page whose file went away is kept only by the window: it counts as unsaved from now on.
    m_host.refreshWindowTitle();
    // The title is refreshed before this check, so even a page with unsaved changes shows in its
    // title that its file changed.
    if (m_unsavedChanges->exist())
        return;
    const QFileInfo file(m_window.pageFilePath());
    lblFileChanged->setText(file.exists()
                                ? tr("%1 was changed by another program.").arg(file.fileName())
                                : tr("%1 was removed by another program.").arg(file.fileName()));
    // Reloading a file that is gone would empty the page.
    cmdReloadChanged->setVisible(file.exists());
    fileChangedBar->show();
}

void PageFiles::reloadChangedPage()
{
    const QString path = m_window.pageFilePath();
    // Cancelled, the question leaves the bar and its Reload where they were.
    if (path.isEmpty() || !askToSaveChanges())
        return;
    fileChangedBar->hide();
    openPageFile(path);
}

bool PageFiles::mayOverwrite(const QString &path)
{
    // Saving under another path, or over a file that was removed, overwrites no one's work, so
    // there is no question.
    if (path != m_window.pageFilePath() || pageFileRemoved())
        return true;
    // A file read only in part is asked about first, whether or not it changed on disk.
    if (m_pageFileReadInPart)
        return m_window.commonDialog().askOverwrite(
            &m_window, QStringLiteral("Quorvane"),
            tr("%1 was not read whole as a page: saving replaces what "
               "could not be read with what is shown. Overwrite it?")
                .arg(QFileInfo(path).fileName()));
    if (!m_fileWatch->changedOnDisk())
        return true;
    return m_window.commonDialog().askOverwrite(
        &m_window, QStringLiteral("Quorvane"),
        tr("%1 was changed by another program. Overwrite it?").arg(QFileInfo(path).fileName()));
}

bool PageFiles::pageFileRemoved() const
{
    const QString path = m_window.pageFilePath();
    // A file counts as removed only when the watch exists, has seen a change, the path is not
    // empty and nothing exists at the path any more.
    return m_fileWatch && m_fileWatch->changedOnDisk() && !path.isEmpty() &&
           !QFileInfo::exists(path);
}

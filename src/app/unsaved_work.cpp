#include "app/page_files.h"

#include "app/common_dialog.h"
#include "app/page_window.h"
#include "document/page_document.h"
#include "document/recovery_copy.h"
#include "document/unsaved_changes.h"
#include "page/page_reader.h"
#include "page/page_text.h"
#include "page/page_writer.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLocale>
#include <QStandardPaths>
#include <QUndoStack>

namespace {

QString displayName(const QString &filePath)
{
    return filePath.isEmpty() ? PageFiles::tr("Untitled") : QFileInfo(filePath).fileName();
}

} // namespace

QString PageFiles::recoveryDirectory()
{
    const QString data = QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation);
    return data.isEmpty() ? QString() : data + QStringLiteral("/recovery");
}

PageFiles::PageFiles(PageWindow &window, PageFilesHost &host)
    : QObject(&window), m_window(window), m_host(host),
      m_recoveryCopy(std::make_unique<RecoveryCopy>(recoveryDirectory()))
{
    QUndoStack &undoStack = window.undoStack();
    m_unsavedChanges = new UnsavedChanges(
        undoStack, *m_recoveryCopy,
        [this] {
            return RecoveryContents{pageText(), m_window.pageFilePath(),
                                    QDateTime::currentDateTime()};
        },
        this);
    // The work stays in the window; the user learns that it has no safety net.
    connect(m_unsavedChanges, &UnsavedChanges::copyFailed, this, [this](const QString &reason) {
        m_window.showStatus(tr("Unsaved changes cannot be kept for recovery: %1").arg(reason));
    });
    const auto refreshTitle = [this] { m_host.refreshWindowTitle(); };
    connect(&undoStack, &QUndoStack::indexChanged, this, refreshTitle);
    connect(&undoStack, &QUndoStack::cleanChanged, this, refreshTitle);
    // Ending without a question (a termination signal) keeps the changes for the next start.
    connect(qApp, &QCoreApplication::aboutToQuit, m_unsavedChanges,
            &UnsavedChanges::keepForRecovery);
}

PageFiles::~PageFiles() = default;

bool PageFiles::hasUnsavedChanges() const
{
    return m_unsavedChanges->exist() || pageFileRemoved();
}

void PageFiles::forgetUnsavedChanges()
{
    m_unsavedChanges->forget();
}

bool PageFiles::askToSaveChanges()
{
    if (!hasUnsavedChanges())
        return true;
    const QString question = tr("Save changes to %1?").arg(displayName(m_window.pageFilePath()));
    switch (
        m_window.commonDialog().askSaveChanges(&m_window, QStringLiteral("Quorvane"), question)) {
    case CommonDialog::SaveChangesAnswer::Save:
        // A cancelled or failed save keeps the page, and the command does not go on.
        return savePage();
    case CommonDialog::SaveChangesAnswer::Discard:
        m_unsavedChanges->discard();
        return true;
    case CommonDialog::SaveChangesAnswer::Cancel:
        break;
    }
    return false;
}

bool PageFiles::offerRecovery()
{
    QStringList setAside;
    std::vector<OrphanedCopy> copies = OrphanedCopy::findIn(recoveryDirectory(), &setAside);
    // Said once the page the user chooses is on the canvas, which clearing it would hide.
    const auto tellSetAside = [&] {
        const QString folder = QDir::toNativeSeparators(recoveryDirectory());
        if (setAside.size() == 1)
            m_window.showStatus(
                tr("A recovery copy that could not be read was set aside in %1").arg(folder));
        else if (setAside.size() > 1)
            m_window.showStatus(tr("%1 recovery copies that could not be read were set aside in %2")
                                    .arg(setAside.size())
                                    .arg(folder));
    };
    for (OrphanedCopy &copy : copies) {
        const RecoveryContents &contents = copy.contents();
        const QString question =
            tr("Recover unsaved changes to %1 from %2?")
                .arg(displayName(contents.filePath),
                     QLocale().toString(contents.written, QLocale::ShortFormat));
        if (!m_window.commonDialog().askRecover(&m_window, QStringLiteral("Quorvane"), question)) {
            copy.remove();
            continue;
        }
        copy.setAside();
        m_host.endNavigation();
        m_host.enterEditorModeForOpen();
        m_host.ClearPage();
        const PageText text = PageText::fromText(contents.pageText);
        m_window.document().setAddress(contents.filePath);
        setPageFilePath(contents.filePath);
        // Apply waits while the page is built, as it does for Open.
        m_host.holdApply(true);
        m_host.showPageReading(readPage(text));
        m_host.holdApply(false);
        m_window.selectCanvas();
        // This run keeps its own copy of the changes before the old one goes.
        m_unsavedChanges->markRecovered();
        copy.remove();
        m_host.refreshWindowTitle();
        tellSetAside();
        return true;
    }
    tellSetAside();
    return false;
}

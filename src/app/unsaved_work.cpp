#include "app/common_dialog.h"
#include "app/loader.h"
#include "app/main_window.h"
#include "app/window_title.h"
#include "document/recovery_copy.h"
#include "document/unsaved_changes.h"
#include "page/page_reader.h"
#include "page/page_text.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLocale>
#include <QPushButton>
#include <QStandardPaths>
#include <QUndoStack>

namespace {

QString displayName(const QString &filePath)
{
    return filePath.isEmpty() ? Form1::tr("Untitled") : QFileInfo(filePath).fileName();
}

} // namespace

QString Form1::recoveryDirectory()
{
    const QString data = QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation);
    return data.isEmpty() ? QString() : data + QStringLiteral("/recovery");
}

void Form1::createUnsavedChanges()
{
    m_undoStack = new QUndoStack(this);
    m_recoveryCopy = std::make_unique<RecoveryCopy>(recoveryDirectory());
    m_unsavedChanges = new UnsavedChanges(
        *m_undoStack, *m_recoveryCopy,
        [this] {
            return RecoveryContents{pageText(), pageFilePath(), QDateTime::currentDateTime()};
        },
        this);
    // The work stays in the window; the user learns that it has no safety net.
    connect(m_unsavedChanges, &UnsavedChanges::copyFailed, this, [this](const QString &reason) {
        showStatus(tr("Unsaved changes cannot be kept for recovery: %1").arg(reason));
    });
    connect(m_undoStack, &QUndoStack::indexChanged, this, &Form1::refreshWindowTitle);
    connect(m_undoStack, &QUndoStack::cleanChanged, this, &Form1::refreshWindowTitle);
    // Ending without a question (a termination signal) keeps the changes for the next start.
    connect(qApp, &QCoreApplication::aboutToQuit, m_unsavedChanges,
            &UnsavedChanges::keepForRecovery);
}

bool Form1::hasUnsavedChanges() const
{
    return m_unsavedChanges->exist();
}

bool Form1::askToSaveChanges()
{
    if (!hasUnsavedChanges())
        return true;
    const QString question = tr("Save changes to %1?").arg(displayName(pageFilePath()));
    switch (Common->askSaveChanges(this, QStringLiteral("Quorvane"), question)) {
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

bool Form1::offerRecovery()
{
    QStringList setAside;
    std::vector<OrphanedCopy> copies = OrphanedCopy::findIn(recoveryDirectory(), &setAside);
    // Said once the page the user chooses is on the canvas, which clearing it would hide.
    const auto tellSetAside = [&] {
        const QString folder = QDir::toNativeSeparators(recoveryDirectory());
        if (setAside.size() == 1)
            showStatus(
                tr("A recovery copy that could not be read was set aside in %1").arg(folder));
        else if (setAside.size() > 1)
            showStatus(tr("%1 recovery copies that could not be read were set aside in %2")
                           .arg(setAside.size())
                           .arg(folder));
    };
    for (OrphanedCopy &copy : copies) {
        const RecoveryContents &contents = copy.contents();
        const QString question =
            tr("Recover unsaved changes to %1 from %2?")
                .arg(displayName(contents.filePath),
                     QLocale().toString(contents.written, QLocale::ShortFormat));
        if (!Common->askRecover(this, QStringLiteral("Quorvane"), question)) {
            copy.remove();
            continue;
        }
        copy.setAside();
        m_navigation->endNavigation();
        enterEditorModeForOpen();
        ClearPage();
        const PageText text = PageText::fromText(contents.pageText);
        setPageAddress(contents.filePath);
        setPageFilePath(contents.filePath);
        // Apply waits while the page is built, as it does for Open.
        cmdApply->setEnabled(false);
        showPageReading(*this, readPage(text));
        cmdApply->setEnabled(true);
        selectCanvas();
        // This run keeps its own copy of the changes before the old one goes.
        m_unsavedChanges->markRecovered();
        copy.remove();
        refreshWindowTitle();
        tellSetAside();
        return true;
    }
    tellSetAside();
    return false;
}

void Form1::refreshWindowTitle()
{
    setWindowTitle(windowTitleFor(
        {BrowserMode, m_pageShown, pageFilePath(), m_document->page().title, pageAddress()}));
    setWindowModified(hasUnsavedChanges());
    emit pageStateChanged();
}

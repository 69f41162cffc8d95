/*
 * Backs CommonDialog with Qt's file, colour, input, print and message dialogs, and adds the two
 * filter-string helpers. Each method builds a modal dialog on the stack, runs exec, and turns a
 * cancel into nullopt or false. The file dialogs share runFileDialog, and their starting folders
 * go through existingFolder. Most methods hold a KeyboardReturn across exec, so the parent's
 * window gets the keyboard back when the dialog closes.
 */
#include "app/common_dialog.h"

#include "app/list_question_dialog.h"
#include "document/system_colours.h"
#include "site/publish_site_dialog.h"
#include "site/site_choice_dialog.h"

#include <QColorDialog>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QImageReader>
#include <QInputDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QStringList>

QString qtFileFilter(const QString &filter)
{
    // The text is read as alternating display and pattern parts: "Pages|*.qvif;*.qv" gives "Pages
    // (*.qvif *.qv)". A final part left without a partner is dropped, and an empty filter gives an
    // empty string.
    const QStringList parts = filter.split(QLatin1Char('|'));
    QStringList entries;
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        const QString display = parts.at(i);
        const QString patterns =
            QString(parts.at(i + 1)).replace(QLatin1Char(';'), QLatin1Char(' '));
        // A display text that already holds its patterns in brackets is kept as it stands, so the
        // patterns are not shown twice.
        if (display.contains(QLatin1Char('(')))
            entries << display;
        else
            entries << QStringLiteral("%1 (%2)").arg(display, patterns);
    }
    return entries.join(QLatin1String(";;"));
}

QString pictureFileFilter()
{
    QStringList patterns;
    // Each format the reader reports becomes a pattern, so "png" becomes "*.png".
    for (const QByteArray &format : QImageReader::supportedImageFormats())
        patterns << QStringLiteral("*.") + QString::fromLatin1(format);
    return QObject::tr("Pictures (%1)").arg(patterns.join(QLatin1Char(' ')));
}

namespace {

// A folder that is not there (no documents folder on this desktop) gives way to the home folder.
QString existingFolder(const QString &folder)
{
    // An empty folder also falls back to the home folder.
    return !folder.isEmpty() && QFileInfo(folder).isDir() ? folder : QDir::homePath();
}

// Gives the keyboard back to the window when a dialog closes. A window manager would; without one
// (a bare X server) the window's shortcuts would otherwise wait for a click.
class KeyboardReturn
{
public:
    // The top-level window is kept rather than the parent itself, since activation works on
    // windows. With no parent there is nothing to give the keyboard back to.
    explicit KeyboardReturn(QWidget *parent) : m_window(parent ? parent->window() : nullptr) {}
    ~KeyboardReturn()
    {
        // The QPointer is null if the window was destroyed while the dialog was open, and then
        // nothing is activated.
        if (m_window)
            m_window->activateWindow();
    }
    KeyboardReturn(const KeyboardReturn &) = delete;
    KeyboardReturn &operator=(const KeyboardReturn &) = delete;

private:
    // A QPointer rather than a raw pointer, so a window that closes during the dialog is not
    // touched afterwards.
    QPointer<QWidget> m_window;
};

std::optional<QString> runFileDialog(QFileDialog &dialog)
{
    const KeyboardReturn keyboard(dialog.parentWidget());
    // A rejected dialog, or an accepted one with nothing selected, both count as a cancel. Only
    // the first selected file is returned.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    return dialog.selectedFiles().constFirst();
}

// Qt's folder dialog turns a typed name down when no folder has it; this one takes it, for a
// folder that what writes there makes, as the command line's --export-site makes OUT.
class NewFolderDialog : public QFileDialog
{
public:
    using QFileDialog::QFileDialog;

protected:
    void accept() override
    {
        const QStringList chosen = selectedFiles();
        // A name that does not exist skips QFileDialog::accept, which would refuse it.
        // QDialog::accept closes the dialog as Accepted with the typed path still selected.
        if (!chosen.isEmpty() && !QFileInfo::exists(chosen.constFirst())) {
            QDialog::accept();
            return;
        }
        // Existing paths, and an empty selection, get Qt's usual checks.
        QFileDialog::accept();
    }
};

} // namespace

std::optional<QString> DesktopDialogs::showOpen(QWidget *parent, const QString &startFolder)
{
    QFileDialog dialog(parent, QObject::tr("Open Page"), existingFolder(startFolder),
                       qtFileFilter(filter()));
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    return runFileDialog(dialog);
}

std::optional<QString> DesktopDialogs::showSave(QWidget *parent, const QString &suggestedPath)
{
    // The suggestion is split: its folder starts the dialog and its file name fills the name
    // field.
    const QFileInfo suggested(suggestedPath);
    QFileDialog dialog(parent, QObject::tr("Save Page"), existingFolder(suggested.absolutePath()),
                       qtFileFilter(filter()));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    // The suffix is added only when the typed name has none.
    dialog.setDefaultSuffix(QStringLiteral("qvif"));
    // The window asks before replacing a file, and not about the page's own.
    dialog.setOption(QFileDialog::DontConfirmOverwrite);
    // Only the name is selected; the folder comes from the constructor above, so a missing folder
    // has already fallen back to home.
    dialog.selectFile(suggested.fileName());
    return runFileDialog(dialog);
}

std::optional<QString> DesktopDialogs::showOpenPicture(QWidget *parent, const QString &startFolder)
{
    QFileDialog dialog(parent, QObject::tr("Choose Picture"), existingFolder(startFolder),
                       pictureFileFilter());
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    return runFileDialog(dialog);
}

std::optional<quint32> DesktopDialogs::showColor(QWidget *parent, quint32 initial)
{
    const KeyboardReturn keyboard(parent);
    const QColor chosen = QColorDialog::getColor(displayColour(initial), parent);
    // QColorDialog returns an invalid colour on cancel.
    if (!chosen.isValid())
        return std::nullopt;
    // The chosen colour is converted back to the quint32 form the caller passed in.
    return colourValueOf(chosen);
}

bool DesktopDialogs::askYesNo(QWidget *parent, const QString &title, const QString &question)
{
    QMessageBox box(QMessageBox::NoIcon, title, question, QMessageBox::Yes | QMessageBox::No,
                    parent);
    const KeyboardReturn keyboard(parent);
    return box.exec() == QMessageBox::Yes;
}

bool DesktopDialogs::askYesNoAboutList(QWidget *parent, const QString &title,
                                       const QString &question, const QStringList &items)
{
    ListQuestionDialog dialog(parent, title, question, items);
    const KeyboardReturn keyboard(parent);
    return dialog.exec() == QDialog::Accepted;
}

bool DesktopDialogs::askReplace(QWidget *parent, const QString &title, const QString &question)
{
    QMessageBox box(QMessageBox::Warning, title, question, QMessageBox::Yes | QMessageBox::No,
                    parent);
    // No is made the default so that Enter does not replace a file.
    box.setDefaultButton(QMessageBox::No);
    const KeyboardReturn keyboard(parent);
    return box.exec() == QMessageBox::Yes;
}

CommonDialog::SaveChangesAnswer
DesktopDialogs::askSaveChanges(QWidget *parent, const QString &title, const QString &question)
{
    QMessageBox box(QMessageBox::Warning, title, question,
                    QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel, parent);
    box.setDefaultButton(QMessageBox::Save);
    const KeyboardReturn keyboard(parent);
    // Any result other than Save or Discard, such as closing the box, counts as Cancel.
    switch (box.exec()) {
    case QMessageBox::Save:
        return SaveChangesAnswer::Save;
    case QMessageBox::Discard:
        return SaveChangesAnswer::Discard;
    default:
        return SaveChangesAnswer::Cancel;
    }
}

bool DesktopDialogs::askRecover(QWidget *parent, const QString &title, const QString &question)
{
    QMessageBox box(QMessageBox::Question, title, question, QMessageBox::NoButton, parent);
    QPushButton *recover = box.addButton(QObject::tr("Recover"), QMessageBox::AcceptRole);
    box.addButton(QMessageBox::Discard);
    box.setDefaultButton(recover);
    // A stray Escape loses nothing: it takes the default.
    box.setEscapeButton(recover);
    const KeyboardReturn keyboard(parent);
    box.exec();
    // The answer is read from the button clicked, not from the exec result. Discard gives false,
    // and Escape gives true because it maps to Recover.
    return box.clickedButton() == recover;
}

bool DesktopDialogs::askOverwrite(QWidget *parent, const QString &title, const QString &question)
{
    QMessageBox box(QMessageBox::Warning, title, question, QMessageBox::NoButton, parent);
    QPushButton *overwrite = box.addButton(QObject::tr("Overwrite"), QMessageBox::DestructiveRole);
    QPushButton *cancel = box.addButton(QMessageBox::Cancel);
    // Only a deliberate choice replaces the other program's work.
    box.setDefaultButton(cancel);
    box.setEscapeButton(cancel);
    const KeyboardReturn keyboard(parent);
    box.exec();
    // Cancel, Escape and closing the box all give false.
    return box.clickedButton() == overwrite;
}

std::optional<CommonDialog::SiteChoice> DesktopDialogs::askSaveSite(QWidget *parent,
                                                                    const QString &suggestedFolder)
{
    // The choice of folder and depth is left to SiteChoiceDialog.
    return SiteChoiceDialog::ask(parent, suggestedFolder);
}

std::optional<int> DesktopDialogs::askGridSize(QWidget *parent, int current)
{
    bool chosen = false;
    // The spinner is limited to 2–500 in steps of 1. When the dialog is cancelled, chosen stays
    // false and the size is ignored.
    const int size =
        QInputDialog::getInt(parent, QObject::tr("Grid Size"),
                             QObject::tr("Grid spacing in pixels:"), current, 2, 500, 1, &chosen);
    return chosen ? std::optional<int>(size) : std::nullopt;
}

std::optional<QString> DesktopDialogs::askText(QWidget *parent, const QString &title,
                                               const QString &label, const QString &initial)
{
    bool accepted = false;
    const QString text =
        QInputDialog::getText(parent, title, label, QLineEdit::Normal, initial, &accepted);
    // An accepted empty line is returned as an empty string, unlike a cancel, which gives nullopt.
    if (!accepted)
        return std::nullopt;
    return text;
}

std::optional<QString> DesktopDialogs::showFolder(QWidget *parent, const QString &title,
                                                  const QString &startFolder)
{
    QFileDialog dialog(parent, title, existingFolder(startFolder));
    dialog.setFileMode(QFileDialog::Directory);
    // Only folders can be chosen, and only folders are shown.
    dialog.setOption(QFileDialog::ShowDirsOnly);
    return runFileDialog(dialog);
}

std::optional<QString> DesktopDialogs::showOutputFolder(QWidget *parent, const QString &title,
                                                        const QString &startFolder)
{
    // NewFolderDialog is used so that a typed folder that does not exist yet is accepted.
    NewFolderDialog dialog(parent, title, existingFolder(startFolder));
    dialog.setFileMode(QFileDialog::Directory);
    dialog.setOption(QFileDialog::ShowDirsOnly);
    return runFileDialog(dialog);
}

std::optional<QString> DesktopDialogs::showSavePicture(QWidget *parent,
                                                       const QString &suggestedPath)
{
    const QFileInfo suggested(suggestedPath);
    // A filter for each kind of file the page is drawn into, with the suffix that asks for it.
    const QList<std::pair<QString, QString>> kinds{
        {QObject::tr("PNG pictures (*.png)"), QStringLiteral("png")},
        {QObject::tr("PDF documents (*.pdf)"), QStringLiteral("pdf")},
        {QObject::tr("SVG pictures (*.svg)"), QStringLiteral("svg")}};
    QStringList filters;
    for (const auto &kind : kinds)
        filters << kind.first;
    QFileDialog dialog(parent, QObject::tr("Export Page as Picture"),
                       existingFolder(suggested.absolutePath()));
    dialog.setNameFilters(filters);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    // PNG, the first filter, is the default when a name has no suffix.
    dialog.setDefaultSuffix(QStringLiteral("png"));
    dialog.selectFile(suggested.fileName());
    // The kind of file is chosen by the name's suffix: choosing a filter changes the suffix.
    QObject::connect(&dialog, &QFileDialog::filterSelected, &dialog,
                     [&dialog, kinds](const QString &filter) {
                         for (const auto &kind : kinds) {
                             if (kind.first != filter)
                                 continue;
                             // Changing the default suffix covers names typed later that have no
                             // suffix.
                             dialog.setDefaultSuffix(kind.second);
                             const QStringList chosen = dialog.selectedFiles();
                             // The selected file's suffix is replaced: "page.png" becomes
                             // "page.pdf" when the PDF filter is chosen, and completeBaseName
                             // keeps "my.page" from "my.page.png". A selected folder is left as it
                             // is.
                             if (!chosen.isEmpty() && !QFileInfo(chosen.first()).isDir())
                                 dialog.selectFile(QFileInfo(chosen.first()).completeBaseName() +
                                                   QLatin1Char('.') + kind.second);
                         }
                     });
    return runFileDialog(dialog);
}

std::optional<QString> DesktopDialogs::showSaveMap(QWidget *parent, const QString &suggestedPath)
{
    const QFileInfo suggested(suggestedPath);
    QFileDialog dialog(parent, QObject::tr("Export Site Map"),
                       existingFolder(suggested.absolutePath()),
                       QObject::tr("SVG pictures (*.svg)"));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    // A name typed without a suffix gets ".svg".
    dialog.setDefaultSuffix(QStringLiteral("svg"));
    dialog.selectFile(suggested.fileName());
    return runFileDialog(dialog);
}

bool DesktopDialogs::askPrint(QWidget *parent, QPrinter &printer)
{
    const KeyboardReturn keyboard(parent);
    // The print dialog writes the settings the user chooses into printer, which the caller then
    // prints with. A cancel gives false.
    QPrintDialog dialog(&printer, parent);
    return dialog.exec() == QDialog::Accepted;
}

void DesktopDialogs::showError(QWidget *parent, const QString &title, const QString &message)
{
    const KeyboardReturn keyboard(parent);
    // The message box only reports the error; there is no answer to return.
    QMessageBox::warning(parent, title, message);
}

std::optional<CommonDialog::PublishChoice> DesktopDialogs::askPublish(QWidget *parent,
                                                                      const PublishChoice &initial)
{
    PublishSiteDialog dialog(parent, initial);
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    // The choice is read only after the dialog is accepted.
    return dialog.choice();
}

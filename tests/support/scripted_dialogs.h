/*
 * Stands in for the window's dialogs and answers them from queues that a test fills beforehand.
 * Each override takes the front of its own queue, and an empty queue gives the cancelling answer:
 * nullopt, false, SaveChangesAnswer::Cancel, or no print. The yes/no, save-changes, recover,
 * overwrite and text questions all append their text to the single questions list, so a test sees
 * them in the order they were asked. The file and colour dialogs instead count their calls and
 * keep their latest starting value. scriptDialogs moves the object into the window and returns a
 * raw pointer, through which the test fills the queues after the window owns them.
 */
#pragma once

#include "app/common_dialog.h"

#include <QPrinter>
#include <QQueue>
#include <QStringList>

// Dialogs answered ahead of time by a test. An answer that was not queued counts as a cancel,
// and every question asked is recorded, as is where each file dialog started.
class ScriptedDialogs : public CommonDialog
{
public:
    // Answers are taken front first. A queued nullopt acts as a cancel even while later answers
    // remain in the queue.
    QQueue<std::optional<QString>> openAnswers;
    QQueue<std::optional<QString>> saveAnswers;
    QQueue<std::optional<QString>> pictureAnswers;
    QQueue<std::optional<quint32>> colourAnswers;
    QQueue<bool> yesNoAnswers;
    QQueue<SaveChangesAnswer> saveChangesAnswers;
    QQueue<bool> recoverAnswers;
    QQueue<bool> overwriteAnswers;
    // Holds the question of each confirmation and the label of each askText call, in call order;
    // showError appends to errors instead.
    QStringList questions;
    QStringList errors;
    // The counts rise even when the queue is empty, so a test can tell a dialog that was shown and
    // cancelled from one that was never shown.
    int openCount = 0;
    int saveCount = 0;
    int pictureCount = 0;
    int colourCount = 0;
    QString lastOpenFolder;
    QString lastSuggestedSave;
    QString lastPictureFolder;
    // Unset until the colour dialog is first shown; after that it holds the initial colour of the
    // latest call.
    std::optional<quint32> lastColourStart;

    std::optional<QString> showOpen(QWidget *, const QString &startFolder) override
    {
        ++openCount;
        lastOpenFolder = startFolder;
        // The nullopt branch never dequeues, so an empty queue stays empty and later calls also
        // cancel.
        return openAnswers.isEmpty() ? std::nullopt : openAnswers.dequeue();
    }
    std::optional<QString> showSave(QWidget *, const QString &suggestedPath) override
    {
        ++saveCount;
        lastSuggestedSave = suggestedPath;
        return saveAnswers.isEmpty() ? std::nullopt : saveAnswers.dequeue();
    }
    std::optional<QString> showOpenPicture(QWidget *, const QString &startFolder) override
    {
        ++pictureCount;
        lastPictureFolder = startFolder;
        return pictureAnswers.isEmpty() ? std::nullopt : pictureAnswers.dequeue();
    }
    std::optional<quint32> showColor(QWidget *, quint32 initial) override
    {
        ++colourCount;
        lastColourStart = initial;
        return colourAnswers.isEmpty() ? std::nullopt : colourAnswers.dequeue();
    }
    bool askYesNo(QWidget *, const QString &, const QString &question) override
    {
        questions << question;
        // An empty queue returns false without dequeuing; a queued false is consumed and also
        // returns false.
        return !yesNoAnswers.isEmpty() && yesNoAnswers.dequeue();
    }
    SaveChangesAnswer askSaveChanges(QWidget *, const QString &, const QString &question) override
    {
        questions << question;
        // An unscripted save-changes prompt answers Cancel, not No, so the test must queue Yes or
        // No for the prompt to go past cancelling.
        return saveChangesAnswers.isEmpty() ? SaveChangesAnswer::Cancel
                                            : saveChangesAnswers.dequeue();
    }
    bool askRecover(QWidget *, const QString &, const QString &question) override
    {
        questions << question;
        return !recoverAnswers.isEmpty() && recoverAnswers.dequeue();
    }
    bool askOverwrite(QWidget *, const QString &, const QString &question) override
    {
        questions << question;
        return !overwriteAnswers.isEmpty() && overwriteAnswers.dequeue();
    }
    void showError(QWidget *, const QString &, const QString &message) override
    {
        errors << message;
    }
    // Unlike the file dialogs, the site, grid-size, save-picture and save-map dialogs keep no call
    // count: a test sees them only through what they return and, for the site and save-picture
    // dialogs, the last suggestion.
    QQueue<std::optional<SiteChoice>> siteAnswers;
    QString lastSuggestedSite;
    std::optional<SiteChoice> askSaveSite(QWidget *, const QString &suggestedFolder) override
    {
        lastSuggestedSite = suggestedFolder;
        return siteAnswers.isEmpty() ? std::nullopt : siteAnswers.dequeue();
    }
    QQueue<std::optional<int>> gridSizeAnswers;
    std::optional<int> askGridSize(QWidget *, int) override
    {
        // The initial grid size is ignored; only the queued answer matters.
        return gridSizeAnswers.isEmpty() ? std::nullopt : gridSizeAnswers.dequeue();
    }
    QQueue<std::optional<QString>> textAnswers;
    // The text each question offered.
    QStringList textSuggestions;
    std::optional<QString> askText(QWidget *, const QString &, const QString &label,
                                   const QString &suggested) override
    {
        questions << label;
        // textSuggestions grows only on askText calls, so its index counts text questions and does
        // not line up with positions in questions.
        textSuggestions << suggested;
        return textAnswers.isEmpty() ? std::nullopt : textAnswers.dequeue();
    }
    QQueue<std::optional<QString>> savePictureAnswers;
    QString lastSuggestedPicture;
    std::optional<QString> showSavePicture(QWidget *, const QString &suggestedPath) override
    {
        lastSuggestedPicture = suggestedPath;
        return savePictureAnswers.isEmpty() ? std::nullopt : savePictureAnswers.dequeue();
    }
    QQueue<std::optional<QString>> saveMapAnswers;
    std::optional<QString> showSaveMap(QWidget *, const QString &) override
    {
        return saveMapAnswers.isEmpty() ? std::nullopt : saveMapAnswers.dequeue();
    }
    // The PDF file each print goes to; a print with none queued is cancelled.
    QQueue<QString> printAnswers;
    // Without a queued path the print is refused before the printer is touched.
    bool askPrint(QWidget *, QPrinter &printer) override
    {
        if (printAnswers.isEmpty())
            return false;
        // A queued path switches the printer to PDF output into that file, so a print writes a
        // file the test can open instead of reaching a printer.
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(printAnswers.dequeue());
        return true;
    }
    QQueue<std::optional<PublishChoice>> publishAnswers;
    QList<PublishChoice> publishStarts;
    std::optional<PublishChoice> askPublish(QWidget *, const PublishChoice &initial) override
    {
        // The starting choice is recorded before the answer is taken, so publishStarts has one
        // entry per call even when the call is cancelled.
        publishStarts << initial;
        return publishAnswers.isEmpty() ? std::nullopt : publishAnswers.dequeue();
    }
    QQueue<std::optional<QString>> folderAnswers;
    QStringList folderTitles;
    QStringList folderStarts;
    std::optional<QString> showFolder(QWidget *, const QString &title,
                                      const QString &startFolder) override
    {
        // The title and start folder are recorded on every call, so folderTitles and folderStarts
        // stay in step with each other.
        folderTitles << title;
        folderStarts << startFolder;
        return folderAnswers.isEmpty() ? std::nullopt : folderAnswers.dequeue();
    }
};

// Installs scripted dialogs in a window and keeps a pointer to them for the test.
template <typename Window> ScriptedDialogs *scriptDialogs(Window &window)
{
    auto dialogs = std::make_unique<ScriptedDialogs>();
    // The raw pointer must be taken before the move, because dialogs is empty afterwards.
    ScriptedDialogs *raw = dialogs.get();
    window.setCommonDialog(std::move(dialogs));
    return raw;
}

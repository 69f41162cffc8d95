/*
 * Underlines unknown words in three line-edit fields and offers "Add to Site Words" on the
 * spelling problems in Check Site's list. The first time a field asks about non-blank text, the
 * dictionary starts loading in the background, and unknownWords gives nothing until it is there.
 * When loading finishes, the watcher's handler stores the dictionary and refreshes every
 * underline. The speller joins that dictionary with the current site's site-words.txt and is
 * rebuilt whenever the site, or the file's time or size, changes. Adding a word writes it to that
 * file, removes every problem the new list accepts for that site, and drops the speller.
 */
#include "site/window_spelling.h"

#include "app/common_dialog.h"
#include "app/main_window.h"
#include "editor/spelling_underline.h"
#include "site/background_reading.h"
#include "site/check_site_command.h"
#include "site/site_panel.h"
#include "site/site_words_file.h"

#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QListWidget>

WindowSpelling::WindowSpelling(Form1 &window)
    : QObject(&window), m_window(window),
      m_addToSiteWords(new QAction(tr("Add to Site Words"), this))
{
    setObjectName(QStringLiteral("spelling"));
    m_addToSiteWords->setObjectName(QStringLiteral("mnuAddToSiteWords"));
    m_addToSiteWords->setStatusTip(
        tr("Take the word of this spelling problem as one of the site's own, in site-words.txt"));
    // Starts disabled; followCurrentProblem enables it only while the current problem is a
    // misspelt word.
    m_addToSiteWords->setEnabled(false);
    connect(m_addToSiteWords, &QAction::triggered, this, &WindowSpelling::addToSiteWords);

    QListWidget *problems = window.checkSite->problemList();
    // ActionsContextMenu shows the widget's own actions as its context menu, so adding the action
    // is what puts it there.
    problems->setContextMenuPolicy(Qt::ActionsContextMenu);
    problems->addAction(m_addToSiteWords);
    connect(problems, &QListWidget::currentItemChanged, this,
            &WindowSpelling::followCurrentProblem);

    // Runs on the GUI thread when the background read ends; the speller is reset so the next
    // speller() call builds one with the new dictionary.
    connect(&m_loading, &QFutureWatcherBase::finished, this, [this] {
        m_dictionary = m_loading.result().dictionary;
        m_speller.reset();
        refreshUnderlines();
    });
    // The three fields are looked up by objectName in the window.
    for (const char *name : {"txtTitle", "txtcmdCaption", "txtlblCaption"})
        underline(window.findChild<QLineEdit *>(QLatin1String(name)));
}

void WindowSpelling::underline(QLineEdit *field)
{
    // Each underline asks this object for the unknown words of its text, so all fields share one
    // dictionary and one speller.
    m_underlines.append(
        new SpellingUnderline(field, [this](const QString &text) { return unknownWords(text); }));
}

void WindowSpelling::loadDictionary()
{
    // Starts the load at most once, however many fields ask while it is running.
    if (m_loadStarted)
        return;
    m_loadStarted = true;
    // The language is resolved here, on the calling thread, and captured by value for the
    // background task.
    readInBackground(m_loading, [language = SpellingDictionary::defaultLanguage()] {
        return SpellingDictionary::shared(language);
    });
}

void WindowSpelling::refreshUnderlines()
{
    for (SpellingUnderline *underline : std::as_const(m_underlines))
        underline->refresh();
}

QList<TextWord> WindowSpelling::unknownWords(const QString &text)
{
    if (!m_dictionary) {
        // Loading a dictionary takes a tenth of a second: it is not done before a field first
        // shows words, so that the program starts as fast without it, and then beside the
        // window, which underlines the fields once it is loaded.
        if (!text.trimmed().isEmpty())
            loadDictionary();
        return {};
    }
    return speller().unknownWords(text);
}

Speller &WindowSpelling::speller()
{
    const QString site = m_window.sitePanel->currentSite();
    const QFileInfo list(site.isEmpty() ? QString() : QDir(site).filePath(SiteWords::FileName));
    const bool listed = !site.isEmpty() && list.isFile();
    const QDateTime modified = listed ? list.lastModified() : QDateTime();
    const qint64 size = listed ? list.size() : -1;
    // The list's time and size are compared with those recorded when the speller was built, so a
    // change to site-words.txt made elsewhere is noticed on the next call; with no site or no file
    // they are an invalid QDateTime and -1.
    if (!m_speller || site != m_site || modified != m_listModified || size != m_listSize) {
        m_site = site;
        m_listModified = modified;
        m_listSize = size;
        // With no list file, the speller gets an empty SiteWords.
        m_speller.emplace(m_dictionary, listed ? readSiteWords(site).words : SiteWords());
    }
    return *m_speller;
}

void WindowSpelling::followCurrentProblem(QListWidgetItem *item)
{
    // A null item, as after the list is cleared, disables the action, as does an item whose
    // category and detail misspeltWord does not read as a misspelt word.
    m_addToSiteWords->setEnabled(item &&
                                 misspeltWord(item->data(CheckSiteCommand::CategoryRole).toString(),
                                              item->data(CheckSiteCommand::DetailRole).toString()));
}

void WindowSpelling::addToSiteWords()
{
    QListWidget *problems = m_window.checkSite->problemList();
    const QListWidgetItem *item = problems->currentItem();
    if (!item)
        return;
    const std::optional<QString> word =
        misspeltWord(item->data(CheckSiteCommand::CategoryRole).toString(),
                     item->data(CheckSiteCommand::DetailRole).toString());
    if (!word)
        return;
    const QString site = item->data(CheckSiteCommand::SiteRole).toString();
    // On failure the error is shown and the problem list is left as it was.
    if (const std::optional<QString> error = addSiteWord(site, *word)) {
        m_window.commonDialog().showError(&m_window, tr("Add to Site Words"), *error);
        return;
    }
    // Every problem of the word goes, wherever in the site, and those of its other forms that the
    // list now takes ("Quorvane's" once "Quorvane" is in it).
    const SiteWords words = readSiteWords(site).words;
    // Rows go from last to first so that removing one does not shift the rows still to be checked;
    // only problems of the same site are removed.
    for (int row = problems->count() - 1; row >= 0; --row) {
        const QListWidgetItem *other = problems->item(row);
        const std::optional<QString> otherWord =
            misspeltWord(other->data(CheckSiteCommand::CategoryRole).toString(),
                         other->data(CheckSiteCommand::DetailRole).toString());
        if (otherWord && other->data(CheckSiteCommand::SiteRole).toString() == site &&
            words.accepts(*otherWord))
            delete problems->takeItem(row);
    }
    // The current item may have just been removed, so the action's state is worked out again for
    // whatever item is current now.
    followCurrentProblem(problems->currentItem());
    m_window.showStatus(tr("\"%1\" added to the site's words in %2").arg(*word, site));
    // Dropping the speller makes speller() read the new list, even when the file's time and size
    // compare equal.
    m_speller.reset();
    refreshUnderlines();
}

#pragma once

#include "site/spelling_check.h"
#include "site/spelling_dictionary.h"

#include <QDateTime>
#include <QFutureWatcher>
#include <QObject>

#include <memory>
#include <optional>

class CheckSiteCommand;
class PageWindow;
class QAction;
class QLineEdit;
class QListWidgetItem;
class SitePanel;
class SpellingUnderline;

// Spelling in the window. The title and caption fields of the property panels underline the words
// that neither the dictionary of the default language nor the site's own words know, as the user
// types; and "Add to Site Words", on a spelling problem of Check Site's list, adds its word to the
// site's site-words.txt, and the problems of that word go. The dictionary is loaded beside the
// window once one of the fields first shows words. The site is the window's (SitePanel's
// currentSite), which Check Site checks too. The panels' fields are found by their objectNames.
class WindowSpelling : public QObject
{
    Q_OBJECT
public:
    WindowSpelling(PageWindow &window, CheckSiteCommand &checkSite, SitePanel &sitePanel);

    QAction *addToSiteWordsAction() const { return m_addToSiteWords; }
    // Adds the word of the current problem of Check Site's list to its site's words.
    void addToSiteWords();
    // The words of a text to underline: none until the dictionary is loaded.
    QList<TextWord> unknownWords(const QString &text);

private:
    void underline(QLineEdit *field);
    void loadDictionary();
    void refreshUnderlines();
    void followCurrentProblem(QListWidgetItem *item);
    // The speller for the site of the page on the canvas, made again when its words change.
    Speller &speller();

    PageWindow &m_window;
    CheckSiteCommand &m_checkSite;
    SitePanel &m_sitePanel;
    QAction *m_addToSiteWords;
    QList<SpellingUnderline *> m_underlines;
    QFutureWatcher<SpellingDictionary::Opening> m_loading;
    bool m_loadStarted = false;
    std::shared_ptr<const SpellingDictionary> m_dictionary;
    // The site whose words the speller holds, and its list as it was when read.
    QString m_site;
    QDateTime m_listModified;
    qint64 m_listSize = -1;
    std::optional<Speller> m_speller;
};

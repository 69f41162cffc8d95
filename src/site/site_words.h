#pragma once

#include <QSet>
#include <QString>
#include <QStringList>

#include <optional>

// The site's own word list: site-words.txt in the site's folder, one word a line, for names and
// terms that no dictionary holds. A spelling check takes them as they are written, and as a
// dictionary takes its words: "Quorvane" also as "QUORVANE" and "Quorvane's", "qvif" also as
// "Qvif" and "QVIF".
class SiteWords
{
public:
    static inline const QString FileName = QStringLiteral("site-words.txt");

    SiteWords() = default;
    explicit SiteWords(const QStringList &words);
    // The site's words; none when it has no list or the list cannot be read.
    static SiteWords read(const QString &siteFolder);

    bool accepts(const QString &word) const;
    bool isEmpty() const { return m_words.isEmpty(); }

private:
    QSet<QString> m_words;
    // The words in capitals, for a word written all in capitals.
    QSet<QString> m_capitals;
};

// Adds a word to the site's list, keeping every line the list has, and makes the list when the
// site has none. Returns why it could not, or nothing once the word is in the list.
std::optional<QString> addSiteWord(const QString &siteFolder, const QString &word);

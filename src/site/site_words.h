#pragma once

#include <QSet>
#include <QString>
#include <QStringList>

// The site's own word list: site-words.txt in the site's folder (site_words_file.h), for names and
// terms that no dictionary holds. A spelling check takes them as they are written, and as a
// dictionary takes its words: "Quorvane" also as "QUORVANE" and "Quorvane's", "qvif" also as
// "Qvif" and "QVIF".
class SiteWords
{
public:
    static inline const QString FileName = QStringLiteral("site-words.txt");

    SiteWords() = default;
    explicit SiteWords(const QStringList &words);

    bool accepts(const QString &word) const;
    bool isEmpty() const { return m_words.isEmpty(); }

private:
    QSet<QString> m_words;
    // The words in capitals, for a word written all in capitals.
    QSet<QString> m_capitals;
};

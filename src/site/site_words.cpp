#include "site/site_words.h"

namespace {

// A word as the list compares it: a typographic apostrophe as a plain one, and letters with
// their accents joined.
QString comparable(const QString &word)
{
    return QString(word)
        .replace(QChar(0x2019), QLatin1Char('\''))
        .normalized(QString::NormalizationForm_C);
}

} // namespace

SiteWords::SiteWords(const QStringList &words)
{
    for (const QString &word : words) {
        const QString written = comparable(word);
        m_words.insert(written);
        m_capitals.insert(written.toUpper());
    }
}

bool SiteWords::accepts(const QString &word) const
{
    if (word.isEmpty() || m_words.isEmpty())
        return false;
    const QString written = comparable(word);
    // A name's possessive: "Quorvane's" for "Quorvane".
    if (written.size() > 2 && written.endsWith(QLatin1String("'s"), Qt::CaseInsensitive) &&
        accepts(written.chopped(2)))
        return true;
    if (m_words.contains(written))
        return true;
    // Any word may be written all in capitals, and one that starts with a small letter may
    // start with a capital, at the start of a sentence or in a heading.
    const QString upper = written.toUpper();
    if (written == upper && written != written.toLower())
        return m_capitals.contains(written);
    if (written.front().isUpper()) {
        QString small = written;
        small[0] = small[0].toLower();
        return m_words.contains(small);
    }
    return false;
}

#include "site/site_words.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace {

// Far beyond any list of words a site keeps; a larger file is read no further.
constexpr qint64 LargestList = 16 * 1024 * 1024;

// A word as the list compares it: a typographic apostrophe as a plain one, and letters with
// their accents joined.
QString comparable(const QString &word)
{
    return QString(word)
        .replace(QChar(0x2019), QLatin1Char('\''))
        .normalized(QString::NormalizationForm_C);
}

QStringList wordsOf(const QByteArray &bytes)
{
    QString text = QString::fromUtf8(bytes);
    if (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);
    QStringList words;
    for (const QStringView line : QStringView(text).split(QLatin1Char('\n'))) {
        const QStringView word = line.trimmed();
        if (!word.isEmpty())
            words.append(word.toString());
    }
    return words;
}

// The list's bytes, none when there is no list, or nothing when it cannot be read.
std::optional<QByteArray> listBytes(const QString &path, QString *error)
{
    if (!QFileInfo::exists(path))
        return QByteArray();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        *error = QStringLiteral("cannot read %1: %2").arg(path, file.errorString());
        return std::nullopt;
    }
    if (file.size() > LargestList) {
        *error = QStringLiteral("%1 is too large to be a list of words").arg(path);
        return std::nullopt;
    }
    return file.readAll();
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

SiteWords SiteWords::read(const QString &siteFolder)
{
    QFile file(QDir(siteFolder).filePath(FileName));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return SiteWords(wordsOf(file.read(LargestList)));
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

std::optional<QString> addSiteWord(const QString &siteFolder, const QString &word)
{
    if (word.trimmed().isEmpty() || word.contains(QLatin1Char('\n')) ||
        word.contains(QLatin1Char('\r')))
        return QStringLiteral("\"%1\" is not one word").arg(word);
    const QString path = QDir(siteFolder).filePath(SiteWords::FileName);
    QString error;
    // The list is read again at the moment it is replaced, so that a change made to it meanwhile,
    // by the user or another program, is kept rather than overwritten.
    for (int attempt = 0; attempt < 3; ++attempt) {
        const std::optional<QByteArray> before = listBytes(path, &error);
        if (!before)
            return error;
        const QStringList words = wordsOf(*before);
        if (words.contains(word.trimmed()))
            return std::nullopt;
        const QByteArray newline = before->contains("\r\n") ? "\r\n" : "\n";
        QByteArray after = *before;
        if (!after.isEmpty() && !after.endsWith('\n'))
            after += newline;
        after += word.trimmed().toUtf8() + newline;

        QSaveFile file(path);
        if (!file.open(QIODevice::WriteOnly))
            return QStringLiteral("cannot write %1: %2").arg(path, file.errorString());
        if (file.write(after) != after.size()) {
            const QString reason = file.errorString();
            file.cancelWriting();
            return QStringLiteral("cannot write %1: %2").arg(path, reason);
        }
        const std::optional<QByteArray> now = listBytes(path, &error);
        if (now != before) {
            file.cancelWriting();
            continue;
        }
        if (!file.commit())
            return QStringLiteral("cannot write %1: %2").arg(path, file.errorString());
        return std::nullopt;
    }
    return QStringLiteral("%1 kept changing while the word was added to it").arg(path);
}

/*
 * Reads and extends a site's word list. readList is the one reader, with its size limit, following
 * symbolic links; siteWordsText turns the bytes into words, finding the encoding from a byte order
 * mark, the line end, whether the last line is ended, and which lines are not text; readSiteWords
 * builds the SiteWords and a warning from that. addSiteWord appends one word by rewriting the
 * whole file through QSaveFile, reading the list again before committing so that a change made
 * meanwhile is not lost.
 */
#include "site/site_words_file.h"

#include "page/regular_file.h"

#include <QDir>
#include <QSaveFile>
#include <QStringDecoder>
#include <QStringEncoder>

namespace {

QString listPath(const QString &siteFolder)
{
    return QDir(siteFolder).filePath(SiteWords::FileName);
}

// Utf8 falls through to the return after the switch, as any other value would.
QStringConverter::Encoding converterEncoding(SiteWordsText::Encoding encoding)
{
    switch (encoding) {
    case SiteWordsText::Encoding::Utf16LittleEndian:
        return QStringConverter::Utf16LE;
    case SiteWordsText::Encoding::Utf16BigEndian:
        return QStringConverter::Utf16BE;
    case SiteWordsText::Encoding::Utf8:
        break;
    }
    return QStringConverter::Utf8;
}

// Both UTF-16 byte orders are named alike in warnings.
QString encodingName(SiteWordsText::Encoding encoding)
{
    return encoding == SiteWordsText::Encoding::Utf8 ? QStringLiteral("UTF-8")
                                                     : QStringLiteral("UTF-16");
}

// The list as a whole, read or not: Missing when the site has none.
RegularFileReading readList(const QString &path)
{
    return readRegularFile(path, LargestSiteWordsList, SymbolicLinks::Follow);
}

// Why a list that was not read cannot be, in words to follow its name.
QString notRead(const RegularFileReading &reading)
{
    // With the 16 MiB limit this reads "too large to be a list of words (more than 16 MiB)"; any
    // status other than these two reports the reading's error.
    if (reading.status == RegularFileReading::Status::TooLarge)
        return QStringLiteral("too large to be a list of words (more than %1 MiB)")
            .arg(LargestSiteWordsList / (1024 * 1024));
    if (reading.status == RegularFileReading::Status::NotRegular)
        return QStringLiteral("not an ordinary file");
    return QStringLiteral("cannot be read (%1)").arg(reading.error);
}

} // namespace

SiteWordsText siteWordsText(const QByteArray &bytes)
{
    SiteWordsText list;
    QByteArrayView rest(bytes);
    // The UTF-8 mark is skipped but the encoding stays Utf8; no mark at all also means UTF-8.
    if (rest.startsWith("\xEF\xBB\xBF")) {
        rest = rest.sliced(3);
    } else if (rest.startsWith("\xFF\xFE")) {
        list.encoding = SiteWordsText::Encoding::Utf16LittleEndian;
        rest = rest.sliced(2);
    } else if (rest.startsWith("\xFE\xFF")) {
        list.encoding = SiteWordsText::Encoding::Utf16BigEndian;
        rest = rest.sliced(2);
    }
    // A sequence that is not of the encoding becomes U+FFFD, which marks its line.
    QStringDecoder decoder(converterEncoding(list.encoding), QStringConverter::Flag::Stateless);
    const QString text = decoder(rest);

    // Any CRLF in the list makes the line end CRLF; otherwise any lone CR makes it CR.
    if (text.contains(QLatin1String("\r\n")))
        list.lineEnd = "\r\n";
    else if (text.contains(QLatin1Char('\r')))
        list.lineEnd = "\r";
    // An empty list counts as ended, so a first word added to it is not preceded by a line end.
    list.ended =
        text.isEmpty() || text.endsWith(QLatin1Char('\n')) || text.endsWith(QLatin1Char('\r'));

    int lineNumber = 0;
    qsizetype start = 0;
    const qsizetype size = text.size();
    while (start < size) {
        qsizetype end = start;
        while (end < size && text[end] != QLatin1Char('\n') && text[end] != QLatin1Char('\r'))
            ++end;
        ++lineNumber;
        const QStringView line = QStringView(text).sliced(start, end - start);
        // A U+FFFD written in the file itself also marks its line as not text.
        if (line.contains(QChar::ReplacementCharacter) || line.contains(QChar::Null)) {
            // Post-increment: only the first such line records its number.
            if (list.linesNotText++ == 0)
                list.firstLineNotText = lineNumber;
        } else if (const QStringView word = line.trimmed(); !word.isEmpty()) {
            list.words.append(word.toString());
        }
        // CRLF ends one line.
        if (end + 1 < size && text[end] == QLatin1Char('\r') && text[end + 1] == QLatin1Char('\n'))
            ++end;
        start = end + 1;
    }
    return list;
}

SiteWordsReading readSiteWords(const QString &siteFolder)
{
    SiteWordsReading reading;
    const RegularFileReading file = readList(listPath(siteFolder));
    // A missing list gives empty words and no problem.
    if (file.status == RegularFileReading::Status::Missing)
        return reading;
    if (file.status != RegularFileReading::Status::Read) {
        reading.problem = notRead(file) + QStringLiteral(": none of its words are taken");
        return reading;
    }
    const SiteWordsText list = siteWordsText(file.bytes);
    reading.words = SiteWords(list.words);
    if (list.linesNotText == 1)
        reading.problem = QStringLiteral("line %1 is not %2 text: its words are not taken")
                              .arg(list.firstLineNotText)
                              .arg(encodingName(list.encoding));
    else if (list.linesNotText > 1)
        reading.problem =
            QStringLiteral("%1 lines are not %2 text, the first line %3: their words are not taken")
                .arg(list.linesNotText)
                .arg(encodingName(list.encoding))
                .arg(list.firstLineNotText);
    return reading;
}

std::optional<QString> addSiteWord(const QString &siteFolder, const QString &word)
{
    // A word with a line break in it would become more than one line of the list.
    if (word.trimmed().isEmpty() || word.contains(QLatin1Char('\n')) ||
        word.contains(QLatin1Char('\r')))
        return QStringLiteral("\"%1\" is not one word").arg(word);
    const QString path = listPath(siteFolder);
    // The list is read again at the moment it is replaced, so that a change made to it meanwhile,
    // by the user or another program, is kept rather than overwritten.
    for (int attempt = 0; attempt < 3; ++attempt) {
        const RegularFileReading before = readList(path);
        // A missing list goes on too, so that the word makes it.
        if (before.status != RegularFileReading::Status::Read &&
            before.status != RegularFileReading::Status::Missing)
            return QStringLiteral("%1 is %2").arg(path, notRead(before));
        const SiteWordsText list = siteWordsText(before.bytes);
        // Compared exactly as written, case included: a word already there needs no write and is
        // no error.
        if (list.words.contains(word.trimmed()))
            return std::nullopt;
        // For an unended CRLF list "alpha\r\nbeta", the text added is "\r\ngamma\r\n".
        QString added = word.trimmed() + QString::fromLatin1(list.lineEnd);
        if (!list.ended)
            added.prepend(QString::fromLatin1(list.lineEnd));
        QStringEncoder encoder(converterEncoding(list.encoding), QStringConverter::Flag::Stateless);
        // The new text is appended to the bytes as read, so every existing byte, a byte order mark
        // included, is kept.
        const QByteArray after = before.bytes + QByteArray(encoder(added));

        QSaveFile file(path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
            return QStringLiteral("cannot write %1: %2").arg(path, file.errorString());
        if (file.write(after) != after.size()) {
            const QString reason = file.errorString();
            file.cancelWriting();
            return QStringLiteral("cannot write %1: %2").arg(path, reason);
        }
        // Before committing, the list is read again: if it differs from what the word was added
        // to, the write is dropped and the next attempt starts from the new content.
        const RegularFileReading now = readList(path);
        if (now.status != before.status || now.bytes != before.bytes) {
            file.cancelWriting();
            continue;
        }
        // Commit replaces the list in one step.
        if (!file.commit())
            return QStringLiteral("cannot write %1: %2").arg(path, file.errorString());
        return std::nullopt;
    }
    // Reached only after three attempts each found the list changed.
    return QStringLiteral("%1 kept changing while the word was added to it").arg(path);
}

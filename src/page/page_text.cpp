#include "page/page_text.h"

#include "page/page_fields.h"

#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>

namespace {

// The characters of Windows-1252 bytes 0x80 to 0x9F. The five bytes the code page leaves unused
// keep their C1 control character, as Windows itself maps them; every other byte is Latin-1.
constexpr char16_t Windows1252High[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

QString decodeWindows1252(const QByteArray &bytes)
{
    QString text(bytes.size(), Qt::Uninitialized);
    QChar *out = text.data();
    for (char byte : bytes) {
        const auto code = static_cast<unsigned char>(byte);
        *out++ = (code >= 0x80 && code <= 0x9F) ? QChar(Windows1252High[code - 0x80])
                                                : QChar(char16_t(code));
    }
    return text;
}

// Calls `line` with a view of every line of the text, without its line end.
template <typename LineFunction> void forEachLine(QStringView text, LineFunction line)
{
    qsizetype start = 0;
    const qsizetype size = text.size();
    for (qsizetype at = 0; at < size; ++at) {
        const QChar c = text.at(at);
        if (c != QLatin1Char('\r') && c != QLatin1Char('\n'))
            continue;
        line(text.sliced(start, at - start));
        if (c == QLatin1Char('\r') && at + 1 < size && text.at(at + 1) == QLatin1Char('\n'))
            ++at;
        start = at + 1;
    }
    if (start < size)
        line(text.sliced(start));
}

} // namespace

PageText PageText::fromBytes(const QByteArray &bytes)
{
    return fromText(decode(bytes));
}

PageText PageText::fromText(const QString &text)
{
    PageText page;
    page.m_text = text;
    forEachLine(page.m_text, [&page](QStringView line) {
        page.m_lines << line;
        // No key holds "=", so the text before a line's first "=" is the one key it can answer.
        const qsizetype equals = line.indexOf(QLatin1Char('='));
        if (equals > 0)
            page.m_values.insert(line.first(equals), line.sliced(equals + 1));
    });
    return page;
}

QString PageText::decode(const QByteArray &bytes)
{
    // The mark says nothing about the rest: an editor may have put it before 8-bit text too.
    QByteArray content = bytes;
    if (content.startsWith("\xEF\xBB\xBF"))
        content.remove(0, 3);
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8.decode(content);
    if (!utf8.hasError())
        return text;
    return decodeWindows1252(content);
}

bool PageText::hasPageLines() const
{
    for (auto it = m_values.keyBegin(); it != m_values.keyEnd(); ++it) {
        if (isPageKey(*it))
            return true;
    }
    return false;
}

QStringList PageText::splitLines(QStringView text)
{
    QStringList lines;
    forEachLine(text, [&lines](QStringView line) { lines << line.toString(); });
    return lines;
}

std::optional<QString> PageText::find(QStringView key) const
{
    const auto found = m_values.constFind(key);
    if (found == m_values.constEnd())
        return std::nullopt;
    return found->toString();
}

std::optional<QStringView> PageText::view(QStringView key) const
{
    const auto found = m_values.constFind(key);
    if (found == m_values.constEnd())
        return std::nullopt;
    return *found;
}

QString PageText::match(QStringView pattern) const
{
    const QStringView prefix = pattern.endsWith(QLatin1Char('*')) ? pattern.chopped(1) : pattern;
    // The common case, a key and its "=", is answered from the table of keys.
    if (prefix.endsWith(QLatin1Char('=')) && prefix.indexOf(QLatin1Char('=')) == prefix.size() - 1)
        return value(prefix.chopped(1));
    QStringView result;
    for (QStringView line : m_lines) {
        if (line.startsWith(prefix))
            result = line.sliced(prefix.size());
    }
    return result.toString();
}

PageFileReading readPageFile(const QString &path)
{
    PageFileReading reading;
    if (path.isEmpty() || !QFileInfo(path).isFile()) {
        reading.status = PageFileReading::Status::Missing;
        return reading;
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        reading.status = PageFileReading::Status::Unreadable;
        reading.error = file.errorString();
        return reading;
    }
    // One more byte than the limit tells a file at the limit from a larger one.
    const QByteArray bytes = file.read(MaximumPageFileSize + 1);
    if (file.error() != QFileDevice::NoError) {
        reading.status = PageFileReading::Status::Unreadable;
        reading.error = file.errorString();
        return reading;
    }
    if (bytes.size() > MaximumPageFileSize) {
        reading.status = PageFileReading::Status::Unreadable;
        reading.error = QStringLiteral("The file is too large to be a page.");
        return reading;
    }
    reading.status = PageFileReading::Status::Read;
    reading.text = PageText::fromBytes(bytes);
    return reading;
}

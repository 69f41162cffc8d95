#include "page/page_text.h"

#include "page/page_fields.h"

#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>

#include <algorithm>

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

// The text in Windows-1252; nothing when a character of it has no byte there.
std::optional<QByteArray> encodeWindows1252(const QString &text)
{
    QByteArray bytes(text.size(), Qt::Uninitialized);
    char *out = bytes.data();
    for (const QChar c : text) {
        const char16_t code = c.unicode();
        if (code < 0x80 || (code >= 0xA0 && code <= 0xFF)) {
            *out++ = char(code);
            continue;
        }
        const auto high = std::find(std::cbegin(Windows1252High), std::cend(Windows1252High), code);
        if (high == std::cend(Windows1252High))
            return std::nullopt;
        *out++ = char(0x80 + (high - std::cbegin(Windows1252High)));
    }
    return bytes;
}

// Calls `line` with a view of every line of the text, without its line end.
template <typename LineFunction> void forEachLine(QStringView text, LineFunction line)
{
    const char16_t *const begin = text.utf16();
    const char16_t *const end = begin + text.size();
    const char16_t *start = begin;
    for (const char16_t *at = begin; at != end; ++at) {
        if (*at != u'\r' && *at != u'\n')
            continue;
        line(QStringView(start, at));
        if (*at == u'\r' && at + 1 != end && at[1] == u'\n')
            ++at;
        start = at + 1;
    }
    if (start != end)
        line(QStringView(start, end));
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
    // One pass finds each line and its first "=": no key holds "=", so the text before a line's
    // first "=" is the one key it can answer. The rest of a line is only looked at for its end.
    const char16_t *const begin = QStringView(page.m_text).utf16();
    const char16_t *const end = begin + page.m_text.size();
    const auto isLineEnd = [](char16_t c) { return c == u'\r' || c == u'\n'; };
    const char16_t *at = begin;
    while (at != end) {
        const char16_t *const start = at;
        while (at != end && *at != u'=' && !isLineEnd(*at))
            ++at;
        if (at != end && *at == u'=') {
            const char16_t *const equals = at;
            ++at;
            while (at != end && !isLineEnd(*at))
                ++at;
            if (equals != start)
                page.takeKeyLine(QStringView(start, equals), QStringView(equals + 1, at));
        }
        if (at == end)
            break;
        if (*at == u'\r' && at + 1 != end && at[1] == u'\n')
            ++at;
        ++at;
    }
    return page;
}

void PageText::takeKeyLine(QStringView key, QStringView value)
{
    if (const int place = keyPlaceOf(key); place != NoKeyPlace) {
        m_places[std::size_t(place)] = value;
        m_present.set(std::size_t(place));
        m_hasPageLines = true;
        return;
    }
    // Other keys are not kept: a file of millions of lines of them would cost a table entry each.
    if (!m_hasPageLines)
        m_hasPageLines = isPageKey(key);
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

QByteArray PageText::encodeLike(const QString &text, const QByteArray &original)
{
    const QByteArray mark =
        original.startsWith("\xEF\xBB\xBF") ? QByteArray("\xEF\xBB\xBF") : QByteArray();
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    // The decoding is made only when its text is taken.
    const QString asUtf8 = utf8.decode(QByteArrayView(original).sliced(mark.size()));
    if (utf8.hasError()) {
        // 8-bit bytes that happen to be valid UTF-8 as a whole would be read as that.
        const std::optional<QByteArray> eightBit = encodeWindows1252(text);
        if (eightBit && decode(mark + *eightBit) == text)
            return mark + *eightBit;
    }
    return mark + text.toUtf8();
}

qsizetype PageText::lineCount() const
{
    qsizetype count = 0;
    forEachLine(m_text, [&count](QStringView) { ++count; });
    return count;
}

QStringList PageText::splitLines(QStringView text)
{
    QStringList lines;
    forEachLine(text, [&lines](QStringView line) { lines << line.toString(); });
    return lines;
}

std::optional<QString> PageText::find(QStringView key) const
{
    const std::optional<QStringView> found = view(key);
    if (!found)
        return std::nullopt;
    return found->toString();
}

std::optional<QStringView> PageText::view(QStringView key) const
{
    if (const int place = keyPlaceOf(key); place != NoKeyPlace)
        return at(place);
    // A key is the text before a line's first "=": one holding "=" or none at all is no key.
    if (key.isEmpty() || key.contains(QLatin1Char('=')))
        return std::nullopt;
    std::optional<QStringView> value;
    forEachLine(m_text, [&value, key](QStringView line) {
        if (line.size() > key.size() && line[key.size()] == QLatin1Char('=') &&
            line.startsWith(key))
            value = line.sliced(key.size() + 1);
    });
    return value;
}

std::optional<qsizetype> PageText::lastLineOf(QStringView key) const
{
    if (key.isEmpty() || key.contains(QLatin1Char('=')))
        return std::nullopt;
    std::optional<qsizetype> last;
    qsizetype number = 0;
    forEachLine(m_text, [&last, &number, key](QStringView line) {
        ++number;
        if (line.size() > key.size() && line[key.size()] == QLatin1Char('=') &&
            line.startsWith(key))
            last = number;
    });
    return last;
}

QString PageText::match(QStringView pattern) const
{
    const QStringView prefix = pattern.endsWith(QLatin1Char('*')) ? pattern.chopped(1) : pattern;
    // The common case, a key and its "=", is answered from the table of keys.
    if (prefix.endsWith(QLatin1Char('=')) && prefix.indexOf(QLatin1Char('=')) == prefix.size() - 1)
        return value(prefix.chopped(1));
    QStringView result;
    forEachLine(m_text, [&result, prefix](QStringView line) {
        if (line.startsWith(prefix))
            result = line.sliced(prefix.size());
    });
    return result.toString();
}

PageFileReading readPageFile(const QString &path)
{
    PageFileReading reading;
    if (const QFileInfo info(path); path.isEmpty() || !info.isFile()) {
        // Why, for those that name the page to the user: a device or a pipe with a page's name
        // is never opened, as it might never end.
        reading.status = PageFileReading::Status::Missing;
        reading.error = info.isSymLink() && !info.exists()
                            ? QStringLiteral("it is a symbolic link to a file that is not there")
                        : !info.exists() ? QStringLiteral("no such file")
                        : info.isDir()   ? QStringLiteral("it is a folder")
                                         : QStringLiteral("it is not an ordinary file");
        return reading;
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        reading.status = PageFileReading::Status::Unreadable;
        reading.error = file.errorString();
        return reading;
    }
    // A page is read at its own size, not the limit's: a buffer of the limit for every page would
    // be mapped and given back each time. One more byte than the size tells a file that grew
    // since, whose rest is read up to one more byte than the limit, which tells a file at the
    // limit from a larger one.
    const qint64 size = qMin(file.size(), MaximumPageFileSize);
    QByteArray bytes = file.read(size + 1);
    if (bytes.size() > size && file.error() == QFileDevice::NoError)
        bytes += file.read(MaximumPageFileSize + 1 - bytes.size());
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

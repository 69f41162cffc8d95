#include "site/html_text.h"

#include <QByteArray>

namespace {

// Code points no web page may hold: controls other than tab and line breaks, noncharacters and
// halves of surrogate pairs standing alone.
bool isForbidden(char32_t u)
{
    if (u < 0x20)
        return u != '\t' && u != '\n' && u != '\r';
    return (u >= 0x7F && u <= 0x9F) || (u >= 0xFDD0 && u <= 0xFDEF) || (u & 0xFFFE) == 0xFFFE ||
           (u >= 0xD800 && u <= 0xDFFF);
}

} // namespace

QString htmlText(const QString &text)
{
    QString escaped;
    appendHtmlText(escaped, text);
    return escaped;
}

void appendHtmlText(QString &escaped, const QString &text)
{
    // Grown as appending grows it, so that many small captions do not each move the page.
    if (const qsizetype needed = escaped.size() + text.size(); escaped.capacity() < needed)
        escaped.reserve(qMax(needed, 2 * escaped.capacity()));
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            const char32_t u = QChar::surrogateToUcs4(c, text[i + 1]);
            if (isForbidden(u))
                escaped += QChar(0xFFFD);
            else
                escaped += QStringView(text).mid(i, 2);
            ++i;
            continue;
        }
        if (isForbidden(c.unicode())) {
            // The replacement character stands for what a web page cannot hold.
            escaped += QChar(0xFFFD);
            continue;
        }
        switch (c.unicode()) {
        case '&':
            escaped += QLatin1String("&amp;");
            break;
        case '<':
            escaped += QLatin1String("&lt;");
            break;
        case '>':
            escaped += QLatin1String("&gt;");
            break;
        case '"':
            escaped += QLatin1String("&quot;");
            break;
        case '\'':
            escaped += QLatin1String("&#39;");
            break;
        default:
            escaped += c;
        }
    }
}

QString htmlAttribute(const QString &value)
{
    return htmlText(value);
}

QString cssString(const QString &text)
{
    QString escaped = QStringLiteral("\"");
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if (u == '"' || u == '\\' || u == '<' || u == '>' || u == '&' || u < 0x20 || u == 0x7F)
            escaped +=
                QLatin1Char('\\') + QString::number(u == 0 ? 0xFFFD : u, 16) + QLatin1Char(' ');
        else
            escaped += c;
    }
    return escaped + QLatin1Char('"');
}

QString urlOfPath(const QString &path)
{
    return QString::fromLatin1(path.toUtf8().toPercentEncoding("/"));
}

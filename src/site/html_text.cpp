#include "site/html_text.h"

#include <QByteArray>

QString htmlText(const QString &text)
{
    QString escaped;
    escaped.reserve(text.size());
    for (const QChar c : text) {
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
        case 0:
            // A NUL is no character of a web page; the replacement character stands for it.
            escaped += QChar(0xFFFD);
            break;
        default:
            escaped += c;
        }
    }
    return escaped;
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

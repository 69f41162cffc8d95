/*
 * Finds the site files that an exported web page or stylesheet refers to. For a web page it takes
 * double-quoted href and src values and the url()s inside double-quoted style attributes; for a
 * .css file it takes every url(); any other file yields nothing. HTML entities are undone first
 * and CSS escapes after, matching how the values are nested. Each value is then resolved against
 * the file's own place under a fixed file: base, and only paths that stay inside that base are
 * kept.
 */
#include "site/file_references.h"

#include "site/publish_plan.h"

#include <QRegularExpression>
#include <QUrl>

namespace {

// Undoes the escapes the export writes in attributes: named entities and numeric ones.
QString htmlUnescaped(const QString &text)
{
    if (!text.contains(QLatin1Char('&')))
        return text;
    QString plain;
    plain.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        // An ampersand with no semicolon after it, or one more than 10 characters away, is kept as
        // a plain character: "a&b" stays "a&b".
        const qsizetype end =
            text.at(i) == QLatin1Char('&') ? text.indexOf(QLatin1Char(';'), i) : -1;
        if (end < 0 || end - i > 10) {
            plain += text.at(i);
            continue;
        }
        const QStringView entity = QStringView(text).mid(i + 1, end - i - 1);
        if (entity == QLatin1String("amp"))
            plain += QLatin1Char('&');
        else if (entity == QLatin1String("quot"))
            plain += QLatin1Char('"');
        else if (entity == QLatin1String("apos"))
            plain += QLatin1Char('\'');
        else if (entity == QLatin1String("lt"))
            plain += QLatin1Char('<');
        else if (entity == QLatin1String("gt"))
            plain += QLatin1Char('>');
        else if (entity.startsWith(QLatin1Char('#'))) {
            bool ok = false;
            // "#x41" reads as hexadecimal and "#65" as decimal; both give "A".
            const uint code = entity.startsWith(QLatin1String("#x"), Qt::CaseInsensitive)
                                  ? entity.mid(2).toUInt(&ok, 16)
                                  : entity.mid(1).toUInt(&ok, 10);
            // A numeric entity that does not parse, is zero or lies above U+10FFFF is copied as it
            // stands, semicolon included, as are unknown names below.
            if (!ok || code == 0 || code > 0x10FFFF) {
                plain += text.mid(i, end - i + 1);
            } else {
                const char32_t character = code;
                plain += QString::fromUcs4(&character, 1);
            }
        } else {
            plain += text.mid(i, end - i + 1);
        }
        // Moves onto the semicolon; the loop's increment then passes it.
        i = end;
    }
    return plain;
}

// Undoes a CSS string's escapes: a backslash, up to six hexadecimal digits and one space, or a
// backslash before any other character.
QString cssUnescaped(const QString &text)
{
    QString plain;
    for (qsizetype i = 0; i < text.size(); ++i) {
        // A backslash at the very end has nothing to escape and is kept.
        if (text.at(i) != QLatin1Char('\\') || i + 1 == text.size()) {
            plain += text.at(i);
            continue;
        }
        qsizetype digits = 0;
        // A character beyond ASCII is tested as 'g', so it never counts as a digit and `isxdigit`
        // only sees values it accepts.
        while (digits < 6 && i + 1 + digits < text.size() &&
               isxdigit(text.at(i + 1 + digits).unicode() < 128 ? text.at(i + 1 + digits).toLatin1()
                                                                : 'g'))
            ++digits;
        if (digits == 0) {
            // A backslash before a non-hexadecimal character yields that character: `\"` gives
            // `"`.
            plain += text.at(++i);
            continue;
        }
        // For "\41 B", 2 digits give 0x41; the space after them is swallowed, so the result is
        // "AB".
        const char32_t character = text.mid(i + 1, digits).toUInt(nullptr, 16);
        // A code of zero or above U+10FFFF becomes U+FFFD.
        plain += character > 0 && character <= 0x10FFFF ? QString::fromUcs4(&character, 1)
                                                        : QString(QChar(0xFFFD));
        i += digits;
        if (i + 1 < text.size() && text.at(i + 1) == QLatin1Char(' '))
            ++i;
    }
    return plain;
}

} // namespace

QStringList referencesOf(const QString &path, const QByteArray &content)
{
    static const QRegularExpression attribute(QStringLiteral("(?:href|src)\\s*=\\s*\"([^\"]*)\""),
                                              QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression style(QStringLiteral("style\\s*=\\s*\"([^\"]*)\""),
                                          QRegularExpression::CaseInsensitiveOption);
    // Matches a double-quoted, a single-quoted or an unquoted argument, each in its own group, so
    // that a match fills at most one of them.
    static const QRegularExpression cssUrl(
        QStringLiteral(
            "url\\(\\s*(?:\"((?:[^\"\\\\]|\\\\.)*)\"|'((?:[^'\\\\]|\\\\.)*)'|([^)\\s]*))\\s*\\)"),
        QRegularExpression::CaseInsensitiveOption);

    const QString text = QString::fromUtf8(content);
    QStringList written;
    const auto addUrls = [&written](const QString &css) {
        for (const QRegularExpressionMatch &match : cssUrl.globalMatch(css)) {
            for (int group = 1; group <= 3; ++group) {
                // An empty url() fills no group and adds nothing.
                if (match.capturedLength(group) > 0)
                    written << cssUnescaped(match.captured(group));
            }
        }
    };
    if (isWebPage(path)) {
        for (const QRegularExpressionMatch &match : attribute.globalMatch(text))
            written << htmlUnescaped(match.captured(1));
        // The attribute's entities are undone before its url()s are read, since the export escapes
        // the style text for the attribute.
        for (const QRegularExpressionMatch &match : style.globalMatch(text))
            addUrls(htmlUnescaped(match.captured(1)));
    } else if (path.endsWith(QLatin1String(".css"), Qt::CaseInsensitive)) {
        addUrls(text);
    }

    // The file's place as an address, so that "../x" and "sub/y" resolve as a browser resolves
    // them.
    const QUrl base(QStringLiteral("file:///site/") + path);
    QStringList references;
    for (const QString &reference : std::as_const(written)) {
        const QUrl url(reference.trimmed());
        // Drops values that fail to parse, name a scheme ("http:", "mailto:"), name a host
        // ("//host/x"), or have no path ("#top", "?q=1").
        if (!url.isValid() || !url.scheme().isEmpty() || !url.host().isEmpty() ||
            url.path().isEmpty())
            continue;
        // Fully decoded, so "%20" matches a space in a file name.
        const QString resolved = base.resolved(url).path(QUrl::FullyDecoded);
        if (!resolved.startsWith(QLatin1String("/site/")))
            continue;
        // Strips the six characters of "/site/".
        const QString file = resolved.mid(6);
        // Folder references ending in "/" and repeats are dropped; the first occurrence keeps its
        // place in the order.
        if (!file.isEmpty() && !file.endsWith(QLatin1Char('/')) && !references.contains(file))
            references << file;
    }
    return references;
}

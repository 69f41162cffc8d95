/*
 * Reads and rewrites the reference values in a page's text: lines of key=value whose key
 * referenceOfKey classes as a picture or a link. referencesOf collects these values,
 * replaceReferences rewrites them while keeping each line's own ending, and replaceValues replaces
 * values by exact key and ends every line with CR LF. shownReferencesOf lists the references of a
 * Page's visible blocks. The last two functions turn a web address into a saved path and make one
 * site path relative to another.
 */
#include "site/site_pages.h"

#include "page/page.h"
#include "page/page_fields.h"
#include "page/page_text.h"

#include <QDir>

namespace {

// A part of a path as a file name of any system: letters, digits and ".-_" only.
QString plainName(const QString &part)
{
    // The condition reads (ASCII letter or digit) or '.', '-' or '_'. Anything else becomes '_',
    // so "my page?.html" becomes "my_page_.html".
    QString name;
    for (const QChar c : part)
        name += c.isLetterOrNumber() && c.unicode() < 128 || c == QLatin1Char('.') ||
                        c == QLatin1Char('-') || c == QLatin1Char('_')
                    ? c
                    : QLatin1Char('_');
    // An empty name, ".", or ".." gets a leading '_', giving "_", "_." or "_..". The result is
    // then cut to 120 characters.
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String(".."))
        name.prepend(QLatin1Char('_'));
    return name.left(120);
}

} // namespace

PageReferences referencesOf(const QString &pageText)
{
    PageReferences references;
    for (const QString &line : PageText::splitLines(pageText)) {
        const qsizetype equals = line.indexOf(QLatin1Char('='));
        // A line with no '=', or with an empty key, is skipped.
        if (equals <= 0)
            continue;
        const QString value = line.mid(equals + 1);
        const KeyReference kind = referenceOfKey(QStringView(line).left(equals));
        // Empty values and keys that are not references are skipped. Picture keys go to pictures,
        // and every other kind goes to links.
        if (value.isEmpty() || kind == KeyReference::None)
            continue;
        (kind == KeyReference::Picture ? references.pictures : references.links).append(value);
    }
    return references;
}

QString replaceReferences(const QString &pageText, const ReferenceReplacer &replace)
{
    QString result;
    result.reserve(pageText.size());
    qsizetype start = 0;
    while (start < pageText.size()) {
        // Each line keeps its own line end, CR LF, a lone LF or a lone CR, or none at the end.
        qsizetype end = start;
        while (end < pageText.size() && pageText.at(end) != QLatin1Char('\r') &&
               pageText.at(end) != QLatin1Char('\n'))
            ++end;
        qsizetype next = end;
        // CR LF is a single ending two characters long; a lone CR or LF is one. In "a=1\r\nb=2",
        // the first line ends at 3 and the next starts at 5.
        if (next < pageText.size())
            next += pageText.at(next) == QLatin1Char('\r') && next + 1 < pageText.size() &&
                            pageText.at(next + 1) == QLatin1Char('\n')
                        ? 2
                        : 1;
        const QStringView line = QStringView(pageText).mid(start, end - start);
        const qsizetype equals = line.indexOf(QLatin1Char('='));
        const KeyReference kind =
            equals > 0 ? referenceOfKey(line.left(equals)) : KeyReference::None;
        const QString value = equals > 0 ? line.mid(equals + 1).toString() : QString();
        // A line that is not a reference, or has no value, is copied unchanged.
        if (kind == KeyReference::None || value.isEmpty()) {
            result += line;
        } else {
            // The replacer receives the old value and whether it names a picture.
            QString replaced = replace(value, kind == KeyReference::Picture);
            // A value is the rest of its line: it can hold no line break.
            replaced.remove(QLatin1Char('\r'));
            replaced.remove(QLatin1Char('\n'));
            result += line.left(equals + 1);
            result += replaced;
        }
        // The line's original ending is written back, or nothing for a last line with no ending.
        result += QStringView(pageText).mid(end, next - end);
        start = next;
    }
    return result;
}

// The order is fixed: the background first, then for each slot from 1 to SlotCount the picture's
// source and link, the button's link and the label's link. Only shown blocks with non-empty values
// are included.
QList<ShownReference> shownReferencesOf(const Page &page)
{
    QList<ShownReference> references;
    const auto add = [&references](const QString &key, const QString &value, bool picture) {
        if (!value.isEmpty())
            references.append({key, value, picture});
    };
    add(PageKeys::Background, page.background, true);
    for (int slot = 1; slot <= Page::SlotCount; ++slot) {
        if (page.picture(slot).shown) {
            add(keyOf(slot, &PictureBlock::source), page.picture(slot).source, true);
            add(keyOf(slot, &PictureBlock::link), page.picture(slot).link, false);
        }
        if (page.button(slot).shown)
            add(keyOf(slot, &ButtonBlock::link), page.button(slot).link, false);
        if (page.label(slot).shown)
            add(keyOf(slot, &LabelBlock::link), page.label(slot).link, false);
    }
    return references;
}

QString replaceValues(const QString &pageText, const QHash<QString, QString> &values)
{
    QStringList lines = PageText::splitLines(pageText);
    // A last empty piece is dropped, so the CR LF added after the join does not create a blank
    // line.
    if (!lines.isEmpty() && lines.constLast().isEmpty())
        lines.removeLast();
    for (QString &line : lines) {
        const qsizetype equals = line.indexOf(QLatin1Char('='));
        if (equals <= 0)
            continue;
        // The key must match exactly, case included.
        const auto value = values.constFind(line.left(equals));
        if (value == values.cend())
            continue;
        QString replaced = *value;
        replaced.remove(QLatin1Char('\r'));
        replaced.remove(QLatin1Char('\n'));
        line = line.left(equals + 1) + replaced;
    }
    // Every line ends with CR LF, whatever endings the input had, and empty text comes out as a
    // single CR LF.
    return lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n");
}

QString savedPathOf(const QUrl &address, const QUrl &site, bool page)
{
    QStringList parts;
    const bool sameServer = address.scheme() == site.scheme() && address.host() == site.host() &&
                            address.port() == site.port();
    // A different scheme, host or port puts the file under "other-hosts/<host>_<port>". A port of
    // −1 means none was given, and no suffix is added.
    if (!sameServer) {
        parts << QStringLiteral("other-hosts")
              << plainName(address.host() + (address.port() >= 0
                                                 ? QStringLiteral("_%1").arg(address.port())
                                                 : QString()));
    }
    // The server takes "." and ".." away; so does the folder.
    QStringList path = address.path().split(QLatin1Char('/'), Qt::SkipEmptyParts);
    // Dropping these parts keeps the path inside the saved folder.
    path.removeIf([](const QString &part) {
        return part == QLatin1String(".") || part == QLatin1String("..");
    });
    QString name = path.isEmpty() ? QString() : path.takeLast();
    for (const QString &folder : std::as_const(path))
        parts << plainName(folder);
    // An empty last part means a folder address, which gets "index.qvif" for a page and "picture"
    // otherwise.
    if (name.isEmpty())
        name = page ? QStringLiteral("index.qvif") : QStringLiteral("picture");
    if (address.hasQuery()) {
        // The query goes before the last extension, so "view.qvif" with the query "id=3" becomes
        // "view_id=3.qvif" and then "view_id_3.qvif". A name starting with a dot gets the query at
        // its end.
        const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
        const QString query = QLatin1Char('_') + address.query(QUrl::FullyEncoded);
        name = dot > 0 ? name.left(dot) + query + name.mid(dot) : name + query;
    }
    name = plainName(name);
    // The check ignores case, so "A.QVIF" is not given a second extension.
    if (page && !name.endsWith(QLatin1String(".qvif"), Qt::CaseInsensitive))
        name += QStringLiteral(".qvif");
    parts << name;
    return parts.join(QLatin1Char('/'));
}

QString relativeReference(const QString &from, const QString &to)
{
    // Both paths are taken from the site's root. From "a/b.qvif" to "c/d.qvif", the folder is "/a"
    // and the result is "../c/d.qvif".
    const QString folder = QFileInfo(QLatin1Char('/') + from).path();
    return QDir(folder).relativeFilePath(QLatin1Char('/') + to);
}

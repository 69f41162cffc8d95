/*
 * Reads the bookmarks of an XBEL document and writes changes back by splicing text, so that all
 * else stays byte for byte. read walks QXmlStreamReader tokens while counting depth, and records
 * for each bookmark offsets into the decoded text: its element, its href value and its first
 * title. rename, remove and append only record what is wanted in m_changes and m_appended. splices
 * turns those records into replacements ordered by offset, and toXbel applies them, encodes the
 * result and reads it again to check that the bookmarks come out as expected. locateBookmarks
 * finds bookmarks again after a later read.
 */
#include "browser/xbel.h"

#include "browser/bookmark_address.h"
#include "browser/xml_document_text.h"

#include <QCoreApplication>
#include <QHash>
#include <QXmlStreamReader>

#include <algorithm>

namespace {

// The default constructor reads this text, so a new document gets its root offsets and indentation
// through the same path as one read from a file.
const QByteArray NewDocument = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                               "<!DOCTYPE xbel>\n"
                               "<xbel version=\"1.0\">\n"
                               "</xbel>\n";
const QString Indentation = QStringLiteral("    ");

QString tr(const char *text)
{
    return QCoreApplication::translate("XbelDocument", text);
}

// XML cannot hold most control characters, not even escaped: a title from a page might.
QString xmlSafe(QString text)
{
    text.removeIf([](QChar c) {
        const char16_t code = c.unicode();
        return (code < 0x20 && code != u'\t' && code != u'\n' && code != u'\r') || code == 0xFFFE ||
               code == 0xFFFF;
    });
    return text;
}

QString titleOf(const QString &text)
{
    // Collapses runs of whitespace and trims them: " A\n  B " becomes "A B".
    return xmlSafe(text).simplified();
}

bool isSpace(QChar c)
{
    return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n';
}

// The value of the href attribute in a start tag that the XML reader found well-formed:
// between its quotes, or none.
std::pair<qsizetype, qsizetype> hrefValue(const QString &text, qsizetype start, qsizetype end)
{
    // start is the "<"; this skips the element name to the first attribute.
    qsizetype i = start + 1;
    while (i < end && !isSpace(text[i]) && text[i] != u'/' && text[i] != u'>')
        ++i;
    // On anything it does not expect, the loop ends and returns -1, -1, and then no href splice is
    // made for that bookmark.
    while (i < end) {
        while (i < end && isSpace(text[i]))
            ++i;
        if (i >= end || text[i] == u'/' || text[i] == u'>')
            break;
        const qsizetype nameStart = i;
        while (i < end && !isSpace(text[i]) && text[i] != u'=')
            ++i;
        const QStringView name = QStringView(text).sliced(nameStart, i - nameStart);
        while (i < end && isSpace(text[i]))
            ++i;
        if (i >= end || text[i] != u'=')
            break;
        ++i;
        while (i < end && isSpace(text[i]))
            ++i;
        if (i >= end || (text[i] != u'"' && text[i] != u'\''))
            break;
        const qsizetype valueStart = i + 1;
        // The value runs to the next quote of the same kind, which XML allows nowhere inside it;
        // in href='a"b' the value is a"b.
        const qsizetype valueEnd = text.indexOf(text[i], valueStart);
        if (valueEnd < 0 || valueEnd >= end)
            break;
        // Matched exactly, so a prefixed name such as x:href is passed over.
        if (name == QLatin1String("href"))
            return {valueStart, valueEnd};
        i = valueEnd + 1;
    }
    return {-1, -1};
}

// Where an element that ends just before `end` starts: the last "<" before it, since no "<"
// stands inside a tag.
qsizetype tagStart(const QString &text, qsizetype end)
{
    // For an end tag, offset is just past its ">", so this finds the "<" of "</name>".
    return text.lastIndexOf(u'<', end - 1);
}

} // namespace

XbelDocument::XbelDocument() : XbelDocument(read(NewDocument)) {}

XbelDocument XbelDocument::read(QByteArray bytes)
{
    // The Unread constructor builds an empty object without going back through the default
    // constructor, which reads.
    XbelDocument document{Unread{}};
    XmlDocumentText decoded = decodeXmlDocument(bytes);
    // The encoded bytes are released here, before parsing, so they are not held alongside the
    // decoded text.
    bytes = QByteArray();
    if (!decoded.error.isEmpty()) {
        document.m_error = decoded.error;
        return document;
    }
    document.m_text = std::move(decoded.text);
    document.m_encoding = decoded.encoding;
    const QString &text = document.m_text;

    QXmlStreamReader xml(text);
    qsizetype depth = 0;
    // The bookmark being read, the depth of its element and of its title; bookmarks within a
    // bookmark are no bookmarks of their own.
    std::optional<Place> bookmark;
    qsizetype bookmarkDepth = -1;
    qsizetype titleDepth = -1;
    bool titleSeen = false;
    QString title;
    while (!xml.atEnd()) {
        const QXmlStreamReader::TokenType token = xml.readNext();
        // The offset just past the token read, counted in the characters of text, so it indexes
        // m_text directly.
        const qsizetype offset = xml.characterOffset();
        if (token == QXmlStreamReader::StartElement) {
            ++depth;
            // For "<x/>" the reader reports a start and an end element at the same offset, and the
            // character before ">" is "/".
            const bool emptyTag = offset >= 2 && text[offset - 2] == u'/';
            // Taken from the first element within <xbel>, of whatever kind: a folder, a title or a
            // bookmark.
            if (depth == 2 && !document.m_childIndentation)
                document.m_childIndentation = document.indentationAt(tagStart(text, offset));
            if (depth == 1) {
                // A root of another name stops reading with depth 1, which ends in the "not an
                // XBEL document" error.
                if (xml.name() != QLatin1String("xbel"))
                    break;
                document.m_rootStartTagEnd = offset;
            } else if (!bookmark && xml.name() == QLatin1String("bookmark")) {
                // Counts only bookmarks with an href. The check comes before recording, so the
                // 100,001st bookmark is the one that fails the document.
                if (document.m_places.size() == MaximumBookmarks) {
                    document.m_tooLarge = true;
                    document.m_error = tr("it holds more than %L1 bookmarks").arg(MaximumBookmarks);
                    document.m_bookmarks.clear();
                    document.m_places.clear();
                    return document;
                }
                Place place;
                place.start = tagStart(text, offset);
                place.startTagEnd = offset;
                // The reader's value, with entities resolved; hrefValue finds the raw range
                // between the quotes, which is what gets replaced.
                place.href = xml.attributes().value(QLatin1String("href")).toString();
                std::tie(place.hrefStart, place.hrefEnd) =
                    hrefValue(text, place.start, place.startTagEnd);
                bookmark = place;
                bookmarkDepth = depth;
                titleSeen = false;
                title.clear();
            } else if (bookmark && depth == bookmarkDepth + 1 && !titleSeen &&
                       xml.name() == QLatin1String("title")) {
                // Only the first <title> directly within the bookmark counts; titles deeper down,
                // or later ones, are ignored.
                titleSeen = true;
                titleDepth = depth;
                bookmark->titleEmptyTag = emptyTag;
                // For "<title>x</title>" the range is the content alone. For "<title/>" it is the
                // whole tag, which is later replaced by a full element.
                bookmark->titleStart = emptyTag ? tagStart(text, offset) : offset;
                if (emptyTag)
                    bookmark->titleEnd = offset;
            }
        } else if (token == QXmlStreamReader::EndElement) {
            if (bookmark && depth == titleDepth) {
                if (!bookmark->titleEmptyTag)
                    bookmark->titleEnd = tagStart(text, offset);
                titleDepth = -1;
            } else if (bookmark && depth == bookmarkDepth) {
                // For a self-closing bookmark this equals startTagEnd, which splices tests for.
                bookmark->end = offset;
                if (!bookmark->href.isEmpty()) {
                    // A bookmark whose href is empty or missing is dropped here with its offsets,
                    // so it is written back untouched.
                    document.m_bookmarks.append({titleOf(title), addressOfHref(bookmark->href)});
                    document.m_places.append(*bookmark);
                }
                bookmark.reset();
                bookmarkDepth = -1;
            } else if (depth == 1) {
                // A self-closing root ends at the offset where it started.
                const bool emptyTag = offset == document.m_rootStartTagEnd;
                document.m_rootEndTagStart = emptyTag ? -1 : tagStart(text, offset);
            }
            --depth;
        } else if (token == QXmlStreamReader::Characters && titleDepth >= 0) {
            // All text within the title is gathered, including the text of any element nested in
            // it.
            title += xml.text();
        }
    }
    if (xml.hasError())
        document.m_error = tr("%1 (line %2)").arg(xml.errorString()).arg(xml.lineNumber());
    else if (depth != 0 || document.m_rootStartTagEnd == 0)
        document.m_error = tr("not an XBEL document");
    if (!document.m_error.isEmpty()) {
        document.m_bookmarks.clear();
        document.m_places.clear();
    }
    // One Change for each recorded place, at the same index as in m_bookmarks.
    document.m_changes.resize(document.m_places.size());
    return document;
}

void XbelDocument::rename(qsizetype index, const QString &title)
{
    // Indices out of range are ignored.
    if (index >= 0 && index < m_changes.size())
        m_changes[index].title = titleOf(title);
}

void XbelDocument::remove(qsizetype index)
{
    if (index >= 0 && index < m_changes.size())
        m_changes[index].removed = true;
}

void XbelDocument::append(const Bookmark &bookmark)
{
    m_appended.append({titleOf(bookmark.title), bookmark.address});
}

qsizetype XbelDocument::count() const
{
    const auto removed = std::count_if(m_changes.cbegin(), m_changes.cend(),
                                       [](const Change &change) { return change.removed; });
    return m_places.size() - removed + m_appended.size();
}

QList<XbelDocument::Splice> XbelDocument::splices() const
{
    // Replacements come in ascending, non-overlapping order: places follow document order, within
    // a place the href comes before the title, and additions come last at the end of the root.
    // toXbel copies forward and relies on this.
    QList<Splice> splices;
    const QString &text = m_text;
    const auto titleElement = [this](const QString &title) {
        return QStringLiteral("<title>%1</title>").arg(escapedXml(title, false, m_encoding));
    };
    for (qsizetype index = 0; index < m_places.size(); ++index) {
        const Place &place = m_places.at(index);
        const Change &change = m_changes.at(index);
        if (change.removed) {
            // A bookmark alone on its lines takes its lines with it.
            qsizetype from = place.start;
            qsizetype to = place.end;
            // For "  <bookmark .../>\n" the range widens to the start of the line and past its
            // line break, removing the whole line; if anything else shares the line, only the
            // element goes.
            while (from > 0 && (text[from - 1] == u' ' || text[from - 1] == u'\t'))
                --from;
            qsizetype after = to;
            while (after < text.size() && (text[after] == u' ' || text[after] == u'\t'))
                ++after;
            if (after + 1 < text.size() && text[after] == u'\r' && text[after + 1] == u'\n')
                ++after;
            if ((from == 0 || text[from - 1] == u'\n') && after < text.size() &&
                text[after] == u'\n') {
                to = after + 1;
            } else {
                from = place.start;
            }
            splices.append({from, to, QString()});
            continue;
        }
        // An href that is not absolute is rewritten even when nothing else about the bookmark
        // changes.
        if (place.hrefStart >= 0 && !isAbsoluteUri(place.href)) {
            const QString href = hrefOfAddress(addressOfHref(place.href));
            splices.append({place.hrefStart, place.hrefEnd, escapedXml(href, true, m_encoding)});
        }
        // A rename to the title as read writes nothing.
        if (!change.title || *change.title == m_bookmarks.at(index).title)
            continue;
        // Four cases: "<title/>" becomes a full element; existing content is replaced with escaped
        // text; for a bookmark with no title, a self-closing "<bookmark .../>" has its "/>" turned
        // into ">", the title and "</bookmark>"; otherwise the title is inserted just after the
        // start tag.
        if (place.titleStart >= 0 && place.titleEmptyTag)
            splices.append({place.titleStart, place.titleEnd, titleElement(*change.title)});
        else if (place.titleStart >= 0)
            splices.append(
                {place.titleStart, place.titleEnd, escapedXml(*change.title, false, m_encoding)});
        else if (place.end == place.startTagEnd)
            splices.append(
                {place.startTagEnd - 2, place.startTagEnd,
                 QLatin1Char('>') + titleElement(*change.title) + QStringLiteral("</bookmark>")});
        else
            splices.append({place.startTagEnd, place.startTagEnd, titleElement(*change.title)});
    }
    if (!m_appended.isEmpty()) {
        if (m_rootEndTagStart < 0) {
            // "<xbel/>" opens to take them.
            splices.append({m_rootStartTagEnd - 2, m_rootStartTagEnd,
                            QStringLiteral(">\n") + appendedText() + QStringLiteral("</xbel>")});
        } else {
            const std::optional<QString> indentation = indentationAt(m_rootEndTagStart);
            // Added lines go in before the indentation of "</xbel>", so the end tag keeps its own
            // indentation on its own line.
            const qsizetype at =
                indentation ? m_rootEndTagStart - indentation->size() : m_rootEndTagStart;
            splices.append({at, at, appendedText()});
        }
    }
    return splices;
}

// The spaces that a tag starting at the offset stands after at the start of its line; nothing when
// something else stands before it on its line.
std::optional<QString> XbelDocument::indentationAt(qsizetype offset) const
{
    qsizetype lineStart = offset;
    while (lineStart > 0 && (m_text[lineStart - 1] == u' ' || m_text[lineStart - 1] == u'\t'))
        --lineStart;
    // After a newline, "  <a>" gives "  ", while "x <a>" gives nothing; an offset at the very
    // start of the text gives "".
    if (lineStart > 0 && m_text[lineStart - 1] != u'\n')
        return std::nullopt;
    return m_text.sliced(lineStart, offset - lineStart);
}

// The bookmarks added, each on a line of its own, indented as the elements within <xbel> are,
// when the end of <xbel> starts a line; otherwise one after the other.
QString XbelDocument::appendedText() const
{
    // A self-closing root is opened onto lines of its own, so additions there are treated as at an
    // unindented root.
    const std::optional<QString> rootIndentation =
        m_rootEndTagStart < 0 ? std::optional(QString()) : indentationAt(m_rootEndTagStart);
    // Line breaks are CRLF as soon as the text holds one anywhere.
    const QString newline =
        m_text.contains(QLatin1String("\r\n")) ? QStringLiteral("\r\n") : QStringLiteral("\n");
    QString appended;
    for (const Bookmark &bookmark : m_appended) {
        const QString element =
            QStringLiteral("<bookmark href=\"%1\"><title>%2</title></bookmark>")
                .arg(escapedXml(hrefOfAddress(bookmark.address), true, m_encoding),
                     escapedXml(bookmark.title, false, m_encoding));
        if (rootIndentation)
            appended +=
                m_childIndentation.value_or(*rootIndentation + Indentation) + element + newline;
        else
            appended += element;
    }
    return appended;
}

QByteArray XbelDocument::toXbel(QString *error) const
{
    const auto fail = [error](const QString &why) {
        if (error)
            *error = why;
        return QByteArray();
    };
    // A document that was too large carries an error from reading, so it is never written.
    if (!m_error.isEmpty())
        return fail(m_error);
    if (count() > MaximumBookmarks)
        return fail(tr("it would hold more than %L1 bookmarks").arg(MaximumBookmarks));

    QString text;
    text.reserve(m_text.size());
    qsizetype copied = 0;
    for (const Splice &splice : splices()) {
        // Copies the text between the previous splice's end and this one's start, then the
        // replacement.
        text += QStringView(m_text).sliced(copied, splice.start - copied);
        text += splice.text;
        copied = splice.end;
    }
    text += QStringView(m_text).sliced(copied);

    // Can fail when a character of the new text cannot be written in the document's encoding.
    const std::optional<QByteArray> encoded = m_encoding.encode(text);
    if (!encoded)
        return fail(tr("its changes cannot be written in its encoding"));
    const QByteArray &bytes = *encoded;

    // What is written must read back as meant, whatever entities or oddities the document held.
    QList<Bookmark> expected;
    for (qsizetype index = 0; index < m_places.size(); ++index) {
        if (!m_changes.at(index).removed)
            expected.append({m_changes.at(index).title.value_or(m_bookmarks.at(index).title),
                             m_bookmarks.at(index).address});
    }
    expected += m_appended;
    // The same reading as any load; hrefs are compared in the form they would be written, so that
    // a relative href rewritten as absolute counts as the same.
    const XbelDocument again = read(bytes);
    const bool same =
        again.m_error.isEmpty() && again.m_bookmarks.size() == expected.size() &&
        std::equal(expected.cbegin(), expected.cend(), again.m_bookmarks.cbegin(),
                   [](const Bookmark &meant, const Bookmark &read) {
                       return meant.title == read.title &&
                              hrefOfAddress(meant.address) == hrefOfAddress(read.address);
                   });
    if (!same)
        return fail(tr("its changes cannot be written so that it reads back as it should"));
    return bytes;
}

QList<qsizetype> locateBookmarks(const QList<Bookmark> &wanted, const QList<Bookmark> &among)
{
    QHash<std::pair<QString, QString>, QList<qsizetype>> places;
    // Indices are stored from the end so that takeLast yields the earliest first. With two matches
    // at 2 and 5, the list is [5, 2]: the first wanted gets 2, the second 5, and a third gets -1.
    for (qsizetype index = among.size() - 1; index >= 0; --index)
        places[{among.at(index).title, among.at(index).address}].append(index);
    QList<qsizetype> located;
    located.reserve(wanted.size());
    for (const Bookmark &bookmark : wanted) {
        // A key not seen gets an empty list here and so yields -1.
        QList<qsizetype> &alike = places[{bookmark.title, bookmark.address}];
        located.append(alike.isEmpty() ? -1 : alike.takeLast());
    }
    return located;
}

#pragma once

#include "browser/xml_document_text.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <optional>

struct Bookmark
{
    QString title;
    // The page's address as the program browses to it (see addressOfHref).
    QString address;

    bool operator==(const Bookmark &) const = default;
};

// A document in XBEL, the bookmark format that desktop programs share: an <xbel> element holding
// <bookmark href="..."> elements, each with its <title>, among folders, separators, descriptions,
// aliases and the metadata of other programs. The program uses the bookmarks alone, in document
// order, folders and all; it keeps the document as written and changes only the bookmarks it is
// asked to: every other element, attribute, comment and space is written back as it was read.
//
// The document is read without recursion, so that any depth of folders is read; reading stops
// past MaximumBookmarks.
class XbelDocument
{
public:
    static constexpr qsizetype MaximumBookmarks = 100'000;

    // A document without bookmarks, in the form the program starts a bookmarks file with.
    XbelDocument();

    // The bytes are let go once decoded: a large document is not held twice over.
    static XbelDocument read(QByteArray bytes);

    // Empty when the document was read whole; otherwise why it could not be.
    QString error() const { return m_error; }
    // It holds more than MaximumBookmarks bookmarks: it was not read whole, and is never
    // written back.
    bool isTooLarge() const { return m_tooLarge; }

    // The bookmarks as read, in document order; a <bookmark> without an href is none. Changes
    // below name them by their place in this list, which the changes leave as it is.
    const QList<Bookmark> &bookmarks() const { return m_bookmarks; }

    void rename(qsizetype index, const QString &title);
    void remove(qsizetype index);
    // Adds a bookmark at the end of the document.
    void append(const Bookmark &bookmark);
    // How many bookmarks the document holds with its changes.
    qsizetype count() const;

    // The document with its changes, in the encoding it was read in; every href that is not an
    // absolute URI yet (one written by an earlier version) is written as one. Nothing, with why
    // in error, when the document cannot be written back so that it reads as intended.
    QByteArray toXbel(QString *error = nullptr) const;

private:
    struct Unread
    {};
    explicit XbelDocument(Unread) {}

    // Where a bookmark stands in the text: offsets into m_text.
    struct Place
    {
        qsizetype start = 0;       // its "<bookmark"
        qsizetype startTagEnd = 0; // just past its start tag
        qsizetype end = 0;         // just past its end tag, or its start tag when that ends "/>"
        qsizetype hrefStart = -1;  // the href's value, between its quotes
        qsizetype hrefEnd = -1;
        qsizetype titleStart = -1; // the first <title>'s content, or its "<title/>"
        qsizetype titleEnd = -1;
        bool titleEmptyTag = false;
        QString href;
    };
    struct Change
    {
        std::optional<QString> title;
        bool removed = false;
    };
    struct Splice
    {
        qsizetype start;
        qsizetype end;
        QString text;
    };

    QList<Splice> splices() const;
    std::optional<QString> indentationAt(qsizetype offset) const;
    QString appendedText() const;

    QString m_text;
    QString m_error;
    bool m_tooLarge = false;
    QList<Bookmark> m_bookmarks;
    QList<Place> m_places;
    QList<Change> m_changes;
    QList<Bookmark> m_appended;
    // The <xbel> element: just past its start tag, and where its end tag starts (-1 for "<xbel/>").
    qsizetype m_rootStartTagEnd = 0;
    qsizetype m_rootEndTagStart = -1;
    // The spaces before the first element within <xbel> when it starts a line, which bookmarks
    // added are indented with.
    std::optional<QString> m_childIndentation;
    // How the text was read, so that it is written back alike.
    XmlEncoding m_encoding;
};

// Where each of the bookmarks wanted stands among those of a document read again: -1 for one
// that is no longer there. Bookmarks are told apart by title and address, and alike ones by
// their order.
QList<qsizetype> locateBookmarks(const QList<Bookmark> &wanted, const QList<Bookmark> &among);

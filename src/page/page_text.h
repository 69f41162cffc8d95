#pragma once

#include "page/page_fields.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <array>
#include <bitset>
#include <optional>

// A page file is a flat list of key=value lines. A key stands at the very start of its line and is
// followed directly by "="; the value is the whole rest of the line, kept verbatim. Keys are
// case-sensitive, and when a key occurs on several lines the last of them counts.

// One reading of a page file, answering every key from the same bytes. The decoded text is held
// once; the values of the keys a page is read by are views into it, found in one pass, so that
// even a large file of millions of short lines costs little more than its text. Any other key is
// looked for in the text when it is asked about.
class PageText
{
public:
    PageText() = default;

    // Decodes and splits the bytes of a page file.
    static PageText fromBytes(const QByteArray &bytes);
    static PageText fromText(const QString &text);

    // UTF-8 (an initial byte-order mark is skipped); bytes that are not valid UTF-8 are read as
    // Windows-1252, the 8-bit text that older page files hold.
    static QString decode(const QByteArray &bytes);
    // The bytes of a text changed from one that `decode` read from `original`, in the original's
    // encoding: UTF-8, after a byte-order mark where it had one, or Windows-1252. Where the text
    // cannot be written in Windows-1252 so that it reads back the same, it is written in UTF-8.
    static QByteArray encodeLike(const QString &text, const QByteArray &original);
    // A line ends at CR LF, at a lone CR and at a lone LF.
    static QStringList splitLines(QStringView text);

    // The value of a key (given without its "="), or nothing when no line has that key.
    std::optional<QString> find(QStringView key) const;
    // The same, as a view into this page text.
    std::optional<QStringView> view(QStringView key) const;
    // The value of the key at a place of keyPlaceOf (page_fields.h), or nothing.
    std::optional<QStringView> at(int place) const
    {
        if (!m_present.test(std::size_t(place)))
            return std::nullopt;
        return m_places[std::size_t(place)];
    }
    // The value of a key, empty when no line has it.
    QString value(QStringView key) const { return find(key).value_or(QString()); }

    // The value for a pattern of the form key "=*": the rest of the last line that begins with the
    // text before the "*". Empty when no line matches.
    QString match(QStringView pattern) const;

    qsizetype lineCount() const;
    // The number of the last line that has the key, counted from 1; nothing when none has it.
    std::optional<qsizetype> lastLineOf(QStringView key) const;
    // Whether any line has a key of a page: text without one is no page file.
    bool hasPageLines() const { return m_hasPageLines; }

private:
    void takeKeyLine(QStringView key, QStringView value);

    // Never changed once read: the views below point into its characters.
    QString m_text;
    // The keys a page is read by, at their places.
    std::array<QStringView, KeyPlaceCount> m_places;
    std::bitset<KeyPlaceCount> m_present;
    bool m_hasPageLines = false;
};

// What reading a page file from disk gave.
struct PageFileReading
{
    enum class Status
    {
        Read,
        Missing,
        Unreadable
    };
    Status status = Status::Missing;
    PageText text;
    QString error;
};

// Reads a page file once. A path where no file exists (nothing there, a directory or a device)
// gives an empty page text, with why in `error`; a file that cannot be opened or read, or is far
// larger than any page, is Unreadable.
PageFileReading readPageFile(const QString &path);

// The largest page file that is read: ample for 100 elements of each kind with long texts.
inline constexpr qint64 MaximumPageFileSize = 64 * 1024 * 1024;

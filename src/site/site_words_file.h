#pragma once

#include "site/site_words.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <optional>

// The file of a site's own words, site-words.txt in its folder: one word a line, in UTF-8 or in
// UTF-16 with a byte order mark, the lines ended by LF, CRLF or CR. The check, the editor's
// underlines and Add to Site Words all read it here, by one reader with one limit.

// More than any list of words a site keeps: a larger list is not read at all.
constexpr qint64 LargestSiteWordsList = 16 * 1024 * 1024;

// The words of a list's bytes, and what of them is not text.
struct SiteWordsText
{
    enum class Encoding
    {
        Utf8,
        Utf16LittleEndian,
        Utf16BigEndian,
    };
    Encoding encoding = Encoding::Utf8;
    // The line end the list uses, for a line added to it: CRLF or CR when it uses them, else LF.
    QByteArray lineEnd = "\n";
    // Whether the list ends its last line.
    bool ended = true;
    QStringList words;
    // Lines that are not text in the list's encoding (or hold a NUL), which give no word.
    int linesNotText = 0;
    int firstLineNotText = 0;
};
SiteWordsText siteWordsText(const QByteArray &bytes);

// What reading a site's list gave.
struct SiteWordsReading
{
    SiteWords words;
    // Why the list's words are not all taken, to follow the list's name in a warning ("too large
    // to be a list of words..."); empty when they are, or when the site has no list.
    QString problem;
};

// Reads the site's list. Only an ordinary file is read, or one a symbolic link leads to (a list
// shared by several sites), opened without waiting: a FIFO or a device is refused at once.
SiteWordsReading readSiteWords(const QString &siteFolder);

// Adds a word to the site's list as its last line, in the list's encoding and with its line end,
// keeping every line the list has byte for byte, and makes the list when the site has none.
// Returns why it could not, or nothing once the word is in the list.
std::optional<QString> addSiteWord(const QString &siteFolder, const QString &word);

#pragma once

#include <QString>

// Text of a page put into a web page, escaped for the place it goes, so that nothing a page file
// holds becomes markup, a style or an address of its own.

// Text between tags: the characters of markup become character references, and code points no web
// page may hold (controls, noncharacters) the replacement character.
QString htmlText(const QString &text);
// The same, added to the end of `html`: a caption of tens of MB is escaped with no copy of its own.
void appendHtmlText(QString &html, const QString &text);
// A value between double quotes in a tag: the same, and the quotes as well.
QString htmlAttribute(const QString &value);
// A string of a style sheet, with its double quotes: every character that could end it is escaped.
QString cssString(const QString &text);
// A relative path as the path of a URL: every character but letters, digits, "-", ".", "_", "~"
// and "/" percent-encoded in UTF-8, so that "#", "?", ":" and "%" stay part of the file name.
QString urlOfPath(const QString &path);

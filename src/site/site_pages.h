#pragma once

#include <QString>
#include <QStringList>
#include <QUrl>

#include <functional>

// What saving a site reads in a page and writes back: the page text's links (the link of every
// button, label and picture) and pictures (every picture's source and the background).

struct PageReferences
{
    QStringList links;
    QStringList pictures;
};

// Every non-empty reference of the page text, as written, in the order of its lines.
PageReferences referencesOf(const QString &pageText);

// The page text with every reference replaced by what `replace` gives for it; every other line
// stays as it was. Lines end with CR LF.
using ReferenceReplacer = std::function<QString(const QString &reference, bool picture)>;
QString replaceReferences(const QString &pageText, const ReferenceReplacer &replace);

// Where a saved address is kept, relative to the folder the site is saved to: its path on its
// server, or for an address of another server below "other-hosts/HOST". Every part of it is a
// plain file name; a query is kept in the name, and a page always ends in ".qvif".
QString savedPathOf(const QUrl &address, const QUrl &site, bool page);

// The reference from the saved file `from` to the saved file `to`, both relative to the folder.
QString relativeReference(const QString &from, const QString &to);

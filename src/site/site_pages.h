#pragma once

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <functional>

class Page;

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
// stays as it was, and every line keeps its own line end.
using ReferenceReplacer = std::function<QString(const QString &reference, bool picture)>;
QString replaceReferences(const QString &pageText, const ReferenceReplacer &replace);

// A reference that a page really has, as the page reader reads it, with the key its value stands
// under: the background, and the source and link of each element shown.
struct ShownReference
{
    QString key;
    QString value;
    bool picture = false;
};
QList<ShownReference> shownReferencesOf(const Page &page);

// The page text with the value of every line whose key is among `values` replaced by the value
// given for it; every other line stays as it was. Lines end with CR LF.
QString replaceValues(const QString &pageText, const QHash<QString, QString> &values);

// Where a saved address is kept, relative to the folder the site is saved to: its path on its
// server, or for an address of another server below "other-hosts/HOST". Every part of it is a
// plain file name; a query is kept in the name, and a page always ends in ".qvif".
QString savedPathOf(const QUrl &address, const QUrl &site, bool page);

// The reference from the saved file `from` to the saved file `to`, both relative to the folder.
QString relativeReference(const QString &from, const QString &to);

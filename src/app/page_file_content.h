#pragma once

#include "app/page_drawing.h"

#include <QList>
#include <QString>

// A page file read from disk for drawing with no window, its pictures with it.
struct PageFileContent
{
    // What could not be drawn as the page asks: where (a key of the file, "Page" for its
    // background, "Picture N" for a picture) and why.
    struct Warning
    {
        QString place;
        QString detail;
    };

    // False when the file gives no page to draw; `error` says why.
    bool read = false;
    QString error;
    PageContent content;
    QList<Warning> warnings;
};

// Reads the page file at `path` by the window's rules, as far as the window would show it, and
// loads the pictures it shows from disk: a relative reference from the page's folder, a full path
// as resolveSiteReference takes it, read and decoded as the window reads a picture. Pictures on
// the web are not fetched, so that drawing a page never waits on a server; each is named in a
// warning, as is every picture that cannot be shown and a file read only in part.
PageFileContent readPageFileContent(const QString &path);

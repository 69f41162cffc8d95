#pragma once

#include <QString>

// How a picture file chosen in the panel is written into the page: relative to the page's own
// file when that file lies in the picture's folder or in a folder above it ("logo.png",
// "pictures/logo.png"), so that the page and its pictures can move together; otherwise, and for
// a page that has no file yet (empty pageFile), as the picture's full path.
QString pictureReference(const QString &pictureFile, const QString &pageFile);

// Whether a reference leads from the page's own place: no scheme, and not a full path.
bool isRelativeReference(const QString &reference);

// What a picture the user applies in the editor is resolved against. A page taken from the web
// (its address a network one) reads its relative pictures from the web until it is saved, as its
// own pictures are there; any other reference, and every reference of a page that lives in a
// file, goes by the page's file, where the saved page will look for it.
QString pictureBaseFor(const QString &reference, const QString &pageAddress,
                       const QString &pageFile);

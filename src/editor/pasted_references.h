#pragma once

#include "page/page.h"

#include <QString>

// Elements copied from one page and pasted into another keep naming the same files: their
// relative picture references and links are rewritten relative to the page pasted into. None of
// this needs a widget.

// What a page's relative references lead from: the address of a page taken from the web, the
// page's own file, or, for a page of this computer opened by its address, that address. Empty for
// a page that has neither, such as a new page not saved yet.
QString referenceBaseOf(const QString &pageAddress, const QString &pageFilePath);

// Whether the reference is only a place in the page it belongs to ("#top") or a query of that
// page ("?x=1"): it means the same from any page and is never rewritten.
bool leadsWithinItsPage(const QString &reference);

// The reference rewritten so that, read from the page `toPage`, it names what it named read from
// `fromPage` (both as referenceBaseOf gives them). A reference with a scheme or a full path, an
// empty one, and every reference copied from a page with no base or into the same folder stay as
// they are. Into a page of the same kind (two files of this computer, two pages of one web server)
// it becomes relative again, with ".." where it must; otherwise it names its file in full: a path
// of this computer, or a web address. A place or a query after the name ("team.qvif?x=1#top")
// follows the rewritten name unchanged, and one alone stays as it is.
QString rebasedReference(const QString &reference, const QString &fromPage, const QString &toPage);

// The element with its link and, for a picture, its source rebased so.
ElementBlock withRebasedReferences(ElementBlock element, const QString &fromPage,
                                   const QString &toPage);

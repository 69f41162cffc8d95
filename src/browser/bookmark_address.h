#pragma once

#include <QString>

// How a bookmark names its page. The bookmarks file holds absolute URIs that any XBEL reader
// takes: "file:///..." for a page on this computer, percent-encoded wherever the address has
// spaces or letters beyond ASCII. The program shows and browses the readable form.

// The URI a bookmark of the address holds. An address the program cannot browse (another
// scheme) is kept as a URI of its own when it is one, and otherwise as it is.
QString hrefOfAddress(const QString &address);

// The address that browses to the page an href names, in readable form. An href of an earlier
// version (a plain local path, or an address with spaces or letters beyond ASCII) is understood
// too; an href of another scheme is kept as it is.
QString addressOfHref(const QString &href);

// Whether the href is already an absolute URI as hrefOfAddress makes them: a scheme, and only
// the characters a URI may hold, every "%" starting an escape. Other programs' hrefs of this form
// are kept as they wrote them.
bool isAbsoluteUri(const QString &href);

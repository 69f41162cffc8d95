#pragma once

#include <QString>

#include <optional>

class PageWindow;

// The page file of this computer that a link of a page leads to, when no such file exists yet;
// nothing for a link to a page that exists, to the web or to nowhere.
std::optional<QString> missingPageOfLink(const QString &link, const QString &pageAddress);

// Writes an empty page with the title as a new file, making its folder when needed; the reason
// when it cannot.
std::optional<QString> createEmptyPage(const QString &path, const QString &title);

// Site > New Page from Link: for the selected element whose link names a missing page of this
// computer, creates that page, titled with the element's caption, and opens it.
void newPageFromLink(PageWindow &window);

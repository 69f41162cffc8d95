#pragma once

#include <QList>
#include <QString>

class PageWindow;
class PageElement;

// The buttons and labels on the page whose caption holds the text, ignoring case, in reading
// order: top to bottom, then left to right. Pictures have no caption and hidden slots hold no
// element; the empty text matches nothing.
QList<PageElement *> findOnPage(const PageWindow &window, const QString &text);

// Where a step from match `current` of `count` lands, going forward or back and wrapping round at
// either end; -1 when there is nothing to step to. From no match (-1) forward is the first.
int stepMatch(int current, int count, bool forward);

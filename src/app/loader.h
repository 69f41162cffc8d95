#pragma once

#include <QString>

class Form1;
struct PageReading;

// Shows a page that has been read on the cleared canvas of the window, slot by slot in the order it
// was read: the page's own fields, the pictures, then buttons and labels with the pending events
// run after each, so that the canvas grows while a long page is built and the user's commands are
// handled. It stops when the page it builds is no longer the canvas's (Open, New, a navigation)
// or the window is closed. A window not shown yet is built at once, for its first frame.
void showPageReading(Form1 &window, const PageReading &reading);

// What kept a page file from giving a page.
struct PageFileProblem
{
    enum class Kind
    {
        CannotOpen,  // missing, unreadable or too large; reason says which
        NoPageLines, // read, but not one line of it belongs to a page
        ReadInPart,  // its reading stopped early; reason says where and why
    };
    Kind kind = Kind::CannotOpen;
    QString reason;
};

// The problem in words for the status bar, the file or address named as the user knows it.
QString describePageFileProblem(const PageFileProblem &problem, const QString &name);

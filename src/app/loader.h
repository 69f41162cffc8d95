#pragma once

#include <QString>

#include <functional>

class PageWindow;
class PictureQueue;
class QListWidget;
struct PageReading;

// What building a page on the canvas needs of the window beyond its page: the queue that fetches
// the page's pictures, the hidden list of picture sources, one row per picture slot placed so far,
// and the count that tells whether the page on the canvas is still the one being built.
struct PageBuildTarget
{
    PageWindow &window;
    PictureQueue &pictureRequests;
    QListWidget &pictureSources;
    std::function<quint64()> pageGeneration;
};

// Shows a page that has been read on the cleared canvas of the window, slot by slot in the order it
// was read: the page's own fields, the pictures, then buttons and labels with the pending events
// run after each, so that the canvas grows while a long page is built and the user's commands are
// handled. It stops when the page it builds is no longer the canvas's (Open, New, a navigation)
// or the window is closed. A window not shown yet is built at once, for its first frame.
void showPageReading(const PageBuildTarget &target, const PageReading &reading);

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

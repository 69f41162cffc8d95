#pragma once

#include "app/loader.h"

#include <QPoint>
#include <QRect>
#include <QString>

#include <functional>
#include <optional>

class History;
class PageElement;
class QDrag;
class QMimeData;

// What the window's tests reach of its inner workings where no control, action or page window
// call does the same: a drag carried to its end without the system's drag loop, the parts of a
// load that the commands run in sequence, the history and the run's private directory. The window
// implements it; nothing of the program uses it.
class WindowTestHooks
{
public:
    virtual ~WindowTestHooks() = default;

    // The data of an element's drag, held at the point `grab` of its widget; and the element that
    // drag data of this window names, nullptr for any other data.
    virtual QMimeData *dragDataOf(PageElement *element, QPoint grab = {}) const = 0;
    virtual PageElement *draggedElementOf(const QMimeData *data) const = 0;
    // Carries a started drag to its end in place of QDrag::exec, which runs an event loop of its
    // own, and gives the drop's action; empty restores QDrag::exec.
    virtual void setDragRunner(std::function<Qt::DropAction(QDrag *drag)> runner) = 0;
    // Where the outline of the element being dragged would put it, in page pixels.
    virtual QRect dragOutlinePlace() const = 0;
    // The kind of element that the next click on the canvas places ("Button", "Label",
    // "Picture"), empty when none waits.
    virtual QString pendingPlacement() const = 0;

    // The steps of a load: the canvas cleared, the address the page came from, the file it
    // belongs to, the page file read onto the canvas (what kept it from giving a page, if
    // anything), and the elements locked for browsing or unlocked for editing.
    virtual void clearPage() = 0;
    virtual void setPageOrigin(const QString &address) = 0;
    virtual void setPageFile(const QString &path) = 0;
    virtual std::optional<PageFileProblem> loadPageOntoCanvas(const QString &path) = 0;
    virtual void lockElements(bool locked) = 0;

    // The pages visited, as Back and Forward go through them.
    virtual const History &browsingHistory() const = 0;

    // The run's private directory (made anew when it has vanished, empty when none can be) and
    // the temporary page file in it.
    virtual QString runDirectory() const = 0;
    virtual QString temporaryPagePath() const = 0;
};

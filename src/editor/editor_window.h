#pragma once

#include "document/edit_view.h"
#include "document/element_state.h"

#include <QList>
#include <QString>

class DragOutline;
class LayoutAids;
class PageElement;
class PictureQueue;
class QListWidget;
class QWidget;

// What the editor needs of its window beyond what every page window gives (PageWindow): the page
// as the undo steps edit it, the drag outline, the layout aids, the place shown in the status bar,
// where pictures and references lead from, the picture-source list and fetcher, links to follow,
// and the panel container with its Apply button.
class EditorWindow
{
public:
    virtual ~EditorWindow() = default;

    virtual EditTarget editTarget() = 0;
    virtual DragOutline &outline() = 0;
    virtual LayoutAids &layoutAids() = 0;
    // The shown elements' boxes, as shown, but for those listed: what a moved box snaps to.
    virtual QList<ElementGeometry> othersOnPage(const QList<PageElement *> &except) = 0;
    // Shows the place in the status bar while an element is dragged or sized; nothing hides it.
    virtual void showPlace(const ElementGeometry *place) = 0;
    // What a picture the user applies is resolved against.
    virtual QString editedPageAddress(const QString &reference) const = 0;
    // What the page's relative references lead from.
    virtual QString referenceBase() const = 0;
    // A page with neither a file nor an address takes the folder of the page that elements were
    // first pasted into it from.
    virtual void adoptReferenceBase(const QString &page) = 0;
    // The picture-source list: row n holds picture slot n's source.
    virtual QListWidget &pictureSources() = 0;
    virtual PictureQueue &pictureRequests() = 0;
    // The browser side of a click on an element.
    virtual void followLink(PageElement *element) = 0;
    // Apply waits while a page is being built.
    virtual bool applyEnabled() const = 0;
    // The panel container, which carries the selection kind.
    virtual QWidget &panelContainer() = 0;
};

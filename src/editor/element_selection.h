#pragma once

#include "document/element_state.h"

#include <QList>
#include <QString>

#include <optional>

class QWidget;

// What the editor has selected: the canvas, or elements of the page, one of them the primary, whose
// panel shows. The panels' tag texts say the same as they always have (the kind, or "WorkSpace", on
// the panel container, the slot on the kind's panel), kept in step here and written nowhere else.
// Once the page on the canvas is replaced, the selection names nothing on it, though the panels
// still show what they showed.
class ElementSelection
{
public:
    // The controls that carry the tag texts: the panel container and each kind's panel.
    struct TagHolders
    {
        QWidget *container = nullptr;
        QWidget *buttonPanel = nullptr;
        QWidget *labelPanel = nullptr;
        QWidget *picturePanel = nullptr;
    };

    static inline const QString CanvasTag = QStringLiteral("WorkSpace");

    // Starts with the canvas named and no page yet.
    explicit ElementSelection(const TagHolders &holders);

    void selectCanvas();
    // Selects the one element, which becomes the primary.
    void select(ElementRef element);
    // Selects the elements, the last of them the primary; none selects the canvas.
    void selectAll(const QList<ElementRef> &elements);
    bool contains(ElementRef element) const { return elements().contains(element); }
    // The page on the canvas was replaced by another one.
    void leavePage();

    // Whether the selection was made on the page now on the canvas.
    bool isOnPage() const { return m_onPage; }
    bool isCanvas() const;
    // The selected elements, the primary last; empty while the canvas is selected or the page was
    // left.
    QList<ElementRef> elements() const { return m_onPage ? m_elements : QList<ElementRef>(); }
    std::optional<ElementRef> primary() const;
    // What the tag texts name, also once the page was left; nothing while they name the canvas or
    // hold what no slot is.
    std::optional<ElementRef> named() const;

private:
    QWidget *panelOf(ElementKind kind) const;

    TagHolders m_holders;
    QList<ElementRef> m_elements;
    bool m_onPage = false;
};

/*
 * Keeps the editor's selection both as a list of elements and as tag texts on the panel widgets.
 * Each select call writes the tags first and then the list. named reads the tags back, while
 * primary and elements read the list, which leavePage empties while the tags stay. isCanvas tests
 * the canvas tag on the container.
 */
#include "editor/element_selection.h"

#include "app/tag.h"
#include "page/value_forms.h"

ElementSelection::ElementSelection(const TagHolders &holders) : m_holders(holders)
{
    // From the start, the container names the canvas, while m_onPage stays false until a selection
    // is made.
    setTag(m_holders.container, CanvasTag);
}

void ElementSelection::selectCanvas()
{
    setTag(m_holders.container, CanvasTag);
    m_elements.clear();
    m_onPage = true;
}

void ElementSelection::select(ElementRef element)
{
    setTag(m_holders.container, kindName(element.kind));
    // The slot is written as a decimal number, which named parses back.
    setTag(panelOf(element.kind), QString::number(element.slot));
    m_elements = {element};
    m_onPage = true;
}

void ElementSelection::selectAll(const QList<ElementRef> &elements)
{
    if (elements.isEmpty()) {
        selectCanvas();
        return;
    }
    // select writes the primary's tags and a one-element list, and the whole list then replaces
    // it, so the last element is the primary both in the tags and in the list.
    select(elements.constLast());
    m_elements = elements;
}

void ElementSelection::leavePage()
{
    m_elements.clear();
    m_onPage = false;
}

bool ElementSelection::isCanvas() const
{
    return tagOf(m_holders.container) == CanvasTag;
}

std::optional<ElementRef> ElementSelection::primary() const
{
    if (!m_onPage || m_elements.isEmpty())
        return std::nullopt;
    return m_elements.constLast();
}

std::optional<ElementRef> ElementSelection::named() const
{
    const std::optional<ElementKind> kind = kindNamed(tagOf(m_holders.container));
    if (!kind)
        return std::nullopt;
    // A slot tag that does not parse as a whole number, or is below 1, names nothing; slot 0 is a
    // kind's template, not an element on the page.
    const std::optional<qint16> slot = ValueForms::readWholeNumber(tagOf(panelOf(*kind)));
    if (!slot || *slot < 1)
        return std::nullopt;
    return ElementRef{*kind, *slot};
}

QWidget *ElementSelection::panelOf(ElementKind kind) const
{
    switch (kind) {
    case ElementKind::Button:
        return m_holders.buttonPanel;
    case ElementKind::Label:
        return m_holders.labelPanel;
    case ElementKind::Picture:
        return m_holders.picturePanel;
    }
    // Reached only for a kind value outside the three.
    return nullptr;
}

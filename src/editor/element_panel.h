#pragma once

#include "document/element_state.h"
#include "document/reference_rewrite.h"
#include "page/element_kind.h"
#include "page/page.h"

#include <QString>

#include <memory>
#include <optional>

class QWidget;

// The property panel of one element kind in the editor: a control per field of the kind, made from
// the kind's rows of the page's field table, so that a field added there shows, fills and applies
// here with nothing listed by hand. It fills itself from a slot's block and reads the block back.
class ElementPanel
{
public:
    // Builds the kind's fields on `panel` from top to bottom, which is also their tab order. The
    // swatches and "..." buttons are named by the field table; the editor connects their clicks.
    static std::unique_ptr<ElementPanel> create(QWidget *panel, ElementKind kind);
    virtual ~ElementPanel() = default;

    QWidget *widget() const { return m_panel; }
    virtual ElementKind kind() const = 0;

    // Shows every field of the block, a block of the panel's kind.
    virtual void fill(const ElementBlock &block) = 0;
    // Shows a place and size in the four place fields alone.
    virtual void showPlace(const ElementGeometry &place) = 0;
    // Whether the width and height fields show that size as the panel writes it.
    virtual bool showsSize(float width, float height) const = 0;
    // Shows the colours a new element of the kind starts with in its swatches.
    virtual void showTemplateColours() = 0;

    // Rewrites what the link and picture fields show, applied or not.
    virtual void rewriteReferences(const ReferenceRewrite &rewrite) = 0;

    // Sets the block's fields from the panel, as Apply takes them. The numbers are read first, in
    // the order a page is read: a field that holds no number, or a negative size, leaves the block
    // as it was, is framed and takes the focus, and its complaint for the status bar is returned.
    virtual std::optional<QString> read(ElementBlock &block) const = 0;

protected:
    explicit ElementPanel(QWidget *panel) : m_panel(panel) {}

private:
    QWidget *m_panel;
};

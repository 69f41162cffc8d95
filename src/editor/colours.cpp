#include "editor/editor.h"

#include "app/common_dialog.h"
#include "app/elements.h"
#include "app/page_window.h"
#include "document/page_document.h"
#include "editor/colour_swatch.h"
#include "editor/editor_window.h"
#include "editor/property_panels.h"

namespace {

// The dialog starts from the swatch's colour. The chosen colour reaches the canvas or the label
// only with Apply; a cancel keeps the swatch.
void chooseColour(CommonDialog &dialogs, QWidget *parent, QFrame *swatch)
{
    if (const std::optional<quint32> colour = dialogs.showColor(parent, swatchColour(swatch)))
        setSwatchColour(swatch, *colour);
}

} // namespace

void Editor::chooseSwatchColour(QFrame *swatch)
{
    chooseColour(m_page.commonDialog(), &m_page, swatch);
}

void Editor::pctWorkColor_Click()
{
    chooseSwatchColour(m_panels->control<QFrame>("pctWorkColor"));
}

void Editor::pctLabelForeColor_Click()
{
    chooseSwatchColour(m_panels->control<QFrame>("pctLabelForeColor"));
}

void Editor::pctLabelBackColor_Click()
{
    chooseSwatchColour(m_panels->control<QFrame>("pctLabelBackColor"));
}

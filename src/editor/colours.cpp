#include "app/main_window.h"

#include "app/common_dialog.h"
#include "editor/colour_swatch.h"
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
    chooseColour(*m_window.Common, &m_window, swatch);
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

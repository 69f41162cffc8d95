#include "app/main_window.h"

#include "app/canvas.h"
#include "app/tag.h"
#include "browser/picture_queue.h"
#include "document/edit_commands.h"
#include "editor/element_state.h"
#include "document/edited_fields.h"
#include "editor/colour_swatch.h"
#include "editor/field_error.h"
#include "editor/field_text.h"
#include "editor/panel_numbers.h"
#include "page/value_forms.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QUndoStack>

#include <cmath>
#include <initializer_list>

namespace {

enum class NumberRule
{
    Any,
    NotNegative
};

struct NumberField
{
    QLineEdit *field;
    const char *name;
    NumberRule rule;
};

int styleOf(const QCheckBox *box)
{
    return box->isChecked() ? 1 : 0;
}

template <typename Element>
Element *slotOnPanel(Element *(PageWindow::*slotOf)(int) const, const PageWindow &window, QWidget *panel)
{
    const std::optional<qint16> slot = ValueForms::readWholeNumber(tagOf(panel));
    if (!slot || *slot < 1)
        return nullptr;
    return (window.*slotOf)(*slot);
}

} // namespace

void Form1::cmdApply_Click()
{
    // Enter in a panel, too, waits for the page being built.
    if (!cmdApply->isEnabled())
        return;
    // Every number of the panel is read before anything changes: a field that holds no number, or
    // a negative size, applies nothing and is framed until it is edited.
    auto readNumbers = [this](std::initializer_list<NumberField> fields, float *values) {
        for (const NumberField &number : fields) {
            const std::optional<float> value = ValueForms::readNumber(number.field->text());
            QString problem;
            if (!value || !std::isfinite(*value))
                problem = tr("%1 must be a number.").arg(QLatin1String(number.name));
            else if (number.rule == NumberRule::NotNegative && *value < 0)
                problem = tr("%1 cannot be negative.").arg(QLatin1String(number.name));
            if (!problem.isEmpty()) {
                markInvalid(number.field, true);
                number.field->setFocus(Qt::OtherFocusReason);
                number.field->selectAll();
                showStatus(problem);
                return false;
            }
            *values++ = *value;
        }
        return true;
    };

    // A complaint about an earlier Apply is stale now.
    showStatus(QString());

    // Apply is one undo step, made only when it changes something. Every Apply fetches the picture
    // it names again, whether or not that changes anything.
    if (tagOf(Picture2) == QLatin1String("WorkSpace")) {
        const PageState before = m_document->pageState();
        PageState after = before;
        after.title = appliedText(*txtTitle, before.title);
        after.colour = swatchColour(pctWorkColor);
        // An emptied field takes the background picture off the page.
        const QString background = appliedText(*txtBackPic, before.background);
        after.background = background;
        if (background.isEmpty())
            after.picture = QImage();
        if (after != before)
            m_undoStack->push(
                new ApplyPageCommand(editTarget(), tr("Change Page"), before, after, background));
        else
            m_pictureQueue->append(background, PictureQueue::BackgroundTarget,
                                   editedPageAddress(background));
        return;
    }

    const std::optional<ElementKind> selected = kindNamed(tagOf(Picture2));
    ElementState before;
    ElementState after;
    QString pictureRequest;
    if (selected == ElementKind::Button) {
        ElementButton *element = slotOnPanel(&Form1::button, *this, pctButton);
        float number[4];
        if (!element || !readNumbers({{txtcmdX, "X", NumberRule::Any},
                                      {txtcmdY, "Y", NumberRule::Any},
                                      {txtcmdWidth, "Width", NumberRule::NotNegative},
                                      {txtcmdHeight, "Height", NumberRule::NotNegative}},
                                     number))
            return;
        before = captureElement(*this, ElementKind::Button, element->index());
        after = before;
        auto &block = std::get<ButtonBlock>(after.block);
        block.caption = appliedText(*txtcmdCaption, block.caption);
        block.left = number[0];
        block.top = number[1];
        block.width = number[2];
        block.height = number[3];
        block.link = appliedText(*txtcmdLink, block.link);
    } else if (selected == ElementKind::Label) {
        ElementLabel *element = slotOnPanel(&Form1::label, *this, pctLabel);
        float number[5];
        if (!element || !readNumbers({{txtlblFontSize, "FontSize", NumberRule::NotNegative},
                                      {txtlblX, "X", NumberRule::Any},
                                      {txtlblY, "Y", NumberRule::Any},
                                      {txtlblWidth, "Width", NumberRule::NotNegative},
                                      {txtlblHeight, "Height", NumberRule::NotNegative}},
                                     number))
            return;
        before = captureElement(*this, ElementKind::Label, element->index());
        after = before;
        auto &block = std::get<LabelBlock>(after.block);
        block.fontSize = number[0];
        // A label whose alignment matched no entry keeps it.
        if (cmblblAlign->currentIndex() >= 0)
            block.alignment = cmblblAlign->currentIndex();
        block.borderStyle = styleOf(chklblBorder);
        block.caption = appliedText(*txtlblCaption, block.caption);
        block.left = number[1];
        block.top = number[2];
        block.width = number[3];
        block.height = number[4];
        block.foreColour = swatchColour(pctLabelForeColor);
        block.backColour = swatchColour(pctLabelBackColor);
        block.backStyle = styleOf(chklblOpaque);
        block.link = appliedText(*txtlblLink, block.link);
    } else if (selected == ElementKind::Picture) {
        ElementPicture *element = slotOnPanel(&Form1::picture, *this, pctPicture);
        float number[4];
        if (!element || !readNumbers({{txtpicX, "X", NumberRule::Any},
                                      {txtpicY, "Y", NumberRule::Any},
                                      {txtpicWidth, "Width", NumberRule::NotNegative},
                                      {txtpicHeight, "Height", NumberRule::NotNegative}},
                                     number))
            return;
        before = captureElement(*this, ElementKind::Picture, element->index());
        after = before;
        auto &block = std::get<PictureBlock>(after.block);
        // An emptied field takes the picture out of the element.
        pictureRequest = appliedText(*txtPicPicture, block.source);
        block.source = pictureRequest;
        if (pictureRequest.isEmpty())
            after.image = QImage();
        block.link = appliedText(*txtpicLink, block.link);
        block.left = number[0];
        block.top = number[1];
        block.borderStyle = styleOf(chkPicBorder);
        // The panel shows a picture without a size of its own at the size it is drawn at; left as
        // shown, the picture keeps taking its image's size.
        const ElementGeometry shown = shownGeometry(*element, geometryOf(*element));
        const bool sizeAsShown = txtpicWidth->text() == panelNumber(shown.width) &&
                                 txtpicHeight->text() == panelNumber(shown.height);
        if (element->hasOwnSize() || !sizeAsShown) {
            block.width = number[2];
            block.height = number[3];
        }
    } else {
        return;
    }
    if (applyToGroup(before, after, pictureRequest))
        return;
    if (after != before)
        m_undoStack->push(
            new ApplyCommand(editTarget(), tr("Change"), before, after, pictureRequest));
    else
        m_pictureQueue->append(pictureRequest, QString::number(slotOf(after.block)),
                               editedPageAddress(pictureRequest));
}

// With several elements of the panel's kind selected, the fields edited on the primary's panel go
// to each of them, one step for all; their other fields stay. A picture whose source was edited is
// fetched for each.
bool Form1::applyToGroup(const ElementState &before, const ElementState &after,
                         const QString &pictureRequest)
{
    const ElementKind kind = kindOf(after.block);
    const int primary = slotOf(after.block);
    QList<PageElement *> members;
    QList<ElementRef> group;
    for (PageElement *member : selectedElements()) {
        group << ElementRef{member->kind(), member->index()};
        if (member->kind() == kind)
            members << member;
    }
    if (members.size() < 2 || members.last()->index() != primary)
        return false;
    const bool sourceEdited =
        kind == ElementKind::Picture &&
        std::get<PictureBlock>(before.block).source != std::get<PictureBlock>(after.block).source;
    auto *step =
        new GroupSlotEdit(editTarget(), groupStepText(tr("Change"), members.size()), group, group);
    for (const PageElement *member : std::as_const(members)) {
        const ElementState from = captureElement(*this, kind, member->index());
        ElementState to = after;
        QString request = pictureRequest;
        if (member->index() != primary) {
            to = from;
            to.block = withEditedFields(from.block, before.block, after.block);
            if (sourceEdited && pictureRequest.isEmpty())
                to.image = QImage();
            if (!sourceEdited)
                request.clear();
        }
        if (to != from)
            new ApplyCommand(editTarget(), tr("Change"), from, to, request, step);
        else
            m_pictureQueue->append(request, QString::number(member->index()),
                                   editedPageAddress(request));
    }
    if (step->childCount() == 0)
        delete step;
    else
        m_undoStack->push(step);
    return true;
}

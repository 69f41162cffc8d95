/*
 * Builds each element kind's property panel from the page's field table and moves values between
 * its controls and an element block. KindPanel, made once per block type, creates one control per
 * field in row order and files it by field number. fill, showPlace and showTemplateColours write
 * to those controls, read parses them back into a block, and rewriteReferences edits the link and
 * picture fields in place. A field's control kind decides both the widget type and the block
 * member's type, so the casts and memberOf calls below rely on the table pairing them correctly.
 */
#include "editor/element_panel.h"

#include "editor/colour_swatch.h"
#include "editor/field_error.h"
#include "editor/field_text.h"
#include "editor/panel_numbers.h"
#include "editor/panel_rows.h"
#include "page/page_fields.h"
#include "page/value_forms.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QLineEdit>

#include <algorithm>
#include <array>
#include <cmath>
#include <span>
#include <type_traits>
#include <vector>

namespace {

// Apply's complaints and the swatches' tips are the window's texts.
QString windowText(const char *text)
{
    return QCoreApplication::translate("Form1", text);
}

template <typename Block> std::span<const Field<Block>> fieldsOf()
{
    // The kind is chosen at compile time; any block type other than a button or label block takes
    // the picture fields.
    if constexpr (std::is_same_v<Block, ButtonBlock>)
        return buttonFields();
    else if constexpr (std::is_same_v<Block, LabelBlock>)
        return labelFields();
    else
        return pictureFields();
}

template <typename Block> std::span<const Field<Block>> fieldsInReadOrder()
{
    if constexpr (std::is_same_v<Block, ButtonBlock>)
        return buttonFieldsInReadOrder();
    else if constexpr (std::is_same_v<Block, LabelBlock>)
        return labelFieldsInReadOrder();
    else
        return pictureFieldsInReadOrder();
}

template <typename Block> constexpr ElementKind kindOfBlock()
{
    if constexpr (std::is_same_v<Block, ButtonBlock>)
        return ElementKind::Button;
    else if constexpr (std::is_same_v<Block, LabelBlock>)
        return ElementKind::Label;
    else
        return ElementKind::Picture;
}

// The member of a field whose value is of the type; nullptr for a field of another type.
template <typename Value, typename Block> Value Block::*memberOf(const Field<Block> &field)
{
    // Field::member is a variant of member pointers, one alternative per value type. Callers
    // choose the value type from the field's control kind, since the nullptr given for a mismatch
    // must not be dereferenced.
    const auto *member = std::get_if<Value Block::*>(&field.member);
    return member ? *member : nullptr;
}

template <typename Block> class KindPanel final : public ElementPanel
{
public:
    explicit KindPanel(QWidget *panel) : ElementPanel(panel)
    {
        // stable_sort orders the fields by panel row and keeps the table's order among fields with
        // the same row number.
        std::vector<Field<Block>> rows(fieldsOf<Block>().begin(), fieldsOf<Block>().end());
        std::stable_sort(rows.begin(), rows.end(),
                         [](const auto &a, const auto &b) { return a.panel.row < b.panel.row; });
        for (const Field<Block> &field : rows)
            m_controls[std::size_t(field.number)] = addRow(field);
    }

    ElementKind kind() const override { return kindOfBlock<Block>(); }

    void fill(const ElementBlock &any) override
    {
        const Block &block = std::get<Block>(any);
        for (const Field<Block> &field : fieldsOf<Block>()) {
            QWidget *control = controlOf(field);
            switch (field.panel.control) {
            case FieldControl::Text:
            case FieldControl::PicturePath:
                // Text and picture-path fields hold a QString member. A line edit may show a
                // longer text cut off at its maxLength, and appliedText accounts for that on read.
                static_cast<QLineEdit *>(control)->setText(block.*memberOf<QString>(field));
                break;
            case FieldControl::Number:
                static_cast<QLineEdit *>(control)->setText(
                    panelNumber(block.*memberOf<float>(field)));
                break;
            case FieldControl::Colour:
                setSwatchColour(static_cast<QFrame *>(control), block.*memberOf<quint32>(field));
                break;
            case FieldControl::Check:
                // Any nonzero flag shows as checked; read writes back only 1 or 0.
                static_cast<QCheckBox *>(control)->setChecked(block.*memberOf<int>(field) != 0);
                break;
            case FieldControl::Alignment: {
                // A code outside the list's entries leaves no entry chosen.
                auto *list = static_cast<QComboBox *>(control);
                const int code = block.*memberOf<int>(field);
                list->setCurrentIndex(code >= 0 && code < list->count() ? code : -1);
                break;
            }
            }
        }
    }

    void showPlace(const ElementGeometry &place) override
    {
        // numberField must find each of these four members among the kind's number fields.
        setNumber(&Block::left, place.left);
        setNumber(&Block::top, place.top);
        setNumber(&Block::width, place.width);
        setNumber(&Block::height, place.height);
    }

    bool showsSize(float width, float height) const override
    {
        // The sizes are compared as text, so a size that differs only beyond what panelNumber
        // writes counts as shown.
        return numberField(&Block::width)->text() == panelNumber(width) &&
               numberField(&Block::height)->text() == panelNumber(height);
    }

    void showTemplateColours() override
    {
        // A default-constructed block holds the template's colours. Only the swatches change, and
        // the other fields keep what they show.
        const Block shape;
        for (const Field<Block> &field : fieldsOf<Block>()) {
            if (field.panel.control == FieldControl::Colour)
                setSwatchColour(static_cast<QFrame *>(controlOf(field)),
                                shape.*memberOf<quint32>(field));
        }
    }

    void rewriteReferences(const ReferenceRewrite &rewrite) override
    {
        for (const Field<Block> &field : fieldsOf<Block>()) {
            // Only the text shown in these line edits changes; the element itself takes the new
            // text only when Apply reads the panel.
            if (isLinkField(field.number) || isPictureReferenceField(field.number)) {
                auto *text = static_cast<QLineEdit *>(controlOf(field));
                text->setText(rewrite(text->text()));
            }
        }
    }

    std::optional<QString> read(ElementBlock &any) const override
    {
        Block &block = std::get<Block>(any);
        // The panel is read into a copy, and the block is assigned only at the end, so a rejected
        // number leaves the block untouched.
        Block read = block;
        // The first pass takes only the number fields, in read order, so the first bad field in
        // that order is the one reported and focused.
        for (const Field<Block> &field : fieldsInReadOrder<Block>()) {
            if (field.panel.control != FieldControl::Number)
                continue;
            auto *text = static_cast<QLineEdit *>(controlOf(field));
            const std::optional<float> value = ValueForms::readNumber(text->text());
            // The caption without its last character names the field in the complaint.
            const QString name = QString(field.panel.caption).chopped(1);
            QString problem;
            // Infinity and NaN are refused, as well as text that does not parse. Only Size fields
            // also refuse negatives, so a place may be negative.
            if (!value || !std::isfinite(*value))
                problem = windowText("%1 must be a number.").arg(name);
            else if (field.form == ValueForm::Size && *value < 0)
                problem = windowText("%1 cannot be negative.").arg(name);
            if (!problem.isEmpty()) {
                // The field is framed, focused and its text selected, so the user can retype it at
                // once.
                markInvalid(text, true);
                text->setFocus(Qt::OtherFocusReason);
                text->selectAll();
                return problem;
            }
            read.*memberOf<float>(field) = *value;
        }
        // The second pass takes the remaining controls, whose values are always accepted; the
        // number fields were taken in the first pass.
        for (const Field<Block> &field : fieldsOf<Block>()) {
            QWidget *control = controlOf(field);
            switch (field.panel.control) {
            case FieldControl::Number:
                break;
            case FieldControl::Text:
            case FieldControl::PicturePath: {
                QString &text = read.*memberOf<QString>(field);
                // appliedText keeps the element's full text when the field shows it cut off and
                // has not been edited.
                text = appliedText(*static_cast<QLineEdit *>(control), text);
                break;
            }
            case FieldControl::Colour:
                read.*memberOf<quint32>(field) = swatchColour(static_cast<QFrame *>(control));
                break;
            case FieldControl::Check:
                read.*memberOf<int>(field) = static_cast<QCheckBox *>(control)->isChecked() ? 1 : 0;
                break;
            case FieldControl::Alignment: {
                // An element whose code matched no entry keeps it.
                const int entry = static_cast<QComboBox *>(control)->currentIndex();
                // fill sets index -1 for a code outside the list, so -1 here keeps the block's own
                // code.
                if (entry >= 0)
                    read.*memberOf<int>(field) = entry;
                break;
            }
            }
        }
        block = read;
        return std::nullopt;
    }

private:
    QWidget *addRow(const Field<Block> &field)
    {
        using namespace PanelRows;
        QWidget *panel = widget();
        const PanelRow &row = field.panel;
        // The foot row takes its top from footRowTop, and every other row takes its top from its
        // row number.
        const int top = row.row == PanelFootRow ? footRowTop() : rowTop(row.row);
        QWidget *control = nullptr;
        switch (row.control) {
        case FieldControl::Text:
        case FieldControl::Number:
            control = addTextRow(panel, row.name, row.caption, top);
            break;
        case FieldControl::PicturePath: {
            QLineEdit *path = addTextRow(panel, row.name, row.caption, top);
            // The browse button sits beside the path field, but the row's control is the path
            // field itself, so fill and read see a line edit.
            addBrowseButton(panel, row.browseButton, path);
            control = path;
            break;
        }
        case FieldControl::Colour: {
            control = addSwatchRow(panel, row.name, row.caption, top);
            break;
        }
        case FieldControl::Check:
            control = addCheckRow(panel, row.name, row.caption, top);
            break;
        case FieldControl::Alignment:
            control = addAlignmentRow(panel, row.name, row.caption, top);
            break;
        }
        // A row without a tip gets none.
        if (row.tip)
            setRowTip(control, windowText(row.tip));
        return control;
    }

    QWidget *controlOf(const Field<Block> &field) const
    {
        // Only fields of this panel's kind have a control here, since the constructor filled only
        // their entries.
        return m_controls[std::size_t(field.number)];
    }

    QLineEdit *numberField(float Block::*member) const
    {
        for (const Field<Block> &field : fieldsOf<Block>()) {
            if (memberOf<float>(field) == member)
                return static_cast<QLineEdit *>(controlOf(field));
        }
        return nullptr;
    }

    void setNumber(float Block::*member, float value)
    {
        numberField(member)->setText(panelNumber(value));
    }

    // By field number, over the three kinds.
    std::array<QWidget *, FieldCount> m_controls{};
};

} // namespace

std::unique_ptr<ElementPanel> ElementPanel::create(QWidget *panel, ElementKind kind)
{
    // Picture falls out of the switch, so any kind value other than Button or Label also gets a
    // picture panel.
    switch (kind) {
    case ElementKind::Button:
        return std::make_unique<KindPanel<ButtonBlock>>(panel);
    case ElementKind::Label:
        return std::make_unique<KindPanel<LabelBlock>>(panel);
    case ElementKind::Picture:
        break;
    }
    return std::make_unique<KindPanel<PictureBlock>>(panel);
}

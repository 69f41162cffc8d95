/*
 * Places the property panels' rows at fixed pixel positions. Each add function creates a field at
 * FieldLeft and the given top, and every one except addBrowseButton adds a caption to its left,
 * found again through the field's object name. rowTop spaces rows 18 pixels apart from a top of 4,
 * and the link row sits at 218. Once a panel is filled, stretchRows widens its text fields, lists
 * and heading to the right edge or to a button on the same row, and usePanelFont shrinks the font
 * until the widest caption fits.
 */
#include "editor/panel_rows.h"

#include "editor/colour_swatch.h"
#include "editor/field_error.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QObject>
#include <QPushButton>

namespace PanelRows {

namespace {

constexpr int RightMargin = 2;
constexpr int BrowseButtonWidth = 22;
constexpr int BrowseButtonGap = 2;
// Rows of RowHeight 17 one step apart leave a pixel between them; rowTop(2) is 4 + 2 × 18 = 40.
constexpr int RowStep = 18;
constexpr int FirstRowTop = 4;
constexpr int LinkRowTop = 218;

QString captionName(const QWidget *field)
{
    // setRowTip finds the caption again by this name.
    return field->objectName() + QStringLiteral("Caption");
}

void addCaption(QWidget *panel, QWidget *field, const QString &text)
{
    auto *caption = new QLabel(text, panel);
    caption->setObjectName(captionName(field));
    // The caption takes the field's top and height, so both line up on the same row.
    caption->setGeometry(CaptionLeft, field->y(), CaptionWidth, field->height());
    caption->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    // As the field's buddy, a shortcut mark in the caption's text moves focus to the field.
    caption->setBuddy(field);
}

template <typename Control> Control *placeField(Control *field, const QString &name, int top)
{
    field->setObjectName(name);
    field->setGeometry(FieldLeft, top, FieldWidth, RowHeight);
    return field;
}

} // namespace

int rowTop(int row)
{
    return FirstRowTop + row * RowStep;
}

int footRowTop()
{
    return LinkRowTop;
}

QLineEdit *addTextRow(QWidget *panel, const QString &name, const QString &caption, int top)
{
    auto *field = placeField(new QLineEdit(panel), name, top);
    // Apply frames a field it could not read; the frame goes as soon as the text changes.
    QObject::connect(field, &QLineEdit::textChanged, field, [field] { markInvalid(field, false); });
    addCaption(panel, field, caption);
    return field;
}

QCheckBox *addCheckRow(QWidget *panel, const QString &name, const QString &caption, int top)
{
    auto *field = placeField(new QCheckBox(QStringLiteral("Yes"), panel), name, top);
    // A check box's own text would win over its caption, and "Yes" says nothing.
    field->setAccessibleName(caption);
    addCaption(panel, field, caption);
    return field;
}

ColourSwatch *addSwatchRow(QWidget *panel, const QString &name, const QString &caption, int top)
{
    auto *field = placeField(new ColourSwatch(panel), name, top);
    addCaption(panel, field, caption);
    return field;
}

QComboBox *addAlignmentRow(QWidget *panel, const QString &name, const QString &caption, int top)
{
    auto *field = placeField(new QComboBox(panel), name, top);
    field->addItems({QStringLiteral("Left"), QStringLiteral("Right"), QStringLiteral("Center")});
    addCaption(panel, field, caption);
    return field;
}

QPushButton *addBrowseButton(QWidget *panel, const QString &name, QLineEdit *field)
{
    auto *button = new QPushButton(QStringLiteral("..."), panel);
    button->setObjectName(name);
    // The button is placed right of the field at the same top; stretchRows later pairs the two by
    // that top and moves the button to the panel's edge.
    button->setGeometry(field->x() + field->width() + BrowseButtonGap, field->y(),
                        BrowseButtonWidth, field->height());
    button->setToolTip(QObject::tr("Choose a picture file"));
    return button;
}

void setRowTip(QWidget *field, const QString &tip)
{
    field->setToolTip(tip);
    if (auto *caption = field->parentWidget()->findChild<QLabel *>(captionName(field)))
        caption->setToolTip(tip);
}

void stretchRows(QWidget *panel)
{
    const int right = panel->width() - RightMargin;
    const QList<QPushButton *> buttons =
        panel->findChildren<QPushButton *>(Qt::FindDirectChildrenOnly);
    // Buttons are moved first, so their final x is known when the rows measure up to them.
    for (QPushButton *button : buttons)
        button->move(right - button->width(), button->y());
    for (QWidget *row : panel->findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
        // Only text fields, lists and the element named lblWorkSpace stretch; check boxes and
        // swatches keep FieldWidth.
        const bool stretches = qobject_cast<QLineEdit *>(row) || qobject_cast<QComboBox *>(row) ||
                               row->objectName() == QLatin1String("lblWorkSpace");
        if (!stretches)
            continue;
        int end = right;
        for (QPushButton *button : buttons) {
            // A button on the same top ends the row 2 pixels short of the button.
            if (button->y() == row->y())
                end = button->x() - BrowseButtonGap;
        }
        // A row is never made narrower than FieldWidth. For a panel 200 wide, right is 198, the
        // button moves to 176, and a row at x 50 ends at 174, so it is 124 wide.
        row->resize(qMax(FieldWidth, end - row->x()), row->height());
    }
}

void usePanelFont(QWidget *panel)
{
    QFont font = panel->font();
    // The desktop's font is capped at 8 points and never enlarged.
    font.setPointSizeF(qMin(font.pointSizeF(), 8.0));
    // The font shrinks in half-point steps while "FontSize:" measures at least CaptionWidth. It
    // stops once the size is 6 points or less, even if the text still does not fit: from 8 points
    // the steps are 7.5, 7, 6.5 and 6.
    while (font.pointSizeF() > 6 &&
           QFontMetrics(font).horizontalAdvance(QStringLiteral("FontSize:")) >= CaptionWidth)
        font.setPointSizeF(font.pointSizeF() - 0.5);
    panel->setFont(font);
}

} // namespace PanelRows

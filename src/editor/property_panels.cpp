/*
 * Builds the editor's property panels and moves the page's state in and out of the workspace
 * panel. The constructor puts a stacked layout of five panels in a widget at the container's top
 * and shows the workspace panel first. The element panels come from ElementPanel::create, and the
 * workspace fields are made by hand. showPage fills the workspace fields from the page, and
 * pageAsApplied reads them back over an earlier PageState. rewriteReferences passes the background
 * field and each element panel through one rewrite, and layOut resizes every panel, shown or not.
 */
#include "editor/property_panels.h"

#include "app/tag.h"
#include "document/system_colours.h"
#include "editor/colour_swatch.h"
#include "editor/field_text.h"
#include "editor/panel_rows.h"

#include <QCoreApplication>
#include <QFont>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QStackedLayout>
#include <QWidget>

namespace {

// The workspace panel's texts are the window's.
QString windowText(const char *text)
{
    return QCoreApplication::translate("Form1", text);
}

} // namespace

PropertyPanels::PropertyPanels(QWidget *container, QSize stackSize)
{
    m_stackArea = new QWidget(container);
    m_stackArea->setObjectName(QStringLiteral("panelStack"));
    m_stackArea->setGeometry(QRect(QPoint(0, 0), stackSize));
    m_stack = new QStackedLayout(m_stackArea);
    m_stack->setObjectName(QStringLiteral("panelStack"));
    m_stack->setContentsMargins(0, 0, 0, 0);
    auto makePanel = [this](const char *name) {
        auto *panel = new QWidget;
        panel->setObjectName(QLatin1String(name));
        // The stack owns each panel once it is added, and the order of the makePanel calls fixes
        // their indexes: Idle 0, buttons 1, labels 2, pictures 3, workspace 4.
        setTag(panel, QStringLiteral("0"));
        m_stack->addWidget(panel);
        return panel;
    };
    m_idle = makePanel("Idle");
    QWidget *buttons = makePanel("pctButton");
    QWidget *labels = makePanel("pctLabel");
    QWidget *pictures = makePanel("pctPicture");
    m_workspace = makePanel("pctWorkspace");
    m_stack->setCurrentWidget(m_workspace);
    for (QWidget *panel : {m_workspace, buttons, labels, pictures})
        PanelRows::usePanelFont(panel);

    createWorkspaceFields();
    // Each element kind's panel is made from its rows of the field table.
    const std::pair<QWidget *, ElementKind> kinds[] = {
        {buttons, ElementKind::Button},
        {labels, ElementKind::Label},
        {pictures, ElementKind::Picture},
    };
    for (const auto &[panel, kind] : kinds) {
        // m_elements is indexed by the kind's enum value and holds three panels, so each
        // ElementKind must convert to 0, 1 or 2.
        m_elements[std::size_t(kind)] = ElementPanel::create(panel, kind);
        // Until something is selected the swatches show the colours a new element has.
        m_elements[std::size_t(kind)]->showTemplateColours();
    }
}

PropertyPanels::~PropertyPanels() = default;

void PropertyPanels::createWorkspaceFields()
{
    using namespace PanelRows;
    // The page's own fields are no element's, and no table's: they are listed here.
    auto *heading = new QLabel(QStringLiteral("WorkSpace"), m_workspace);
    heading->setObjectName(QStringLiteral("lblWorkSpace"));
    // The heading spans the caption and field columns of row 0. Rows 1 to 3 below it hold the
    // title, the colour and the back picture.
    heading->setGeometry(CaptionLeft, rowTop(0), CaptionWidth + FieldWidth, RowHeight);
    heading->setAlignment(Qt::AlignCenter);
    QFont headingFont = heading->font();
    headingFont.setBold(true);
    heading->setFont(headingFont);
    m_title =
        addTextRow(m_workspace, QStringLiteral("txtTitle"), QStringLiteral("Title:"), rowTop(1));
    ColourSwatch *colour = addSwatchRow(m_workspace, QStringLiteral("pctWorkColor"),
                                        QStringLiteral("Color:"), rowTop(2));
    m_colour = colour;
    // The back picture field is built without addTextRow: it has no caption, spans both columns
    // like the heading, and gets its browse button beside it.
    m_background = new QLineEdit(m_workspace);
    m_background->setObjectName(QStringLiteral("txtBackPic"));
    m_background->setGeometry(CaptionLeft, rowTop(3), CaptionWidth + FieldWidth, RowHeight);
    m_background->setPlaceholderText(windowText("Back picture"));
    m_background->setToolTip(windowText("The page's background picture"));
    m_background->setAccessibleName(windowText("Back picture"));
    addBrowseButton(m_workspace, QStringLiteral("cmdBackPicBrowse"), m_background);
    // Until something is selected the swatch shows the colour a new page has.
    colour->setColour(SystemColour::WindowBackground);
}

void PropertyPanels::show(QWidget *panel)
{
    m_stack->setCurrentWidget(panel);
}

QWidget *PropertyPanels::shown() const
{
    return m_stack->currentWidget();
}

void PropertyPanels::showPage(const QString &title, quint32 colour, const QString &background)
{
    m_background->setText(background);
    m_title->setText(title);
    // The colour travels as a quint32 here, and pageAsApplied reads it back from the same swatch.
    setSwatchColour(m_colour, colour);
}

PageState PropertyPanels::pageAsApplied(const PageState &before) const
{
    PageState after = before;
    // Title and background go through appliedText together with their earlier values, while the
    // colour takes the swatch's value outright.
    after.title = appliedText(*m_title, before.title);
    after.colour = swatchColour(m_colour);
    after.background = appliedText(*m_background, before.background);
    return after;
}

void PropertyPanels::rewriteReferences(const ReferenceRewrite &rewrite)
{
    // The background field's text is rewritten in place whether or not it was applied. Each
    // element panel then does the same with its own fields.
    m_background->setText(rewrite(m_background->text()));
    for (const auto &panel : m_elements)
        panel->rewriteReferences(rewrite);
}

void PropertyPanels::layOut(int width)
{
    // Only the width follows the container; the height stays the one given at construction.
    m_stackArea->resize(width, m_stackArea->height());
    // The stack sizes only the panel on view; the others are sized now, so that each is ready.
    for (int at = 0; at < m_stack->count(); ++at) {
        QWidget *panel = m_stack->widget(at);
        panel->resize(m_stackArea->size());
        // Each panel is stretched only after its resize, so its rows see the new width.
        PanelRows::stretchRows(panel);
    }
}

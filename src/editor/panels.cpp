#include "app/main_window.h"

#include "document/system_colours.h"
#include "editor/alt_keys.h"
#include "editor/colour_swatch.h"
#include "editor/element_panel.h"
#include "editor/panel_rows.h"

#include <QCheckBox>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <type_traits>

void Form1::createPanelFields()
{
    using namespace PanelRows;
    for (QWidget *panel : {pctWorkspace, pctButton, pctLabel, pctPicture})
        usePanelFont(panel);

    // The page's own fields are no element's: the workspace panel lists them here.
    auto *heading = new QLabel(QStringLiteral("WorkSpace"), pctWorkspace);
    heading->setObjectName(QStringLiteral("lblWorkSpace"));
    heading->setGeometry(CaptionLeft, rowTop(0), CaptionWidth + FieldWidth, RowHeight);
    heading->setAlignment(Qt::AlignCenter);
    QFont headingFont = heading->font();
    headingFont.setBold(true);
    heading->setFont(headingFont);
    txtTitle =
        addTextRow(pctWorkspace, QStringLiteral("txtTitle"), QStringLiteral("Title:"), rowTop(1));
    ColourSwatch *workColour = addSwatchRow(pctWorkspace, QStringLiteral("pctWorkColor"),
                                            QStringLiteral("Color:"), rowTop(2));
    pctWorkColor = workColour;
    txtBackPic = new QLineEdit(pctWorkspace);
    txtBackPic->setObjectName(QStringLiteral("txtBackPic"));
    txtBackPic->setGeometry(CaptionLeft, rowTop(3), CaptionWidth + FieldWidth, RowHeight);
    txtBackPic->setPlaceholderText(tr("Back picture"));
    txtBackPic->setToolTip(tr("The page's background picture"));
    txtBackPic->setAccessibleName(tr("Back picture"));
    cmdBackPicBrowse =
        addBrowseButton(pctWorkspace, QStringLiteral("cmdBackPicBrowse"), txtBackPic);
    // Until something is selected the swatch shows the colour a new page has.
    workColour->setColour(SystemColour::WindowBackground);
    connect(workColour, &ColourSwatch::clicked, this, &Form1::pctWorkColor_Click);
    connect(cmdBackPicBrowse, &QPushButton::clicked, this, &Form1::cmdBackPicBrowse_Click);

    // Each element kind's panel is made from its rows of the field table.
    const ElementPanel::Choosers choosers{
        [this](QFrame *swatch) { chooseSwatchColour(swatch); },
        [this](QLineEdit *field) { choosePictureFile(field); },
    };
    for (QWidget *panel : {pctButton, pctLabel, pctPicture}) {
        const ElementKind kind = panel == pctButton  ? ElementKind::Button
                                 : panel == pctLabel ? ElementKind::Label
                                                     : ElementKind::Picture;
        m_panels[std::size_t(kind)] = ElementPanel::create(panel, kind, choosers);
        // Until something is selected the swatches show the colours a new element has.
        m_panels[std::size_t(kind)]->showTemplateColours();
    }
    const auto find = [](QWidget *panel, auto *&control, const char *name) {
        control = panel->findChild<std::remove_reference_t<decltype(*control)> *>(
            QLatin1String(name), Qt::FindDirectChildrenOnly);
    };
    find(pctButton, txtcmdCaption, "txtcmdCaption");
    find(pctButton, txtcmdX, "txtcmdX");
    find(pctButton, txtcmdY, "txtcmdY");
    find(pctButton, txtcmdWidth, "txtcmdWidth");
    find(pctButton, txtcmdHeight, "txtcmdHeight");
    find(pctButton, txtcmdLink, "txtcmdLink");
    find(pctLabel, txtlblCaption, "txtlblCaption");
    find(pctLabel, txtlblX, "txtlblX");
    find(pctLabel, txtlblY, "txtlblY");
    find(pctLabel, txtlblWidth, "txtlblWidth");
    find(pctLabel, txtlblHeight, "txtlblHeight");
    find(pctLabel, pctLabelForeColor, "pctLabelForeColor");
    find(pctLabel, pctLabelBackColor, "pctLabelBackColor");
    find(pctLabel, chklblOpaque, "chklblOpaque");
    find(pctLabel, chklblBorder, "chklblBorder");
    find(pctLabel, cmblblAlign, "cmblblAlign");
    find(pctLabel, txtlblFontSize, "txtlblFontSize");
    find(pctLabel, txtlblLink, "txtlblLink");
    find(pctPicture, txtpicX, "txtpicX");
    find(pctPicture, txtpicY, "txtpicY");
    find(pctPicture, txtpicWidth, "txtpicWidth");
    find(pctPicture, txtpicHeight, "txtpicHeight");
    find(pctPicture, txtPicPicture, "txtPicPicture");
    find(pctPicture, cmdPicBrowse, "cmdPicBrowse");
    find(pctPicture, chkPicBorder, "chkPicBorder");
    find(pctPicture, txtpicLink, "txtpicLink");
    new AltKeysTypeNothing(Picture2);
    layOutPanels();
}

void Form1::layOutPanels()
{
    const int width = Picture2->width();
    QWidget *stackArea = pctWorkspace->parentWidget();
    stackArea->resize(width, stackArea->height());
    // The stack sizes only the panel on view; the others are sized now, so that each is ready.
    for (QWidget *panel : {Idle, pctWorkspace, pctButton, pctLabel, pctPicture}) {
        panel->resize(stackArea->size());
        PanelRows::stretchRows(panel);
    }
    cmdApply->resize(width, cmdApply->height());
}

bool Form1::panelContainerEvent(QEvent *event)
{
    if (event->type() == QEvent::Resize) {
        layOutPanels();
        return false;
    }
    // Enter in a field reaches the container when the field has no use for it: it applies the
    // panel, as the Apply button does.
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            cmdApply_Click();
            return true;
        }
    }
    return false;
}

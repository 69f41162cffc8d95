#pragma once

#include <QString>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;
class QWidget;
class ColourSwatch;

// The rows of the property panels. Every row is a caption at the left and its field beside it, and
// the link row sits at the panel's foot. Text fields and lists take the width the container gives
// the panels (stretchRows).
namespace PanelRows {

inline constexpr int CaptionLeft = 2;
inline constexpr int CaptionWidth = 48;
inline constexpr int FieldLeft = CaptionLeft + CaptionWidth;
inline constexpr int FieldWidth = 45;
inline constexpr int RowHeight = 17;

// The top of a row, counted from 0 at the panel's top; the foot row is the link's.
int rowTop(int row);
int footRowTop();

QLineEdit *addTextRow(QWidget *panel, const QString &name, const QString &caption, int top);
QCheckBox *addCheckRow(QWidget *panel, const QString &name, const QString &caption, int top);
ColourSwatch *addSwatchRow(QWidget *panel, const QString &name, const QString &caption, int top);
// The list of a label's alignments: "Left", "Right", "Center", the code being the entry's place.
QComboBox *addAlignmentRow(QWidget *panel, const QString &name, const QString &caption, int top);
// The "..." button that chooses a picture file for the field beside it.
QPushButton *addBrowseButton(QWidget *panel, const QString &name, QLineEdit *field);
// Gives the field and its caption the tool tip.
void setRowTip(QWidget *field, const QString &tip);

// Text fields, lists and the heading reach to the panel's right edge, or to the button beside
// them; that button keeps to the edge.
void stretchRows(QWidget *panel);
// A small font, made smaller still where the desktop's font would not fit the widest caption.
void usePanelFont(QWidget *panel);

} // namespace PanelRows

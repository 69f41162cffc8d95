#pragma once

#include <QObject>

class QWidget;

// In the fields of the editor's panels a key held with Alt is a command's key and never text, as
// in desktop programs: the command whose shortcut it is acts (Alt+A aligns the selection left),
// and a key that no command has, or one whose command cannot act now, types nothing. Qt's line
// edit would insert the letter, because it accepts Alt for keyboards whose Alt types characters;
// on this desktop those characters come with AltGr, a modifier of its own.
class AltKeysTypeNothing : public QObject
{
public:
    // Watches every line edit under `fields`, and lives as its child.
    explicit AltKeysTypeNothing(QWidget *fields);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
};

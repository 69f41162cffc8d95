#include "editor/alt_keys.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QWidget>

AltKeysTypeNothing::AltKeysTypeNothing(QWidget *fields) : QObject(fields)
{
    for (QLineEdit *field : fields->findChildren<QLineEdit *>())
        field->installEventFilter(this);
}

// A shortcut that matches takes the key before the field sees it; what reaches the field here
// found no command to act.
bool AltKeysTypeNothing::eventFilter(QObject *, QEvent *event)
{
    if (event->type() != QEvent::KeyPress)
        return false;
    const auto *key = static_cast<QKeyEvent *>(event);
    const Qt::KeyboardModifiers held = key->modifiers() & ~(Qt::ShiftModifier | Qt::KeypadModifier);
    // Alt with Enter still applies the panel, and Alt with an arrow moves the cursor.
    return held == Qt::AltModifier && !key->text().isEmpty() && key->text().front().isPrint();
}

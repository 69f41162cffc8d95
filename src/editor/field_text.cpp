/*
 * Chooses between a field's shown text and the element's full text when the field holds a copy
 * that was cut off.
 */
#include "editor/field_text.h"

#include <QLineEdit>

QString appliedText(const QLineEdit &field, const QString &current)
{
    // With maxLength 4, a field showing "abcd" and a current text of "abcdef" count as cut off;
    // once the user edits the field, isModified is true and the field's text is taken.
    const bool cutOff = field.text().size() == field.maxLength() &&
                        current.size() > field.maxLength() && current.startsWith(field.text());
    if (cutOff && !field.isModified())
        return current;
    return field.text();
}

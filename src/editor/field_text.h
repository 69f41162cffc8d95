#pragma once

#include <QString>

class QLineEdit;

// A text field holds at most its maxLength() characters, so a longer caption, link or title shows
// cut off in the panel. The text that Apply takes from the field: the element's whole text while
// the field shows only the start of it and the user has not edited the field, else the field's.
QString appliedText(const QLineEdit &field, const QString &current);

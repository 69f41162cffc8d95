#pragma once

#include "site/text_words.h"

#include <QList>
#include <QObject>

#include <functional>

class QLineEdit;

// Underlines the unknown words of a line edit's text with the spell-check underline, as the user
// types. A QLineEdit has no formats of its own to set; it takes those an input method gives the
// text being composed, so the underlines come as an input method event that composes nothing.
// Lives as a child of the field.
class SpellingUnderline : public QObject
{
    Q_OBJECT
public:
    // The words of a text to underline.
    using UnknownWords = std::function<QList<TextWord>(const QString &text)>;

    SpellingUnderline(QLineEdit *field, UnknownWords unknownWords);

    // Underlines again, as the words known may have changed.
    void refresh();
    // The words underlined now.
    const QList<TextWord> &underlined() const { return m_underlined; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void underline(const QList<TextWord> &words);

    QLineEdit *m_field;
    UnknownWords m_unknownWords;
    QList<TextWord> m_underlined;
    // While an input method composes text in the field, its formats are its own.
    bool m_composing = false;
    bool m_sending = false;
};

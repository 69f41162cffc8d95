#include "editor/spelling_underline.h"

#include <QCoreApplication>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QTextCharFormat>

SpellingUnderline::SpellingUnderline(QLineEdit *field, UnknownWords unknownWords)
    : QObject(field), m_field(field), m_unknownWords(std::move(unknownWords))
{
    field->installEventFilter(this);
    connect(field, &QLineEdit::textChanged, this, &SpellingUnderline::refresh);
}

void SpellingUnderline::refresh()
{
    if (m_composing)
        return;
    const QList<TextWord> words = m_unknownWords(m_field->text());
    // Typing changes the text under the underlines: they are set anew whenever it changes.
    underline(words);
}

void SpellingUnderline::underline(const QList<TextWord> &words)
{
    QTextCharFormat format;
    format.setUnderlineStyle(QTextCharFormat::SpellCheckUnderline);
    format.setUnderlineColor(Qt::red);
    QList<QInputMethodEvent::Attribute> attributes;
    // The field places an input method's formats from its cursor.
    const int cursor = m_field->cursorPosition();
    for (const TextWord &word : words)
        attributes.append(
            {QInputMethodEvent::TextFormat, int(word.start) - cursor, int(word.length()), format});
    QInputMethodEvent event(QString(), attributes);
    m_sending = true;
    QCoreApplication::sendEvent(m_field, &event);
    m_sending = false;
    m_underlined = words;
}

bool SpellingUnderline::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_field && event->type() == QEvent::InputMethod && !m_sending) {
        const bool composing = !static_cast<QInputMethodEvent *>(event)->preeditString().isEmpty();
        if (m_composing && !composing) {
            // The composition ends once the field has taken the text it gives.
            m_composing = false;
            QMetaObject::invokeMethod(this, &SpellingUnderline::refresh, Qt::QueuedConnection);
        }
        m_composing = composing;
    }
    return QObject::eventFilter(watched, event);
}

/*
 * Builds a Yes/No dialog that shows a wrapped question, a read-only list of items and the buttons,
 * with Yes as the default. The list's minimum size comes from its rows and widest item, capped by
 * the screen, so short lists show whole and long ones scroll.
 */
#include "app/list_question_dialog.h"

#include <QDialogButtonBox>
#include <QGuiApplication>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

#include <algorithm>

ListQuestionDialog::ListQuestionDialog(QWidget *parent, const QString &title,
                                       const QString &question, const QStringList &items)
    : QDialog(parent), m_list(new QListWidget(this))
{
    setWindowTitle(title);
    auto *text = new QLabel(question, this);
    text->setObjectName(QStringLiteral("lblQuestion"));
    text->setWordWrap(true);
    m_list->setObjectName(QStringLiteral("lstQuestionItems"));
    m_list->setAccessibleName(question);
    m_list->addItems(items);
    m_list->setSelectionMode(QAbstractItemView::NoSelection);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Yes | QDialogButtonBox::No, this);
    buttons->button(QDialogButtonBox::Yes)->setDefault(true);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(text);
    layout->addWidget(m_list, 1);
    layout->addWidget(buttons);

    // With no parent the primary screen is used; with no screen at all, an 800×600 area.
    const QScreen *screen = parent ? parent->screen() : QGuiApplication::primaryScreen();
    const QRect available = screen ? screen->availableGeometry() : QRect(0, 0, 800, 600);
    const int frame = 2 * m_list->frameWidth();
    // For example, 30 rows of 18 pixels plus a 2-pixel frame ask for 542 pixels, which on a screen
    // with 1000 pixels available is capped at 500. An empty list asks for only its frame.
    const int rows = items.isEmpty() ? 0 : m_list->sizeHintForRow(0) * int(items.size());
    const int widest = m_list->sizeHintForColumn(0);
    m_list->setMinimumHeight(std::min(rows + frame, available.height() / 2));
    m_list->setMinimumWidth(std::min(widest + frame + 24, available.width() * 2 / 3));
    // Capping the dialog at the screen's available height keeps its buttons reachable.
    setMaximumHeight(available.height());
}

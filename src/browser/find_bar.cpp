/*
 * Finds text among the page's captions and shows where it lies. FindBar owns the text field, the
 * buttons and the window-wide actions. search() asks findOnPage for the matches, step() moves
 * through them with stepMatch, and showCurrent() updates the result label, hands the matches to
 * FindMarks and scrolls the current one into view. FindMarks is a transparent child laid over the
 * whole canvas. It watches the canvas for resizes and each matched widget for moves, resizes and
 * visibility changes, and repaints its marks to follow them. When the document signals a replaced
 * page, a flag makes the next step search again, not step through stale matches.
 */
#include "browser/find_bar.h"

#include "app/canvas.h"
#include "app/elements.h"
#include "app/page_window.h"
#include "browser/find_in_page.h"
#include "document/page_document.h"

#include <QAction>
#include <QApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QToolButton>

namespace {

const QColor MatchColour(255, 225, 0);
const QColor CurrentColour(255, 120, 0);

} // namespace

FindMarks::FindMarks(QWidget *canvas) : QWidget(canvas)
{
    setObjectName(QStringLiteral("findMarks"));
    // Mouse events pass through to the page below, and no background is painted, so only the marks
    // cover the page.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    // Covering the canvas from its origin puts the marks in the same coordinates as the canvas's
    // child widgets, whose geometry paintEvent uses directly.
    setGeometry(canvas->rect());
    canvas->installEventFilter(this);
    hide();
}

void FindMarks::setMatches(const QList<PageElement *> &matches, int current)
{
    // The filters on the previous matches come off first, so a widget that is no longer a match
    // stops causing repaints. A null pointer means the widget is gone.
    for (const QPointer<QWidget> &widget : std::as_const(m_matches)) {
        if (widget)
            widget->removeEventFilter(this);
    }
    m_matches.clear();
    for (PageElement *element : matches) {
        m_matches.append(element->widget());
        // An element moved, sized or removed while the bar is open takes its mark along.
        element->widget()->installEventFilter(this);
    }
    m_current = current;
    // The overlay is hidden when there are no marks, and raised so it stays above elements added
    // since it was made.
    setVisible(!m_matches.isEmpty());
    raise();
    update();
}

bool FindMarks::eventFilter(QObject *watched, QEvent *event)
{
    // Resizes of the canvas keep the overlay covering it, and changes to a watched element repaint
    // the marks. Returning the base result lets every event continue to its target.
    if (watched == parent() && event->type() == QEvent::Resize)
        setGeometry(parentWidget()->rect());
    else if (watched != parent() &&
             (event->type() == QEvent::Move || event->type() == QEvent::Resize ||
              event->type() == QEvent::Hide || event->type() == QEvent::Show))
        update();
    return QWidget::eventFilter(watched, event);
}

void FindMarks::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    for (int i = 0; i < m_matches.size(); ++i) {
        const QWidget *widget = m_matches.at(i);
        // A deleted or hidden element keeps its index, so m_current still points at the right
        // entry, but it gets no mark.
        if (!widget || widget->isHidden())
            continue;
        const bool current = i == m_current;
        QColor fill = current ? CurrentColour : MatchColour;
        // The current match gets a stronger fill and a thicker outline. Both fills are partly
        // transparent so the caption stays readable.
        fill.setAlpha(current ? 110 : 80);
        painter.fillRect(widget->geometry(), fill);
        painter.setPen(QPen(current ? CurrentColour : MatchColour, current ? 3 : 2));
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(widget->geometry().adjusted(-1, -1, 0, 0));
    }
}

FindBar::FindBar(PageWindow &window, QScrollArea *canvasView, QWidget *parent)
    : QWidget(parent), m_window(window), m_canvasView(canvasView), m_text(new QLineEdit(this)),
      m_result(new QLabel(this)), m_marks(new FindMarks(window.canvas()))
{
    setObjectName(QStringLiteral("findBar"));
    // The marks overlay is created on the canvas and handed to keepAbove.
    window.canvas()->keepAbove(m_marks);

    auto *caption = new QLabel(tr("Find:"), this);
    m_text->setObjectName(QStringLiteral("findText"));
    m_text->setAccessibleName(tr("Find"));
    m_text->installEventFilter(this);
    caption->setBuddy(m_text);
    auto *previous = new QPushButton(tr("Previous"), this);
    previous->setObjectName(QStringLiteral("findPrevious"));
    auto *next = new QPushButton(tr("Next"), this);
    next->setObjectName(QStringLiteral("findNext"));
    m_result->setObjectName(QStringLiteral("findResult"));
    m_result->setTextFormat(Qt::PlainText);
    auto *closeButton = new QToolButton(this);
    closeButton->setObjectName(QStringLiteral("findClose"));
    closeButton->setText(tr("Close"));
    closeButton->setAccessibleName(tr("Close the find bar"));
    for (QWidget *control : {static_cast<QWidget *>(previous), static_cast<QWidget *>(next),
                             static_cast<QWidget *>(closeButton)}) {
        // Tab-only focus lets a click on a button leave the keyboard in the text field. The filter
        // on each button lets Escape close the bar from there too.
        control->setFocusPolicy(Qt::TabFocus);
        control->installEventFilter(this);
    }

    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(4, 2, 4, 2);
    row->addWidget(caption);
    row->addWidget(m_text, 1);
    row->addWidget(previous);
    row->addWidget(next);
    row->addWidget(m_result);
    row->addStretch();
    row->addWidget(closeButton);

    m_find = new QAction(tr("Find..."), this);
    m_find->setObjectName(QStringLiteral("mnuFind"));
    m_find->setShortcut(QKeySequence::Find);
    m_find->setStatusTip(tr("Find text on the page"));
    m_next = new QAction(tr("Find Next"), this);
    m_next->setObjectName(QStringLiteral("mnuFindNext"));
    m_next->setShortcut(QKeySequence(Qt::Key_F3));
    m_next->setStatusTip(tr("Go to the next match"));
    m_previous = new QAction(tr("Find Previous"), this);
    m_previous->setObjectName(QStringLiteral("mnuFindPrevious"));
    m_previous->setShortcut(QKeySequence(Qt::SHIFT | Qt::Key_F3));
    m_previous->setStatusTip(tr("Go to the match before"));
    // The shortcuts work wherever the window has the keyboard.
    window.addActions({m_find, m_next, m_previous});

    connect(m_find, &QAction::triggered, this, &FindBar::open);
    connect(m_next, &QAction::triggered, this, &FindBar::findNext);
    connect(m_previous, &QAction::triggered, this, &FindBar::findPrevious);
    connect(next, &QPushButton::clicked, this, &FindBar::findNext);
    connect(previous, &QPushButton::clicked, this, &FindBar::findPrevious);
    connect(closeButton, &QToolButton::clicked, this, &FindBar::close);
    // Every new page on the canvas replaces the document's page: the next step searches it afresh.
    connect(&window.document(), &PageDocument::replaced, this, [this] { m_pageReplaced = true; });
    // textEdited fires only for the user's typing, so selectAll() in open() does not search again
    // by itself.
    connect(m_text, &QLineEdit::textEdited, this, [this] {
        search();
        showCurrent();
    });
    hide();
}

void FindBar::open()
{
    show();
    m_text->setFocus(Qt::ShortcutFocusReason);
    m_text->selectAll();
    search();
    showCurrent();
}

void FindBar::close()
{
    // Focus is checked before hiding because hiding the bar moves focus away. It returns to the
    // canvas view only if the bar had it, so focus elsewhere is left alone.
    const bool hadFocus = isAncestorOf(QApplication::focusWidget());
    hide();
    m_matches.clear();
    m_current = -1;
    // Empty matches hide the overlay and drop its filters on the page's widgets.
    m_marks->setMatches({}, -1);
    if (hadFocus)
        m_canvasView->setFocus(Qt::OtherFocusReason);
}

void FindBar::findNext()
{
    step(true);
}

void FindBar::findPrevious()
{
    step(false);
}

QString FindBar::resultText() const
{
    return m_result->text();
}

void FindBar::search()
{
    // The matches are a fresh list, so the first match becomes current, or -1 when there is none.
    m_matches = findOnPage(m_window, m_text->text());
    m_current = m_matches.isEmpty() ? -1 : 0;
    m_pageReplaced = false;
}

void FindBar::step(bool forward)
{
    // F3 or Shift+F3 on a closed bar opens it, and that searches and shows the first match without
    // stepping.
    if (isHidden()) {
        open();
        return;
    }
    // The canvas holds another page than the one searched: its first match comes first.
    if (m_pageReplaced)
        search();
    else
        m_current = stepMatch(m_current, int(m_matches.size()), forward);
    showCurrent();
}

void FindBar::showCurrent()
{
    if (m_text->text().isEmpty())
        m_result->clear();
    else if (m_matches.isEmpty())
        m_result->setText(tr("Not found"));
    else
        m_result->setText(tr("%1 of %2").arg(m_current + 1).arg(m_matches.size()));
    m_marks->setMatches(m_matches, m_current);
    if (m_current >= 0)
        m_canvasView->ensureWidgetVisible(m_matches.at(m_current)->widget(), 40, 40);
}

bool FindBar::eventFilter(QObject *watched, QEvent *event)
{
    // Escape closes the bar before the window's Stop can take it.
    if (event->type() == QEvent::ShortcutOverride &&
        static_cast<QKeyEvent *>(event)->key() == Qt::Key_Escape) {
        // Accepting the override makes Escape arrive as a key press here, where the branch below
        // closes the bar.
        event->accept();
        return true;
    }
    if (event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        if (key->key() == Qt::Key_Escape) {
            close();
            return true;
        }
        if (watched == m_text && (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter)) {
            // Shift reverses the direction, so Shift+Enter goes to the match before.
            step(!(key->modifiers() & Qt::ShiftModifier));
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

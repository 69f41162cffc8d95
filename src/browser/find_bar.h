#pragma once

#include <QList>
#include <QPointer>
#include <QWidget>

class PageElement;
class PageWindow;
class QAction;
class QLabel;
class QLineEdit;
class QPushButton;
class QScrollArea;

// The marks of a search, drawn over the canvas and never part of the page: a light mark on every
// match and a strong one on the current match. It passes every mouse event to what lies below.
class FindMarks : public QWidget
{
    Q_OBJECT
public:
    explicit FindMarks(QWidget *canvas);

    void setMatches(const QList<PageElement *> &matches, int current);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    QList<QPointer<QWidget>> m_matches;
    int m_current = -1;
};

// The find bar under the canvas, in both modes. Typing searches the captions of the page's
// buttons and labels (see findOnPage); Enter or F3 goes to the next match and Shift+Enter or
// Shift+F3 to the one before, wrapping round, each scrolled into view; Escape closes the bar and
// takes the marks away. `canvasView` is the view the canvas scrolls in.
class FindBar : public QWidget
{
    Q_OBJECT
public:
    FindBar(PageWindow &window, QScrollArea *canvasView, QWidget *parent);

    // Shows the bar with its text selected and searches again.
    void open();
    void close();
    void findNext();
    void findPrevious();

    const QList<PageElement *> &matches() const { return m_matches; }
    // The index of the current match in matches(); -1 when there is none.
    int currentMatch() const { return m_current; }
    // "2 of 5", "Not found", or nothing while the text is empty.
    QString resultText() const;

    QAction *findAction() const { return m_find; }
    QAction *findNextAction() const { return m_next; }
    QAction *findPreviousAction() const { return m_previous; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void search();
    void step(bool forward);
    void showCurrent();

    PageWindow &m_window;
    QScrollArea *m_canvasView;
    QLineEdit *m_text;
    QLabel *m_result;
    FindMarks *m_marks;
    QAction *m_find;
    QAction *m_next;
    QAction *m_previous;
    QList<PageElement *> m_matches;
    int m_current = -1;
    // The canvas has held another page since the last search.
    bool m_pageReplaced = false;
};

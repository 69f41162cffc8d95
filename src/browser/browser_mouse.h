#pragma once

#include <QObject>
#include <QPointer>

class PageWindow;
class QAction;
class PageElement;
class QWidget;

// The mouse while the window browses, wherever the pointer is in it: the mouse's back and forward
// buttons go back and forward, and an element with a link tells in the status bar where it leads
// while the pointer is over it, as web browsers do. It watches the application's events, as those
// buttons reach whichever widget lies under the pointer.
class BrowserMouse : public QObject
{
    Q_OBJECT
public:
    // The mouse's back and forward buttons trigger the commands given.
    BrowserMouse(PageWindow &window, QAction *back, QAction *forward);
    ~BrowserMouse() override;

    // Takes back the address shown for the element under the pointer: its page is going.
    void forgetLink();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    PageElement *elementOf(QObject *object) const;
    void showLink(PageElement *element);

    PageWindow &m_window;
    QAction *m_back;
    QAction *m_forward;
    QPointer<QWidget> m_linkShownFor;
};

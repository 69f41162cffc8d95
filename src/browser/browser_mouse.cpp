/*
 * Filters every application event for one PageWindow. Back and forward mouse buttons pressed on
 * any widget of that window in browser mode trigger the given actions. A pointer entering a canvas
 * element with a tag shows its resolved address in the status bar, and m_linkShownFor remembers
 * that widget; Leave and MouseMove events on it or on the window clear it through forgetLink. The
 * filter is installed in the constructor and removed in the destructor.
 */
#include "browser/browser_mouse.h"

#include "app/canvas.h"
#include "app/elements.h"
#include "app/page_window.h"
#include "browser/address.h"
#include "browser/site_reference.h"

#include <QAction>
#include <QApplication>
#include <QMouseEvent>
#include <QStatusBar>
#include <QWindow>

BrowserMouse::BrowserMouse(PageWindow &window, QAction *back, QAction *forward)
    : QObject(&window), m_window(window), m_back(back), m_forward(forward)
{
    qApp->installEventFilter(this);
}

BrowserMouse::~BrowserMouse()
{
    qApp->removeEventFilter(this);
}

void BrowserMouse::forgetLink()
{
    // Only a message this object showed is cleared.
    if (m_linkShownFor)
        m_window.statusBar()->clearMessage();
    m_linkShownFor = nullptr;
}

bool BrowserMouse::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        const auto *widget = qobject_cast<QWidget *>(watched);
        if (!widget || widget->window() != &m_window || !m_window.browserMode())
            break;
        const Qt::MouseButton button = static_cast<QMouseEvent *>(event)->button();
        QAction *command = button == Qt::BackButton      ? m_back
                           : button == Qt::ForwardButton ? m_forward
                                                         : nullptr;
        if (!command)
            break;
        // The press is consumed even when the command is disabled, so the widget under the pointer
        // never sees the button.
        if (command->isEnabled())
            command->trigger();
        return true;
    }
    case QEvent::Enter:
        // Enter comes for every widget, so only canvas children that are elements show a link.
        if (PageElement *element = elementOf(watched))
            showLink(element);
        break;
    case QEvent::Leave:
        // The element's own Leave, or the window's when the pointer leaves it altogether.
        if (m_linkShownFor && (watched == m_linkShownFor || watched == m_window.windowHandle()))
            forgetLink();
        break;
    case QEvent::MouseMove:
        // A Leave does not come when the element moves or hides under a pointer at rest, nor
        // always when the pointer crosses into another window: the next move tells.
        if (m_linkShownFor && watched == m_window.windowHandle() &&
            QApplication::widgetAt(static_cast<QMouseEvent *>(event)->globalPosition().toPoint()) !=
                m_linkShownFor)
            forgetLink();
        break;
    default:
        break;
    }
    return false;
}

PageElement *BrowserMouse::elementOf(QObject *object) const
{
    auto *widget = qobject_cast<QWidget *>(object);
    if (!widget || widget->parentWidget() != m_window.canvas())
        return nullptr;
    // Only direct children of the canvas; dynamic_cast gives null for those that are not elements.
    return dynamic_cast<PageElement *>(widget);
}

void BrowserMouse::showLink(PageElement *element)
{
    // An element without a tag, or any element outside browser mode, leaves the status bar as it
    // is.
    if (!m_window.browserMode() || element->tag().isEmpty())
        return;
    m_window.statusBar()->showMessage(resolveSiteReference(element->tag(), m_window.pageAddress()));
    // The widget is kept, as Leave and widgetAt report widgets, and the QPointer clears itself if
    // the widget is deleted.
    m_linkShownFor = element->widget();
}

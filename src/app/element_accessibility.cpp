/*
 * Gives screen readers an interface for each page element and holds the keyboard and focus rules
 * the elements share. A factory installed into QAccessible recognises elements by their class name
 * and wraps each one in an ElementAccessible, which asks the element itself for its role, name and
 * description, and adds a press action that activates it. The name is the caption, or a numbered
 * label for a picture; the description is the element's tag. The other functions are called by the
 * elements themselves to decide keyboard reach, activation keys and the focus ring.
 */
#include "app/element_accessibility.h"

#include "app/elements.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QPainter>
#include <QPen>

namespace {

class ElementAccessible : public QAccessibleWidget
{
public:
    explicit ElementAccessible(PageElement &element)
        : QAccessibleWidget(element.widget()), m_element(element)
    {}

    // A button is always a Button; any other element with a tag is a Link, so a label with a tag
    // reports Link and not StaticText.
    QAccessible::Role role() const override
    {
        if (m_element.kind() == ElementKind::Button)
            return QAccessible::Button;
        if (!m_element.tag().isEmpty())
            return QAccessible::Link;
        return m_element.kind() == ElementKind::Label ? QAccessible::StaticText
                                                      : QAccessible::Graphic;
    }

    QString text(QAccessible::Text kind) const override
    {
        if (kind == QAccessible::Name)
            return accessibleNameOf(m_element);
        if (kind == QAccessible::Description)
            return accessibleDescriptionOf(m_element);
        return QAccessibleWidget::text(kind);
    }

    QStringList actionNames() const override
    {
        // The press action comes before the actions the widget already offers, and doAction runs
        // it by activating the element.
        return QStringList{pressAction()} + QAccessibleWidget::actionNames();
    }

    void doAction(const QString &action) override
    {
        if (action == pressAction())
            m_element.activate();
        else
            QAccessibleWidget::doAction(action);
    }

private:
    PageElement &m_element;
};

QAccessibleInterface *elementInterface(const QString &className, QObject *object)
{
    PageElement *element = nullptr;
    // The cast relies on the class name matching the object's real type; any other name returns
    // null, so QAccessible goes on to its other factories.
    if (className == QLatin1String("ElementButton"))
        element = static_cast<ElementButton *>(object);
    else if (className == QLatin1String("ElementLabel"))
        element = static_cast<ElementLabel *>(object);
    else if (className == QLatin1String("ElementPicture"))
        element = static_cast<ElementPicture *>(object);
    return element ? new ElementAccessible(*element) : nullptr;
}

} // namespace

QString accessibleNameOf(const PageElement &element)
{
    switch (element.kind()) {
    case ElementKind::Button:
        return static_cast<const ElementButton &>(element).caption();
    case ElementKind::Label:
        return static_cast<const ElementLabel &>(element).caption();
    case ElementKind::Picture:
        // The number is the element's index: the element in slot 3 is named "Picture 3".
        return QCoreApplication::translate("PageElement", "Picture %1").arg(element.index());
    }
    return QString();
}

QString accessibleDescriptionOf(const PageElement &element)
{
    return element.tag();
}

// Buttons are always reached by the keyboard; a label or picture is reached only while browsing,
// and only when it has a tag.
bool reachedByKeyboard(const PageElement &element, bool browsing)
{
    return element.kind() == ElementKind::Button || (browsing && !element.tag().isEmpty());
}

bool isActivationKey(const QKeyEvent &event)
{
    return event.key() == Qt::Key_Return || event.key() == Qt::Key_Enter ||
           event.key() == Qt::Key_Space;
}

void paintFocusFrame(QWidget &element, QPainter &painter)
{
    if (!element.hasFocus())
        return;
    // A black ring with a white one inside, as the exported pages draw it: seen on any colour of
    // the page and of the element. Only its edge, so that the caption stays readable.
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setBrush(Qt::NoBrush);
    // With antialiasing off, in a widget 100 pixels wide the black ring takes columns 0 to 1 and
    // 98 to 99, and the white one columns 2 and 97, right inside it.
    painter.setPen(QPen(Qt::black, 2, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
    painter.drawRect(QRectF(element.rect()).adjusted(1, 1, -1, -1));
    painter.setPen(QPen(Qt::white, 1));
    painter.drawRect(element.rect().adjusted(2, 2, -3, -3));
    // Restoring the saved state hands the painter back to the element's own painting as it was.
    painter.restore();
}

void installElementAccessibility()
{
    QAccessible::installFactory(elementInterface);
}

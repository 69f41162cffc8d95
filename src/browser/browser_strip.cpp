#include "browser/browser_strip.h"

#include "app/window_strips.h"

#include <QFont>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>
#include <QPushButton>

namespace {

constexpr int BrowserStripHeight = 33;
// The address box's text at start-up: the root of the demo site served on this computer.
const QString DefaultHomeAddress = QStringLiteral("http://127.0.0.1:8080/");

} // namespace

BrowserStrip::BrowserStrip(QWidget *form) : QObject(form), m_form(form)
{
    pctInternet = makeStrip(form, "pctInternet", StripColour);
    pctInternet->setFixedHeight(BrowserStripHeight);
    pctInternet->hide();
    pctInternet->installEventFilter(this);
    Command1 = makeButton(pctInternet, "Command1", QStringLiteral("<<"), QRect(0, 8, 25, 17));
    Command2 = makeButton(pctInternet, "Command2", QStringLiteral(">>"), QRect(24, 8, 25, 17));
    Command3 = makeButton(pctInternet, "Command3", QStringLiteral("Reload"), QRect(48, 8, 49, 17));
    txtAddress = new QLineEdit(DefaultHomeAddress, pctInternet);
    txtAddress->setObjectName(QStringLiteral("txtAddress"));
    txtAddress->setAccessibleName(tr("Address"));
    txtAddress->setGeometry(96, 8, 265, 19);
    txtAddress->installEventFilter(this);
    cmdGo = makeButton(pctInternet, "cmdGo", QStringLiteral("Go"), QRect(360, 8, 57, 17));
    cmdGo->setDefault(true);
    for (QPushButton *button : {Command1, Command2, Command3, cmdGo})
        button->setFocusPolicy(Qt::TabFocus);
    // Go is the window's default button: Enter in the address box presses it.
    connect(txtAddress, &QLineEdit::returnPressed, cmdGo, &QPushButton::click);
}

void BrowserStrip::createLoadingOverlay()
{
    picLoading = makeStrip(m_form, "picLoading", Qt::black);
    lblLoading = new QLabel(QStringLiteral("LOADING...."), picLoading);
    lblLoading->setObjectName(QStringLiteral("lblLoading"));
    QFont loadingFont(QStringLiteral("MS Sans Serif"));
    loadingFont.setPointSize(24);
    lblLoading->setFont(loadingFont);
    QPalette loadingPalette = lblLoading->palette();
    loadingPalette.setColor(QPalette::WindowText, QColor(255, 0, 0));
    lblLoading->setPalette(loadingPalette);
    lblLoading->setGeometry(0, 0, qMax(181, lblLoading->sizeHint().width()),
                            qMax(37, lblLoading->sizeHint().height()));
    picLoading->hide();
}

void BrowserStrip::layOutOverlay()
{
    // The docked strips follow the layouts; the overlay covers everything below the browser strip.
    const int overlayTop = pctInternet->isVisible() ? pctInternet->height() : 0;
    picLoading->setGeometry(0, overlayTop, m_form->width(), qMax(0, m_form->height() - overlayTop));
    layOutStrip();
}

void BrowserStrip::showLoading()
{
    picLoading->show();
    picLoading->raise();
}

bool BrowserStrip::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == pctInternet && event->type() == QEvent::Resize)
        layOutStrip();
    // A line edit takes Ctrl+E to move its cursor to the end; in the address box the window's
    // Edit This Page comes first.
    if (watched == txtAddress && event->type() == QEvent::ShortcutOverride &&
        static_cast<QKeyEvent *>(event)->keyCombination() == QKeyCombination(Qt::CTRL | Qt::Key_E))
        return true;
    return QObject::eventFilter(watched, event);
}

void BrowserStrip::layOutStrip()
{
    // A window too narrow for the address box keeps the last layout that fitted.
    const int addressWidth = pctInternet->width() - txtAddress->x() - cmdGo->width();
    if (addressWidth < 0)
        return;
    txtAddress->resize(addressWidth, txtAddress->height());
    cmdGo->move(txtAddress->x() + addressWidth, cmdGo->y());
}

#pragma once

#include <QObject>

class QEvent;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QWidget;

// The strip above the canvas in browser mode, `pctInternet`: back (`Command1`), forward
// (`Command2`), `Command3` (Reload), the address box `txtAddress` and `cmdGo`; and the
// "LOADING...." overlay, `picLoading`, that covers the page while one arrives. It lays its
// controls out itself; the window connects them to its commands.
class BrowserStrip : public QObject
{
    Q_OBJECT
public:
    // The strip is made in the form at once; the overlay when createLoadingOverlay is called, so
    // that it lies above what the form holds by then.
    explicit BrowserStrip(QWidget *form);

    void createLoadingOverlay();
    // The overlay covers the form below the strip, while the strip shows, or the whole form.
    void layOutOverlay();
    // Shows the overlay above everything else in the form.
    void showLoading();

    QFrame *pctInternet = nullptr;
    QPushButton *Command1 = nullptr;
    QPushButton *Command2 = nullptr;
    QPushButton *Command3 = nullptr;
    QLineEdit *txtAddress = nullptr;
    QPushButton *cmdGo = nullptr;
    QFrame *picLoading = nullptr;
    QLabel *lblLoading = nullptr;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // The address box takes the width that the buttons left of it and Go leave.
    void layOutStrip();

    QWidget *m_form;
};

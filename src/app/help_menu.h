#pragma once

#include <QObject>
#include <QPointer>

class PageWindow;
class QAction;
class QDialog;
class QMenu;

// The Help menu: Keyboard Shortcuts lists every key the program answers to, Getting Started (F1)
// walks through making a site of two pages, checking it and exporting it, and About Quorvane says
// what the program is. Each shows in a window of its own beside the main window, which stays
// usable, so that the steps can be followed while they are read.
class HelpMenu : public QObject
{
    Q_OBJECT
public:
    HelpMenu(PageWindow &window, QMenu *menu);

    QAction *shortcutsAction() const { return m_shortcuts; }
    QAction *gettingStartedAction() const { return m_gettingStarted; }
    QAction *aboutAction() const { return m_about; }

    void showShortcuts();
    void showGettingStarted();
    void showAbout();

private:
    // Shows the dialog, made on first use, in front.
    void present(QPointer<QDialog> &dialog, QDialog *(HelpMenu::*make)());
    QDialog *makeShortcuts();
    QDialog *makeGettingStarted();
    QDialog *makeAbout();

    PageWindow &m_window;
    QAction *m_gettingStarted;
    QAction *m_shortcuts;
    QAction *m_about;
    QPointer<QDialog> m_shortcutsDialog;
    QPointer<QDialog> m_gettingStartedDialog;
    QPointer<QDialog> m_aboutDialog;
};

// The Getting Started page, as HTML.
QString gettingStartedText();

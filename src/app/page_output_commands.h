#pragma once

#include <QObject>

class PageWindow;
class QAction;

// File > Export Page as Picture... writes the page as a PNG picture of its full size, or as a PDF
// or SVG document whose captions are text; File > Print... (Ctrl+P) prints it on one sheet, scaled
// down to fit when it is larger, its captions as text too. Both draw the page as --render does, at
// 100 %, and go through the window's dialogs and say in the status bar how they ended.
class PageOutputCommands : public QObject
{
    Q_OBJECT
public:
    explicit PageOutputCommands(PageWindow &window);

    QAction *exportPictureAction() const { return m_exportPicture; }
    QAction *printAction() const { return m_print; }

    void exportPicture();
    void print();

private:
    PageWindow &m_window;
    QAction *m_exportPicture;
    QAction *m_print;
};

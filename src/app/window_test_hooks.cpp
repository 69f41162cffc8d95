/*
 * Implements the window's test hooks by handing each call on to the editor, the document, the page
 * files, the navigation or the program directory, with no logic of its own. The drag hooks read
 * and set the editor's drag state directly, and the load steps call the same methods the commands
 * use, so a test can run them one at a time in an order of its choosing.
 */
#include "app/main_window.h"

#include "editor/editor.h"

#include <QMimeData>

QMimeData *Form1::dragDataOf(PageElement *element, QPoint grab) const
{
    return m_editor->elementDragData(element, grab);
}

PageElement *Form1::draggedElementOf(const QMimeData *data) const
{
    return m_editor->draggedElement(data);
}

void Form1::setDragRunner(std::function<Qt::DropAction(QDrag *drag)> runner)
{
    m_editor->dragRunner = std::move(runner);
}

QRect Form1::dragOutlinePlace() const
{
    // The editor keeps the outline as four separate values; they are combined into one rectangle
    // here.
    return {m_editor->OutlineLeft, m_editor->OutlineTop, m_editor->OutlineWidth,
            m_editor->OutlineHeight};
}

QString Form1::pendingPlacement() const
{
    return m_editor->PendingAdd;
}

void Form1::clearPage()
{
    ClearPage();
}

void Form1::setPageOrigin(const QString &address)
{
    m_document->setAddress(address);
}

void Form1::setPageFile(const QString &path)
{
    m_pageFiles->setPageFilePath(path);
}

std::optional<PageFileProblem> Form1::loadPageOntoCanvas(const QString &path)
{
    return m_pageFiles->LoadPage(path);
}

void Form1::lockElements(bool locked)
{
    // True locks the elements for browsing, false unlocks them for editing.
    if (locked)
        LockElements();
    else
        UnlockElements();
}

const History &Form1::browsingHistory() const
{
    return m_navigation->history();
}

QString Form1::runDirectory() const
{
    return programDirectory();
}

QString Form1::temporaryPagePath() const
{
    return m_programDirectory.temporaryPageFile();
}

#pragma once

#include "page/element_kind.h"

#include <QList>
#include <QMainWindow>
#include <QString>

#include <memory>

class Canvas;
class CommonDialog;
class ElementButton;
class ElementLabel;
class ElementPicture;
class PageDocument;
class PageElement;
class QUndoStack;
struct StartRequest;

// What the program's features see of its window: the page on the canvas, the mode, the page's
// file, the status bar and the dialogs. Features take this, never the window class itself, so
// that the window keeps its controls and its state to itself. Docks and actions go on the
// QMainWindow it is.
class PageWindow : public QMainWindow
{
    Q_OBJECT
public:
    using QMainWindow::QMainWindow;

    // The page on the canvas, live: edits change it, and the canvas follows.
    virtual PageDocument &document() = 0;
    virtual const PageDocument &document() const = 0;
    // Every edit of the page is a step on this stack; clearing the page empties it.
    virtual QUndoStack &undoStack() const = 0;
    virtual Canvas *canvas() const = 0;
    // The widget of a slot; nullptr for a slot outside 0 to 100.
    virtual PageElement *element(ElementKind kind, int slot) const = 0;
    ElementButton *button(int slot) const;
    ElementLabel *label(int slot) const;
    ElementPicture *picture(int slot) const;
    // The file the page belongs to (empty for a page without one) and the address its relative
    // references lead from.
    QString pageFilePath() const;
    QString pageAddress() const;

    // Browser mode shows pages and follows links; editor mode edits them.
    virtual bool browserMode() const = 0;

    // Whether the page holds changes that no file has.
    virtual bool hasUnsavedChanges() const = 0;
    // Asked first by every command that would throw the page away: offers to save unsaved
    // changes and tells whether the command may go on.
    virtual bool askToSaveChanges() = 0;
    // Saves the page to its own file, or through the Save dialog; true when it was written.
    virtual bool savePage() = 0;
    // Opens a page file in editor mode as File > Open does with that file chosen.
    virtual void openPageFile(const QString &path) = 0;
    // Browses to the address as if it were typed into the address box.
    virtual void browse(const QString &address) = 0;
    // The first thing the shown window does: offers the work an ended run left unsaved, then opens
    // the page file or browses the address the program was started with.
    virtual void startWith(const StartRequest &request) = 0;
    // Offers the unsaved changes that an ended run of the program left; true when one was
    // recovered onto the canvas.
    virtual bool offerRecovery() = 0;

    // The selected element, nullptr while the canvas is selected; selecting shows its panel.
    virtual PageElement *selectedElement() const = 0;
    virtual void selectElement(PageElement *element) = 0;
    virtual void selectCanvas() = 0;
    // Every selected element that is shown, the primary last; empty while the canvas is selected.
    virtual QList<PageElement *> selectedElements() const = 0;

    // The status bar's message: it stays until the next command replaces it.
    virtual void showStatus(const QString &message) = 0;
    virtual QString statusText() const = 0;
    // The dialogs the window asks; tests put scripted ones in their place.
    virtual CommonDialog &commonDialog() const = 0;
    virtual void setCommonDialog(std::unique_ptr<CommonDialog> dialogs) = 0;

signals:
    // The page on the canvas, its file, the mode or whether the page has unsaved changes may
    // have changed; the window's title has just been brought up to date.
    void pageStateChanged();
};

// The program's window, with an empty page on its canvas.
std::unique_ptr<PageWindow> createPageWindow();

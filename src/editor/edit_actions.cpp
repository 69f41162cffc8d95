/*
 * Builds the page window's editing actions and menus, and ties handle drags on the selection frame
 * to Resize steps. createActions must run before createEditMenus, which only puts the actions
 * already made into new Edit and Insert menus. Undo and redo come from the page's undo stack, and
 * every other editor action joins one non-exclusive group. A resize keeps the geometry from before
 * its first live change in m_resizeStart until the handle is let go. Then the live change is taken
 * back and at most one undo step is pushed.
 */
#include "editor/editor.h"

#include "app/canvas.h"
#include "app/elements.h"
#include "app/page_window.h"
#include "app/zoom.h"
#include "document/edit_commands.h"
#include "document/page_document.h"
#include "editor/editor_window.h"
#include "editor/group_frames.h"
#include "editor/layout_aids.h"
#include "editor/selection_frame.h"

#include <QAction>
#include <QActionGroup>
#include <QGuiApplication>
#include <QMenu>
#include <QMenuBar>
#include <QUndoStack>

#include <utility>

namespace {

// One arrow key and its unit step: dx and dy are -1, 0 or 1, multiplied later by the step size.
struct Direction
{
    const char *name;
    Qt::Key key;
    int dx;
    int dy;
};

// Each direction gives four actions in createActions (plain, Ctrl, Shift and Ctrl+Shift), so
// sixteen in all.
constexpr Direction Directions[] = {
    {"Left", Qt::Key_Left, -1, 0},
    {"Right", Qt::Key_Right, 1, 0},
    {"Up", Qt::Key_Up, 0, -1},
    {"Down", Qt::Key_Down, 0, 1},
};

// Shift makes a key's step this many pixels instead of one.
constexpr int FarStep = 10;

} // namespace

void Editor::createActions()
{
    m_editorActions = new QActionGroup(&m_page);
    // With no exclusion the group is only a collection: checking or triggering one action never
    // unchecks another.
    m_editorActions->setExclusionPolicy(QActionGroup::ExclusionPolicy::None);

    // The stack names the step in the actions' texts: "Undo Move Button 3".
    mnuUndo = m_page.undoStack().createUndoAction(&m_page, tr("Undo"));
    mnuUndo->setObjectName(QStringLiteral("mnuUndo"));
    mnuUndo->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Z));
    mnuUndo->setStatusTip(tr("Take back the last edit of the page"));
    mnuRedo = m_page.undoStack().createRedoAction(&m_page, tr("Redo"));
    mnuRedo->setObjectName(QStringLiteral("mnuRedo"));
    // Both Ctrl+Shift+Z and Ctrl+Y redo; the first in the list is the primary shortcut, the one a
    // menu shows.
    mnuRedo->setShortcuts(
        {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z), QKeySequence(Qt::CTRL | Qt::Key_Y)});
    mnuRedo->setStatusTip(tr("Make the edit taken back again"));
    // Connected after the actions' own connections, so that browser mode keeps them disabled.
    connect(&m_page.undoStack(), &QUndoStack::canUndoChanged, this, &Editor::refreshEditing);
    connect(&m_page.undoStack(), &QUndoStack::canRedoChanged, this, &Editor::refreshEditing);

    // Makes an action owned by the page window, with the given object name and status tip, that
    // calls an Editor slot when triggered and joins the editor group.
    auto makeAction = [this](const char *name, const QString &text, const QString &tip,
                             void (Editor::*handler)()) {
        auto *action = new QAction(text, &m_page);
        action->setObjectName(QLatin1String(name));
        action->setStatusTip(tip);
        connect(action, &QAction::triggered, this, handler);
        m_editorActions->addAction(action);
        return action;
    };
    mnuCut = makeAction("mnuCut", tr("Cut"), tr("Move the selected element to the clipboard"),
                        &Editor::mnuCut_Click);
    mnuCut->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_X));
    mnuCopy = makeAction("mnuCopy", tr("Copy"), tr("Copy the selected element to the clipboard"),
                         &Editor::mnuCopy_Click);
    mnuCopy->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_C));
    mnuPaste = makeAction("mnuPaste", tr("Paste"), tr("Put the element on the clipboard here"),
                          &Editor::mnuPaste_Click);
    mnuPaste->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_V));
    mnuDuplicate =
        makeAction("mnuDuplicate", tr("Duplicate"),
                   tr("Put a copy of the selected element beside it"), &Editor::mnuDuplicate_Click);
    mnuDuplicate->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_D));
    mnuDelete = makeAction("mnuDelete", tr("Delete"), tr("Remove the selected element"),
                           &Editor::mnuDelete_Click);
    // Delete and Backspace belong to a text field while one is typed in: they work on the
    // selected element only while the canvas or an element has the keyboard.
    mnuDelete->setShortcuts({QKeySequence(Qt::Key_Delete), QKeySequence(Qt::Key_Backspace)});
    mnuDelete->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    // With the widget-with-children context, a shortcut works only in the widgets the action is
    // added to and their children. Adding it to the canvas is what lets Delete reach the canvas
    // and the elements on it.
    m_page.canvas()->addAction(mnuDelete);

    mnuInsertButton = makeAction("mnuInsertButton", tr("Button"),
                                 tr("Place a button where the canvas is pressed next"),
                                 &Editor::cmdAddButton_Click);
    mnuInsertLabel = makeAction("mnuInsertLabel", tr("Label"),
                                tr("Place a label where the canvas is pressed next"),
                                &Editor::cmdAddLabel_Click);
    mnuInsertPicture = makeAction("mnuInsertPicture", tr("Picture"),
                                  tr("Place a picture where the canvas is pressed next"),
                                  &Editor::cmdAddPicture_Click);

    // The arrow keys move the selected element, with Ctrl they size it, with Shift by ten pixels.
    for (const Direction &direction : Directions) {
        // Example: Right, with resize and far both true, gives the action resizeRightFar with
        // shortcut Ctrl+Shift+Right, which calls nudgeSelection(10, 0, true).
        for (const bool resize : {false, true}) {
            for (const bool far : {false, true}) {
                const int step = far ? FarStep : 1;
                const QString name = QStringLiteral("%1%2%3").arg(
                    resize ? QStringLiteral("resize") : QStringLiteral("move"),
                    QLatin1String(direction.name), far ? QStringLiteral("Far") : QString());
                auto *action = new QAction(&m_page);
                action->setObjectName(name);
                const Qt::KeyboardModifiers modifiers =
                    (resize ? Qt::ControlModifier : Qt::NoModifier) |
                    (far ? Qt::ShiftModifier : Qt::NoModifier);
                action->setShortcut(QKeySequence(QKeyCombination(modifiers, direction.key)));
                action->setShortcutContext(Qt::WidgetWithChildrenShortcut);
                // direction, step and resize are captured by value, because the loop variables are
                // gone by the time the action fires.
                connect(action, &QAction::triggered, this, [this, direction, step, resize] {
                    nudgeSelection(direction.dx * step, direction.dy * step, resize);
                });
                m_editorActions->addAction(action);
                // Like Delete, the arrows act only while focus is in the canvas or its children,
                // so elsewhere they keep their usual meaning.
                m_page.canvas()->addAction(action);
            }
        }
    }

    // Escape starts disabled and stays out of the editor group. Added to the page window with the
    // default window context, it fires anywhere in that window while enabled.
    cancelPlacementAction = new QAction(tr("Cancel Placement"), &m_page);
    cancelPlacementAction->setObjectName(QStringLiteral("cancelPlacement"));
    cancelPlacementAction->setShortcut(QKeySequence(Qt::Key_Escape));
    cancelPlacementAction->setEnabled(false);
    connect(cancelPlacementAction, &QAction::triggered, this, &Editor::cancelPlacement);
    m_page.addAction(cancelPlacementAction);

    connectResizing();
}

void Editor::createEditMenus()
{
    mnuEdit = m_page.menuBar()->addMenu(tr("Edit"));
    mnuEdit->setObjectName(QStringLiteral("mnuEdit"));
    mnuEdit->addAction(mnuUndo);
    mnuEdit->addAction(mnuRedo);
    mnuEdit->addSeparator();
    mnuEdit->addAction(mnuCut);
    mnuEdit->addAction(mnuCopy);
    mnuEdit->addAction(mnuPaste);
    mnuEdit->addAction(mnuDuplicate);
    mnuEdit->addAction(mnuDelete);

    mnuInsert = m_page.menuBar()->addMenu(tr("Insert"));
    mnuInsert->setObjectName(QStringLiteral("mnuInsert"));
    mnuInsert->addAction(mnuInsertButton);
    mnuInsert->addAction(mnuInsertLabel);
    mnuInsert->addAction(mnuInsertPicture);
}

void Editor::connectResizing()
{
    // A new handle drag clears the remembered start, so the next resizing signal records the
    // element's geometry afresh.
    connect(m_selectionFrame, &SelectionFrame::resizeStarted, this,
            [this] { m_resizeStart.reset(); });
    connect(m_selectionFrame, &SelectionFrame::resizing, this,
            [this](ResizeHandle handle, QPoint travel) { resizeSelection(handle, travel, false); });
    connect(m_selectionFrame, &SelectionFrame::resizeFinished, this,
            [this](ResizeHandle handle, QPoint travel) { resizeSelection(handle, travel, true); });
}

// The element follows the handle live; the step is pushed when the handle is let go.
void Editor::resizeSelection(ResizeHandle handle, QPoint travel, bool finished)
{
    // Only a page element as the frame's target is sized. In browser mode nothing changes, and
    // m_resizeStart is left as it is.
    auto *element = dynamic_cast<PageElement *>(m_selectionFrame->target());
    if (!element || m_page.browserMode())
        return;
    // The first signal of a drag records the geometry from before any live change. Every later
    // signal sizes from that start by the handle's whole travel so far, not by the travel since
    // the last signal.
    const ElementGeometry current = geometryOf(*element);
    if (!m_resizeStart)
        m_resizeStart = current;
    // The handle travels on the screen; the element is sized in page pixels.
    const QPointF pageTravel = Zoom::toPage(QPointF(travel), m_page.canvas()->zoom());
    // The travel is rounded to whole page pixels by toPoint and applied to the start as it was
    // shown.
    const ElementGeometry pulled =
        resizedGeometry(shownGeometry(*element, *m_resizeStart), handle, pageTravel.toPoint());
    // Alt sizes freely.
    const bool free = QGuiApplication::keyboardModifiers().testFlag(Qt::AltModifier);
    // With snapping on, the layout aids fit the pulled box against the other elements on the page,
    // unless Alt asks for a free size. With snapping off, the box is used as pulled and no guides
    // show.
    const Snapped snapped =
        m_window.layoutAids().snaps()
            ? m_window.layoutAids().size(pulled, handle, m_window.othersOnPage({element}), free)
            : Snapped{pulled, {}};
    const ElementGeometry resized = snapped.box;
    // While the handle moves, the element changes directly, outside the undo stack, and the
    // panel's place fields, the status-bar place and the guides follow it.
    if (!finished) {
        changeGeometry(*element, current, resized);
        refreshPanelPlace(element);
        m_window.showPlace(&resized);
        const double factor = m_page.canvas()->zoom();
        QList<QLine> guides;
        // Guides are in page pixels and are scaled to the canvas: at zoom 2 a guide at page x 50
        // is drawn at x 100.
        for (const QLineF &guide : snapped.guides)
            guides << QLineF(guide.p1() * factor, guide.p2() * factor).toLine();
        m_groupFrames->setGuides(guides);
        return;
    }
    m_window.showPlace(nullptr);
    m_groupFrames->setGuides({});
    // The start is taken and cleared at once, so the next drag starts fresh even when nothing is
    // pushed.
    const ElementGeometry start = *std::exchange(m_resizeStart, std::nullopt);
    // The element goes back to its start first, because the step's first redo changes it from
    // start to resized and expects it at start.
    changeGeometry(*element, current, start);
    // A release with no net change pushes nothing and leaves the element at its start.
    if (resized != start)
        m_page.undoStack().push(new ResizeCommand(m_window.editTarget(), tr("Resize"),
                                                  ElementRef{element->kind(), element->index()},
                                                  start, resized));
}

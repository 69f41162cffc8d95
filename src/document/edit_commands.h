#pragma once

#include "document/edit_view.h"
#include "document/element_state.h"
#include "document/reference_rewrite.h"

#include <QList>
#include <QUndoCommand>

class PageDocument;

// The steps of the window's undo stack, one class per kind of edit. Each changes the page document
// (the elements on the canvas follow it) and asks its view for the rest. Pushing a step makes its
// edit; its text names the edit and the element ("Move Button 3"). When a step is undone or redone
// later, the element it changed is selected, so that the user sees what changed; one that is no
// longer shown gives the selection to the canvas.

// A step that holds links and picture sources. When the page is saved into another folder, its
// relative references are rewritten to name the same files, and so are the steps', so that undoing
// and redoing go on naming them.
class ReferencingStep
{
public:
    virtual ~ReferencingStep() = default;
    virtual void rewriteReferences(const ReferenceRewrite &rewrite) = 0;
};

// Rewrites the references of the step and of the steps it is made of.
void rewriteStepReferences(const QUndoCommand &step, const ReferenceRewrite &rewrite);

// An edit of a whole slot, kept as the slot's state before and after it.
class SlotEdit : public QUndoCommand, public ReferencingStep
{
public:
    SlotEdit(const EditTarget &target, const QString &verb, ElementState before, ElementState after,
             QUndoCommand *parent = nullptr);
    void undo() override;
    void redo() override;
    void rewriteReferences(const ReferenceRewrite &rewrite) override;

protected:
    // What a step does beyond restoring the slot: `first` tells the push from a later redo.
    virtual void redone(bool first);
    ElementRef element() const;
    PageDocument &document() const { return m_document; }
    EditView &view() const { return m_view; }
    const ElementState &after() const { return m_after; }

private:
    PageDocument &m_document;
    EditView &m_view;
    ElementState m_before;
    ElementState m_after;
    bool m_pushed = false;
};

// A new element put into the next slot of its kind: the kind's counter moves with it.
class PlaceCommand : public SlotEdit
{
public:
    PlaceCommand(const EditTarget &target, const QString &verb, ElementState before,
                 ElementState after, qint16 counterBefore, QUndoCommand *parent = nullptr);
    void undo() override;
    void redo() override;

protected:
    void redone(bool first) override;
    // A picture put on the page by the user shows at least an empty frame.
    void showPlacedPicture();

private:
    qint16 m_counterBefore;
};

// A copy put into the next slot of its kind, by Paste or Duplicate: it is selected, and its
// picture, if it names one, is fetched.
class PasteCommand : public PlaceCommand
{
public:
    PasteCommand(const EditTarget &target, const QString &verb, ElementState before,
                 ElementState after, qint16 counterBefore, QUndoCommand *parent = nullptr);

protected:
    void redone(bool first) override;
};

// Apply on an element's panel. Redoing it applies again and fetches the picture it names again.
class ApplyCommand : public SlotEdit
{
public:
    ApplyCommand(const EditTarget &target, const QString &verb, ElementState before,
                 ElementState after, QString pictureRequest, QUndoCommand *parent = nullptr);
    void rewriteReferences(const ReferenceRewrite &rewrite) override;

protected:
    void redone(bool first) override;

private:
    QString m_pictureRequest;
};

// Delete, or the removing half of Cut: the canvas is selected once it is done.
class DeleteCommand : public SlotEdit
{
public:
    DeleteCommand(const EditTarget &target, const QString &verb, ElementState before,
                  ElementState after, QUndoCommand *parent = nullptr);
    void undo() override;

protected:
    void redone(bool first) override;

private:
    qint16 m_counterBefore;
};

// Apply on the canvas's panel: the title, colour and background picture of the page.
class ApplyPageCommand : public QUndoCommand, public ReferencingStep
{
public:
    ApplyPageCommand(const EditTarget &target, const QString &text, PageState before,
                     PageState after, QString pictureRequest);
    void undo() override;
    void redo() override;
    void rewriteReferences(const ReferenceRewrite &rewrite) override;

private:
    PageDocument &m_document;
    EditView &m_view;
    PageState m_before;
    PageState m_after;
    QString m_pictureRequest;
    bool m_pushed = false;
};

// A change of an element's place or size, by a drag, a handle or the arrow keys. The panel's
// fields follow it.
class GeometryEdit : public QUndoCommand
{
public:
    GeometryEdit(const EditTarget &target, const QString &verb, ElementRef element,
                 ElementGeometry before, ElementGeometry after);
    void undo() override;
    void redo() override;

protected:
    bool sameElement(const GeometryEdit &other) const;
    ElementGeometry m_before;
    ElementGeometry m_after;

private:
    void show(const ElementGeometry &from, const ElementGeometry &to);
    PageDocument &m_document;
    EditView &m_view;
    ElementRef m_element;
    bool m_pushed = false;
};

class MoveCommand : public GeometryEdit
{
public:
    MoveCommand(const EditTarget &target, const QString &verb, ElementRef element,
                ElementGeometry before, ElementGeometry after);
};

class ResizeCommand : public GeometryEdit
{
public:
    ResizeCommand(const EditTarget &target, const QString &verb, ElementRef element,
                  ElementGeometry before, ElementGeometry after);
};

// An arrow key's move or resize. Consecutive ones of the same element and of the same sort make
// one step; a run that ends where it began leaves none.
class NudgeCommand : public GeometryEdit
{
public:
    NudgeCommand(const EditTarget &target, const QString &verb, ElementRef element,
                 ElementGeometry before, ElementGeometry after, bool resizes);
    int id() const override;
    bool mergeWith(const QUndoCommand *other) override;

private:
    bool m_resizes;
};

// The text of a step that changed several elements: "Align Left (4 elements)".
QString groupStepText(const QString &verb, qsizetype count);

// A change of the place or size of several elements at once: Arrange, a drag or an arrow key
// with several selected. Undone or redone, the elements it changed are the selection again, the
// primary last as it was.
class GroupGeometryEdit : public QUndoCommand
{
public:
    struct Change
    {
        ElementRef element;
        ElementGeometry before;
        ElementGeometry after;
    };
    enum class Merging
    {
        None,
        // Consecutive arrow keys of the same elements and the same sort make one step.
        Moves,
        Resizes
    };

    GroupGeometryEdit(const EditTarget &target, const QString &verb, QList<Change> changes,
                      Merging merging = Merging::None);
    void undo() override;
    void redo() override;
    int id() const override;
    bool mergeWith(const QUndoCommand *other) override;

private:
    void show(bool forward);
    QList<ElementRef> elements() const;

    PageDocument &m_document;
    EditView &m_view;
    QList<Change> m_changes;
    Merging m_merging;
    bool m_pushed = false;
};

// Several slot edits as one step (Delete, Cut, Paste and Duplicate of a group, Apply to several):
// the children are made in order and taken back in reverse. Then the window selects what the
// step leaves to see: `afterRedo` once it is made, `afterUndo` once it is taken back.
class GroupSlotEdit : public QUndoCommand
{
public:
    GroupSlotEdit(const EditTarget &target, const QString &text, QList<ElementRef> afterRedo,
                  QList<ElementRef> afterUndo);
    void undo() override;
    void redo() override;

private:
    EditView &m_view;
    QList<ElementRef> m_afterRedo;
    QList<ElementRef> m_afterUndo;
};

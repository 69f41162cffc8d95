#include "editor/window_references.h"

#include "app/canvas.h"
#include "app/main_window.h"
#include "document/edit_commands.h"
#include "editor/property_panels.h"

#include <QListWidget>
#include <QUndoStack>

void rewriteWindowReferences(Form1 &window, const ReferenceRewrite &rewrite)
{
    window.document().setBackground(rewrite(window.document().page().background));
    PageDocument &document = window.document();
    for (int slot = 1; slot <= Form1::SlotCount; ++slot) {
        for (ElementKind kind : {ElementKind::Button, ElementKind::Label, ElementKind::Picture}) {
            ElementState state = document.element({kind, slot});
            ::rewriteReferences(state.block, rewrite);
            document.setElement(state);
        }
    }
    // What a panel shows, and what the user typed there and has not applied yet, was written
    // against the folder before as well.
    window.editor().propertyPanels().rewriteReferences(rewrite);
    const QUndoStack &steps = window.undoStack();
    for (int step = 0; step < steps.count(); ++step)
        rewriteStepReferences(*steps.command(step), rewrite);
}

#include "editor/window_references.h"

#include "app/page_window.h"
#include "document/edit_commands.h"
#include "document/page_document.h"
#include "editor/property_panels.h"

#include <QUndoStack>

void rewriteWindowReferences(PageWindow &window, PropertyPanels &panels,
                             const ReferenceRewrite &rewrite)
{
    window.document().setBackground(rewrite(window.document().page().background));
    PageDocument &document = window.document();
    for (int slot = 1; slot <= Page::SlotCount; ++slot) {
        for (ElementKind kind : {ElementKind::Button, ElementKind::Label, ElementKind::Picture}) {
            ElementState state = document.element({kind, slot});
            ::rewriteReferences(state.block, rewrite);
            document.setElement(state);
        }
    }
    // What a panel shows, and what the user typed there and has not applied yet, was written
    // against the folder before as well.
    panels.rewriteReferences(rewrite);
    const QUndoStack &steps = window.undoStack();
    for (int step = 0; step < steps.count(); ++step)
        rewriteStepReferences(*steps.command(step), rewrite);
}

#include "app/document_view.h"

#include "app/canvas.h"
#include "app/main_window.h"

namespace {

void showPageFields(Canvas &canvas, const PageDocument &document)
{
    canvas.setBackColour(document.page().colour);
    canvas.setTag(document.page().background);
    canvas.setPicture(document.backgroundPicture());
}

} // namespace

void followDocument(Form1 &window)
{
    PageDocument &document = window.document();
    Canvas *canvas = window.WorkSpace;
    // Before its first page the window shows the canvas's design colour, the desktop's window
    // background, and a page saved then keeps it.
    document.setColour(canvas->backColour());
    const auto show = [canvas, &document] { showPageFields(*canvas, document); };
    QObject::connect(&document, &PageDocument::replaced, canvas, show);
    QObject::connect(&document, &PageDocument::pageChanged, canvas, show);
}

#pragma once

#include "page/page.h"

#include <QList>
#include <QString>

#include <optional>

class QMimeData;

// The private MIME type of an element on the clipboard. Its data is the same page text as the
// plain text beside it.
inline const QString ElementClipboardMimeType =
    QStringLiteral("application/x-quorvane-page-element");
// Beside it, what the copied elements' relative references lead from (referenceBaseOf), in UTF-8,
// so that a paste into a page of another folder can keep them naming the same files.
inline const QString ElementOriginMimeType = QStringLiteral("application/x-quorvane-page-origin");

// An element as page-file lines, written by the page writer: a page that holds just this element,
// in slot 1 of its kind, and no slot of the other kinds. Pasted into a text editor it reads as
// the lines a page file has for the element; saved as a file it opens as that element alone.
QString clipboardText(const ElementBlock &element);

// Several elements as page-file lines: the elements of each kind in slots 1, 2 and on, in the order
// given. One element gives the same text as above.
QString clipboardText(const QList<ElementBlock> &elements);

// The element of slot 1 that page text describes, of the first kind (buttons, labels, pictures)
// with a line for that slot. Values are read as the page loader reads them: a line missing is 0
// or empty. Nothing when no such line is there, or when a value is one no element can take.
std::optional<ElementBlock> elementFromText(const QString &text);

// Every element that page text describes from slot 1 on of each kind, buttons first, up to the
// first slot without lines or with a value no element can take.
QList<ElementBlock> elementsFromText(const QString &text);

// The clipboard's data for an element, in the private type and as plain text, copied from a page
// whose references lead from `origin`; the caller owns it.
QMimeData *clipboardData(const ElementBlock &element, const QString &origin = {});
QMimeData *clipboardData(const QList<ElementBlock> &elements, const QString &origin = {});
// Where the elements on the clipboard were copied from; empty when it is not known.
QString clipboardOrigin(const QMimeData *data);
// The element on the clipboard; only data in the private type is taken.
std::optional<ElementBlock> elementFromClipboard(const QMimeData *data);
// Every element on the clipboard.
QList<ElementBlock> elementsFromClipboard(const QMimeData *data);

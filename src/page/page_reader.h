#pragma once

#include "page/element_kind.h"
#include "page/page.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <optional>

class PageText;

// A picture the page asks for, in the order the picture fetcher takes them: the reference as the
// page gives it and its target, a picture slot in decimal or "WORK" for the canvas background.
struct PictureRequest
{
    QString reference;
    QString target;

    bool operator==(const PictureRequest &) const = default;
};

// A slot whose reading was cut short by a value not of its form: its kind and number, and how many
// of its fields, in read order, were read before it.
struct StoppedSlot
{
    ElementKind kind = ElementKind::Button;
    int slot = 0;
    int fieldsRead = 0;

    bool operator==(const StoppedSlot &) const = default;
};

// What reading a page gave. The page holds every value read until the reading stopped, in slots
// that start from their templates; `page`'s counters stand where a window that loads the page is
// left: at each kind's last slot read whole (one more than the file's count when the page was read
// to its end), 0 for a kind not reached.
struct PageReading
{
    Page page;
    // Read to the end, every value of its form.
    bool complete = false;
    // Where the reading stopped: the key whose value was not of its form (or the slot that does not
    // exist, as "101bcap"), and why. Empty when complete.
    QString stoppedAt;
    QString reason;
    // The slot whose block the reading stopped in, when it stopped in one; it holds the values of
    // the fields read before the one that stopped it.
    std::optional<StoppedSlot> stoppedIn;
    QList<PictureRequest> pictureRequests;
};

// Reads a page by the page loader's rules: the counts, the page's fields, then slots 1 to count + 1
// of pictures, buttons and labels, each field in its value form, stopping at the first value that
// is not, at a count that would pass slot 100 (at slot 101), and at a count of 32767. A button or
// label read whole is shown unless its caption is the free-slot marker; a picture read whole is
// shown. Needs no window.
PageReading readPage(const PageText &text);
PageReading readPage(const QByteArray &bytes);

// How many slots of the kind the reading began, counted from slot 1: those read whole and the one
// it stopped in.
int slotsBegun(const PageReading &reading, ElementKind kind);
// Whether the reading took the picture slot's source: every slot read whole, and the slot it
// stopped in when the source comes before the value that stopped it.
bool pictureSourceRead(const PageReading &reading, int slot);

// The element that a slot's lines describe, read whole with the page loader's rules; nothing when
// a value is not of its form. Lines missing read as 0 or empty text.
std::optional<ElementBlock> readElement(const PageText &text, ElementKind kind, int slot);

/*
 * Reads the state of a browser window back out of its controls as lists of text lines, so that a
 * test can compare two pages with a single QCOMPARE. pageState writes the page counts, title,
 * background and colour, then one line each for the button, label and picture of every slot from 0
 * to lastSlot, then the picture queue. pictureSourceRow supplies each picture's source row, and
 * pictureQueue pairs the two queue lists. Every control is found through control(), so a list that
 * is missing or named twice ends the run at once.
 */
#pragma once

#include "app/canvas.h"
#include "app/main_window.h"
#include "support/example_page.h"
#include "support/file_bytes.h"
#include "support/window_controls.h"

#include <QListWidget>
#include <QStringList>

inline QStringList pictureQueue(const Form1 &window)
{
    // Rows of lstPics and lstPicsNum are paired by position, one line per reference.
    QStringList queue;
    const auto *references = control<QListWidget>(window, "lstPics");
    const auto *targets = control<QListWidget>(window, "lstPicsNum");
    for (int row = 0; row < references->count(); ++row) {
        const QListWidgetItem *target = targets->item(row);
        // A target list shorter than the reference list gives "?" for the rows it lacks: with
        // three references and two targets, the third line reads "reference -> ?".
        queue << references->item(row)->text() + " -> " + (target ? target->text() : "?");
    }
    return queue;
}

inline QString pictureSourceRow(const Form1 &window, int slot)
{
    const QListWidgetItem *row = control<QListWidget>(window, "lstPictureUrls")->item(slot);
    // A slot past the end of lstPictureUrls gives an empty string, so a picture with no source row
    // still compares equal to another with none.
    return row ? row->text() : QString();
}

// Everything a page file can say about the page, slot by slot, for comparing two pages.
inline QStringList pageState(const Form1 &window, int lastSlot = 6)
{
    QStringList state;
    state << QStringLiteral("counts %1 %2 %3")
                 .arg(window.document().page().buttonCount)
                 .arg(window.document().page().labelCount)
                 .arg(window.document().page().pictureCount);
    state << "title " + window.document().page().title << "background " + window.canvas()->tag()
          << QStringLiteral("colour %1").arg(window.canvas()->backColour());
    const auto place = [](const PageElement &element) {
        return QStringLiteral("%1,%2 %3x%4 link[%5]")
            .arg(element.exactLeft())
            .arg(element.exactTop())
            .arg(element.exactWidth())
            .arg(element.exactHeight())
            .arg(element.tag());
    };
    // lastSlot is inclusive: the default of 6 gives seven lines of each kind, slots 0 to 6.
    for (int i = 0; i <= lastSlot; ++i) {
        // The window must have a slot for every i up to lastSlot, because the pointer it returns
        // is dereferenced as it is.
        const ElementButton &button = *window.button(i);
        // The three-string arg fills %2, %3 and %4 in one pass, so a caption that itself contains
        // "%1" is not substituted again.
        state << QStringLiteral("button %1 %2 [%3] %4")
                     .arg(i)
                     .arg(button.isHidden() ? "hidden" : "shown", button.caption(), place(button));
        const ElementLabel &label = *window.label(i);
        state << QStringLiteral("label %1 %2 [%3] %4 font %5 style %6 back %7 fore %8 align %9 "
                                "border %10")
                     .arg(i)
                     .arg(label.isHidden() ? "hidden" : "shown", label.caption(), place(label))
                     .arg(label.fontSize())
                     .arg(label.backStyle())
                     .arg(label.backColour())
                     .arg(label.foreColour())
                     .arg(label.alignment())
                     .arg(label.borderStyle());
        const ElementPicture &picture = *window.picture(i);
        state << QStringLiteral("picture %1 %2 %3 border %4 source [%5]")
                     .arg(i)
                     .arg(picture.isHidden() ? "hidden" : "shown", place(picture))
                     .arg(picture.borderStyle())
                     .arg(pictureSourceRow(window, i));
    }
    // The queue lines come after every slot, so a difference in the fetch queue shows apart from
    // any difference in the elements.
    state << pictureQueue(window);
    return state;
}

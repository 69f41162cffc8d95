/*
 * Builds the table that Help > Keyboard Shortcuts lists: seven titled groups, each a list of
 * entries that pair one or more keys with what they do. Group titles and descriptions go through
 * the translator under the "KeyboardShortcuts" context, while key names stay as written, in the
 * form the menus show them. The list is built anew on each call and keeps no state between calls.
 */
#include "app/keyboard_shortcuts.h"

#include <QCoreApplication>

namespace {

QString tr(const char *text)
{
    return QCoreApplication::translate("KeyboardShortcuts", text);
}

} // namespace

QList<ShortcutGroup> keyboardShortcuts()
{
    // An entry's keys are alternatives that share one description: F5 and Ctrl+R both reload, and
    // the four arrows each move by a pixel. The same key may appear in more than one group with a
    // different meaning, because where the keyboard is decides what it does: Ctrl+D bookmarks
    // while browsing and duplicates while editing, and Esc stops a page, clears the selection,
    // closes the find bar or cancels a site check.
    return {
        {tr("Pages and files"),
         {
             {{"Ctrl+N"}, tr("Start a new page in the workspace")},
             {{"Ctrl+O"}, tr("Open a page file")},
             {{"Ctrl+S"}, tr("Save the page to its file; a page without one asks where")},
             {{"Ctrl+Shift+S"}, tr("Save the page to a file of a name and place you choose")},
             {{"Ctrl+P"}, tr("Print the page")},
             {{"Ctrl+Q"}, tr("Quit")},
         }},
        {tr("Browsing"),
         {
             {{"Ctrl+L"}, tr("Put the cursor in the address box")},
             {{"Enter"}, tr("In the address box: go to the address")},
             {{"Alt+Left"}, tr("Back (also the mouse's back button)")},
             {{"Alt+Right"}, tr("Forward (also the mouse's forward button)")},
             {{"F5", "Ctrl+R"}, tr("Reload the page")},
             {{"Shift+F5", "Ctrl+Shift+R"}, tr("Reload the page and its pictures from the server")},
             {{"Esc"}, tr("Stop the page or its pictures arriving")},
             {{"Ctrl+E"}, tr("Edit this page in the workspace")},
             {{"Ctrl+D"}, tr("Bookmark the page")},
             {{"Tab"}, tr("Reach the page's buttons and linked labels and pictures")},
             {{"Enter", "Space"}, tr("Follow the link of the element that has the keyboard")},
         }},
        {tr("Editing"),
         {
             {{"Enter"}, tr("In the panel: apply the fields")},
             {{"Ctrl+Z"}, tr("Undo")},
             {{"Ctrl+Shift+Z", "Ctrl+Y"}, tr("Redo")},
             {{"Ctrl+X"}, tr("Cut the selected elements")},
             {{"Ctrl+C"}, tr("Copy the selected elements")},
             {{"Ctrl+V"}, tr("Paste")},
             {{"Ctrl+D"}, tr("Duplicate the selected elements")},
             {{"Del", "Backspace"}, tr("Delete the selected elements")},
             {{"Ctrl+A"}, tr("Select every element")},
             {{"Esc"}, tr("Select no element, or cancel a placement")},
             {{"Shift+click", "Ctrl+click"}, tr("Add an element to the selection or take it out")},
             {{"Left", "Right", "Up", "Down"}, tr("Move the selected elements by a pixel")},
             {{"Shift+Left", "Shift+Right", "Shift+Up", "Shift+Down"},
              tr("Move the selected elements by ten pixels")},
             {{"Ctrl+Left", "Ctrl+Right", "Ctrl+Up", "Ctrl+Down"},
              tr("Size the selected elements by a pixel")},
             {{"Ctrl+Shift+Left", "Ctrl+Shift+Right", "Ctrl+Shift+Up", "Ctrl+Shift+Down"},
              tr("Size the selected elements by ten pixels")},
             {{"Alt+drag"}, tr("Drag or size without snapping")},
         }},
        {tr("Arranging"),
         {
             {{"Alt+A"}, tr("Align left edges")},
             {{"Alt+H"}, tr("Align horizontal centres")},
             {{"Alt+D"}, tr("Align right edges")},
             {{"Alt+W"}, tr("Align top edges")},
             {{"Alt+V"}, tr("Align vertical centres")},
             {{"Alt+S"}, tr("Align bottom edges")},
             {{"Alt+Shift+H"}, tr("Distribute horizontally")},
             {{"Alt+Shift+V"}, tr("Distribute vertically")},
         }},
        {tr("Finding and zooming"),
         {
             {{"Ctrl+F"}, tr("Find text on the page")},
             {{"F3", "Enter"}, tr("Find the next match")},
             {{"Shift+F3", "Shift+Enter"}, tr("Find the match before")},
             {{"Esc"}, tr("Close the find bar")},
             {{"Ctrl++", "Ctrl+=", "Ctrl+Shift++"}, tr("Zoom in")},
             {{"Ctrl+-"}, tr("Zoom out")},
             {{"Ctrl+0"}, tr("Actual size")},
         }},
        {tr("Sites"),
         {
             {{"F7"}, tr("Check the site")},
             {{"Esc"}, tr("Cancel the site check")},
             {{"F2"}, tr("In the site panel: rename or move the page")},
         }},
        {tr("Help"),
         {
             {{"F1"}, tr("Getting Started")},
         }},
    };
}

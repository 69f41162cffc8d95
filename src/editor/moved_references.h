#pragma once

#include "document/reference_rewrite.h"

#include <QSet>
#include <QString>

// A page saved into another folder than the one its relative references lead from keeps naming
// the same files and pages, as elements pasted into a page of another folder do. None of this
// needs a widget.
//
// From a page of this computer, a relative link or picture is rewritten relative to the new folder
// (with ".." where it must). From a page of the web, what the new folder has stays relative: the
// pictures the page shows, which Save takes along beside it, and the pages of its site that the
// user saved there; every other relative reference becomes the web address it led to, so that it
// keeps working. A page with no folder yet (a new page) has nothing to rewrite: its relative
// references lead from wherever it is first saved. References with a scheme or a full path never
// change.

// The reference of a page whose references led from `fromPage` (as referenceBaseOf gives it),
// rewritten for the page saved as `toFile`. `arriving` names files (absolute, clean) that the same
// save writes beside the page, which count as there.
QString movedReference(const QString &reference, const QString &fromPage, const QString &toFile,
                       const QSet<QString> &arriving = {});

// The rewrite of a page saved from `fromPage` as `toFile`; empty when the page stays in its folder
// or has none, so that nothing is to be rewritten. Each reference is judged once, when it is first
// asked for: a file that appears later (the page's own, written after) does not change the answer.
ReferenceRewrite referencesMovedTo(const QString &fromPage, const QString &toFile,
                                   const QSet<QString> &arriving = {});

#pragma once

#include "page/page.h"

#include <QString>

#include <functional>

// Rewrites one reference; the same reference always gives the same result. A page saved into
// another folder rewrites its relative links and pictures with one, and so do the undo steps that
// hold them.
using ReferenceRewrite = std::function<QString(const QString &reference)>;

// Rewrites the element's link and, for a picture, its source.
void rewriteReferences(ElementBlock &element, const ReferenceRewrite &rewrite);
// Rewrites the background picture and every slot's link and picture source; gives how many of the
// shown elements' references (and the background) changed.
int rewriteReferences(Page &page, const ReferenceRewrite &rewrite);

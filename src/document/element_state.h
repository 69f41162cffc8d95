#pragma once

#include "page/element_kind.h"
#include "page/page.h"

#include <QImage>
#include <QPointF>

// An element of the page by kind and slot.
struct ElementRef
{
    ElementKind kind = ElementKind::Button;
    int slot = 0;

    bool operator==(const ElementRef &) const = default;
};

// An element's place and size as the page holds them, in canvas pixels.
struct ElementGeometry
{
    float left = 0;
    float top = 0;
    float width = 0;
    float height = 0;

    bool operator==(const ElementGeometry &) const = default;
};

// All that a slot holds which an edit can change: its block as the page file gives it (a picture's
// with its source), whether it is shown, and the picture it shows. An undo step keeps the state
// from before and after its edit.
struct ElementState
{
    ElementBlock block;
    bool shown = false;
    QImage image;

    bool operator==(const ElementState &) const = default;
};

// The page's own properties that Apply on the canvas sets, and the background picture shown.
struct PageState
{
    QString title;
    quint32 colour = 0;
    QString background;
    QImage picture;

    bool operator==(const PageState &) const = default;
};

ElementKind kindOf(const ElementBlock &block);
int slotOf(const ElementBlock &block);
void setSlot(ElementBlock &block, int slot);
QPointF positionOf(const ElementBlock &block);
void setPosition(ElementBlock &block, QPointF position);
// The caption of a button or a label; nothing for a picture.
void setCaption(ElementBlock &block, const QString &caption);

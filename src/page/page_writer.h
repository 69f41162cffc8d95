#pragma once

#include "page/page.h"

#include <QByteArray>
#include <QList>
#include <QString>

// The lines a page file is given: the counters as written and the blocks, in the order written.
struct PageDescription
{
    qint16 buttonCount = 0;
    qint16 labelCount = 0;
    qint16 pictureCount = 0;
    QString background;
    QString title;
    quint32 colour = 0;
    QList<ButtonBlock> buttons;
    QList<LabelBlock> labels;
    QList<PictureBlock> pictures;
};

// What Save writes of a page. Each kind's counter is written as the highest slot in use (a button
// or label whose caption is not the free-slot marker; a shown picture with a source, a link or a
// size), so that a page opened and saved again does not grow. Buttons and labels get a block for
// every slot from 1 to that counter + 1, pictures only for the slots among them that hold
// something: a shown picture without any of these reads back the same without a block.
PageDescription describePage(const Page &page);

// The page text: the six page lines, then the blocks in the order given, every line ended with
// CR LF. Numbers are always written with "." as the decimal separator. A value cannot hold a line
// break: each becomes a space.
QString composePageText(const PageDescription &page);

// The page text Save writes for a page.
inline QString writePage(const Page &page)
{
    return composePageText(describePage(page));
}

// The bytes of a page file: UTF-8 without a byte-order mark.
QByteArray encodePageText(const QString &text);

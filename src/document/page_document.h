#pragma once

#include "document/element_state.h"
#include "document/slot_use.h"
#include "page/page.h"

#include <QImage>
#include <QObject>
#include <QString>

#include <array>
#include <optional>

// The page being shown or edited, live: its fields and slots as the page file gives them, the
// pictures it shows, and the file or address it belongs to. Edits change it here and nowhere
// else; it tells what changed, and the canvas, the panels and the title bar follow. It needs no
// window, so that the editor's steps are made and checked on the page alone.
//
// The decoded pictures are the document's too: an undo step gives back the picture an element
// showed (an arrived picture may also give an element without a size of its own its size, which
// the page file keeps), so the pictures shown belong to the page's state, one for each picture slot
// and one for the background, as the fetcher delivers them to their targets.
class PageDocument : public QObject
{
    Q_OBJECT
public:
    explicit PageDocument(QObject *parent = nullptr);

    const Page &page() const { return m_page; }
    // Starts again from `page`, a page read or a new one, with no pictures shown yet.
    void replacePage(const Page &page);

    // The page file the page belongs to and is saved to; empty for a page without one (a new
    // page, or one shown from the web).
    QString filePath() const { return m_filePath; }
    void setFilePath(const QString &path);
    // The address the page was shown from, which its relative references lead from.
    QString address() const { return m_address; }
    void setAddress(const QString &address);

    // The page's own fields and the background picture shown.
    PageState pageState() const;
    void setPageState(const PageState &state);
    void setTitle(const QString &title);
    void setColour(quint32 colour);
    void setBackground(const QString &reference);
    QImage backgroundPicture() const { return m_backgroundPicture; }
    void setBackgroundPicture(const QImage &picture);

    // A slot of any kind. A slot that does not exist reads as an empty state and takes no edit.
    ElementState element(ElementRef element) const;
    // Gives the slot named by the state's block that state: its block, whether it is shown (the
    // state's, not the block's) and its picture. Whether a picture stands empty is not given back
    // by an edit of the slot: it is set when the picture is read, placed or pasted.
    void setElement(const ElementState &state);
    bool isShown(ElementRef element) const;
    // Whether each slot of the kind shows an element, for the slot rules.
    SlotShown slotShown(ElementKind kind) const;

    ElementGeometry geometry(ElementRef element) const;
    // Sets only what differs from `from`, so that a move leaves alone a size that changed since (a
    // picture that arrived) and a resize a place.
    void changeGeometry(ElementRef element, const ElementGeometry &from, const ElementGeometry &to);

    // The picture a picture slot shows. One that arrives for a picture without a size of its own
    // gives it its size.
    QImage picture(int slot) const;
    void setPicture(int slot, const QImage &image);
    void setStandsEmpty(int slot, bool stands);

    // The highest slot of the kind counted as in use.
    qint16 counter(ElementKind kind) const;
    void setCounter(ElementKind kind, qint16 counter);
    // The slot a new element of the kind takes; none when every slot shows one.
    std::optional<int> slotForNewElement(ElementKind kind) const;
    // After a delete the counter comes down from `from` to the highest slot still in use, so that
    // the slots freed at the top of the kind can be used again.
    void lowerCounter(ElementKind kind, qint16 from);

    static bool exists(ElementRef element)
    {
        return element.slot >= 1 && element.slot <= Page::SlotCount;
    }

signals:
    // The whole page was replaced.
    void replaced();
    // The page's own fields or its background picture.
    void pageChanged();
    // What a slot holds or shows.
    void elementChanged(ElementRef element);
    // Only where a slot stands and its size.
    void geometryChanged(ElementRef element);
    void counterChanged(ElementKind kind);
    // The file or address the page belongs to.
    void locationChanged();

private:
    Page m_page;
    std::array<QImage, Page::SlotCount> m_pictures;
    QImage m_backgroundPicture;
    QString m_filePath;
    QString m_address;
};

/*
 * Holds the live Page together with one decoded image for each picture slot and one for the
 * background, and applies every edit to them. Each edit emits a signal that names what it touched.
 * Slots are checked with exists, which allows 1 to SlotCount, and m_pictures is indexed by slot
 * minus one. Element states are read and written whole, which suits undo steps. Geometry changes
 * apply field by field. Each kind's counter, which is read by slotForNewElement and lowered by
 * lowerCounter, goes through the slot rules using whether each slot is shown.
 */
#include "document/page_document.h"

namespace {

template <typename Block> ElementGeometry geometryOfBlock(const Block &block)
{
    return {block.left, block.top, block.width, block.height};
}

} // namespace

PageDocument::PageDocument(QObject *parent) : QObject(parent) {}

void PageDocument::replacePage(const Page &page)
{
    m_page = page;
    // Clearing the images keeps the previous page's pictures out of the new page's slots until
    // setPicture delivers new ones.
    m_pictures.fill(QImage());
    m_backgroundPicture = QImage();
    emit replaced();
}

void PageDocument::setFilePath(const QString &path)
{
    // locationChanged is emitted only on a real change, here and in setAddress, and both share
    // that one signal.
    if (path == m_filePath)
        return;
    m_filePath = path;
    emit locationChanged();
}

void PageDocument::setAddress(const QString &address)
{
    if (address == m_address)
        return;
    m_address = address;
    emit locationChanged();
}

PageState PageDocument::pageState() const
{
    return {m_page.title, m_page.colour, m_page.background, m_backgroundPicture};
}

void PageDocument::setPageState(const PageState &state)
{
    m_page.title = state.title;
    m_page.colour = state.colour;
    m_page.background = state.background;
    m_backgroundPicture = state.picture;
    // One signal covers all four fields, so listeners re-read the whole page state.
    emit pageChanged();
}

void PageDocument::setTitle(const QString &title)
{
    m_page.title = title;
    emit pageChanged();
}

void PageDocument::setColour(quint32 colour)
{
    m_page.colour = colour;
    emit pageChanged();
}

void PageDocument::setBackground(const QString &reference)
{
    m_page.background = reference;
    emit pageChanged();
}

void PageDocument::setBackgroundPicture(const QImage &picture)
{
    m_backgroundPicture = picture;
    emit pageChanged();
}

ElementState PageDocument::element(ElementRef element) const
{
    ElementState state;
    // A slot out of range gives a default state: not shown and with a null image.
    if (!exists(element))
        return state;
    switch (element.kind) {
    case ElementKind::Button:
        state.block = m_page.button(element.slot);
        break;
    case ElementKind::Label:
        state.block = m_page.label(element.slot);
        break;
    case ElementKind::Picture:
        state.block = m_page.picture(element.slot);
        // Only pictures carry an image. The states of buttons and labels keep a null image.
        state.image = m_pictures.at(std::size_t(element.slot - 1));
        break;
    }
    // The shown flag is taken from the page and stored beside the block, which is how setElement
    // expects to get it back.
    state.shown = isShown(element);
    return state;
}

void PageDocument::setElement(const ElementState &state)
{
    // The slot comes from the block itself, so a state captured for slot 3 always returns to slot
    // 3. A block with slot 0 is ignored and emits nothing.
    const ElementRef element{kindOf(state.block), slotOf(state.block)};
    if (!exists(element))
        return;
    if (const auto *button = std::get_if<ButtonBlock>(&state.block)) {
        m_page.button(element.slot) = *button;
        // The state's shown flag overrides the one copied in with the block.
        m_page.button(element.slot).shown = state.shown;
    } else if (const auto *label = std::get_if<LabelBlock>(&state.block)) {
        m_page.label(element.slot) = *label;
        m_page.label(element.slot).shown = state.shown;
    } else if (const auto *picture = std::get_if<PictureBlock>(&state.block)) {
        PictureBlock &held = m_page.picture(element.slot);
        // standsEmpty is saved before the block is overwritten and put back afterwards, so
        // restoring a state never changes it.
        const bool standsEmpty = held.standsEmpty;
        held = *picture;
        held.shown = state.shown;
        held.standsEmpty = standsEmpty;
        // The image is replaced even when it is null, which clears what the slot showed.
        m_pictures.at(std::size_t(element.slot - 1)) = state.image;
    }
    emit elementChanged(element);
}

bool PageDocument::isShown(ElementRef element) const
{
    if (!exists(element))
        return false;
    switch (element.kind) {
    case ElementKind::Button:
        return m_page.button(element.slot).shown;
    case ElementKind::Label:
        return m_page.label(element.slot).shown;
    case ElementKind::Picture:
        // The picture case leaves the switch and returns below it, so every path returns a value.
        break;
    }
    return m_page.picture(element.slot).shown;
}

SlotShown PageDocument::slotShown(ElementKind kind) const
{
    // The lambda captures this and must not be called after the document is gone.
    return [this, kind](int slot) { return isShown({kind, slot}); };
}

ElementGeometry PageDocument::geometry(ElementRef element) const
{
    if (!exists(element))
        return {};
    switch (element.kind) {
    case ElementKind::Button:
        return geometryOfBlock(m_page.button(element.slot));
    case ElementKind::Label:
        return geometryOfBlock(m_page.label(element.slot));
    case ElementKind::Picture:
        break;
    }
    return geometryOfBlock(m_page.picture(element.slot));
}

void PageDocument::changeGeometry(ElementRef element, const ElementGeometry &from,
                                  const ElementGeometry &to)
{
    if (!exists(element))
        return;
    // Each field is written only when from and to differ. For example, a move from (10, 10, 0, 0)
    // to (30, 10, 0, 0) on a block that a picture has since sized to 200 x 100 writes only left =
    // 30 and keeps 200 x 100.
    const auto change = [&from, &to](auto &block) {
        if (to.left != from.left)
            block.left = to.left;
        if (to.top != from.top)
            block.top = to.top;
        if (to.width != from.width)
            block.width = to.width;
        if (to.height != from.height)
            block.height = to.height;
    };
    switch (element.kind) {
    case ElementKind::Button:
        change(m_page.button(element.slot));
        break;
    case ElementKind::Label:
        change(m_page.label(element.slot));
        break;
    case ElementKind::Picture:
        change(m_page.picture(element.slot));
        break;
    }
    // The signal is emitted even when no field differed.
    emit geometryChanged(element);
}

QImage PageDocument::picture(int slot) const
{
    return exists({ElementKind::Picture, slot}) ? m_pictures.at(std::size_t(slot - 1)) : QImage();
}

void PageDocument::setPicture(int slot, const QImage &image)
{
    if (!exists({ElementKind::Picture, slot}))
        return;
    m_pictures.at(std::size_t(slot - 1)) = image;
    PictureBlock &block = m_page.picture(slot);
    // Only a block whose width and height are both zero takes the image's size: 0 x 0 with a 320 x
    // 240 image becomes 320 x 240. A block 50 wide and 0 high keeps its size, and a null image
    // never sizes anything.
    if (block.width == 0 && block.height == 0 && !image.isNull()) {
        block.width = float(image.width());
        block.height = float(image.height());
    }
    emit elementChanged({ElementKind::Picture, slot});
}

void PageDocument::setStandsEmpty(int slot, bool stands)
{
    if (!exists({ElementKind::Picture, slot}))
        return;
    // This is the only place in the document that sets standsEmpty.
    m_page.picture(slot).standsEmpty = stands;
    emit elementChanged({ElementKind::Picture, slot});
}

qint16 PageDocument::counter(ElementKind kind) const
{
    switch (kind) {
    case ElementKind::Button:
        return m_page.buttonCount;
    case ElementKind::Label:
        return m_page.labelCount;
    case ElementKind::Picture:
        break;
    }
    return m_page.pictureCount;
}

void PageDocument::setCounter(ElementKind kind, qint16 counter)
{
    switch (kind) {
    case ElementKind::Button:
        m_page.buttonCount = counter;
        break;
    case ElementKind::Label:
        m_page.labelCount = counter;
        break;
    case ElementKind::Picture:
        m_page.pictureCount = counter;
        break;
    }
    emit counterChanged(kind);
}

std::optional<int> PageDocument::slotForNewElement(ElementKind kind) const
{
    // The counter and the current shown flags of the kind's slots go to the slot rules, which
    // decide the slot or give none.
    return ::slotForNewElement(counter(kind), slotShown(kind), Page::SlotCount);
}

void PageDocument::lowerCounter(ElementKind kind, qint16 from)
{
    // setCounter emits counterChanged with the lowered value.
    setCounter(kind, highestSlotInUse(from, slotShown(kind)));
}

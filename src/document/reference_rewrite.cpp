/*
 * Applies one rewrite to every reference an element or a page holds. The element form rewrites in
 * place and returns nothing. The page form also counts the changes, so that a caller can tell
 * whether anything shown moved.
 */
#include "document/reference_rewrite.h"

void rewriteReferences(ElementBlock &element, const ReferenceRewrite &rewrite)
{
    std::visit([&](auto &block) { block.link = rewrite(block.link); }, element);
    if (auto *picture = std::get_if<PictureBlock>(&element))
        picture->source = rewrite(picture->source);
}

int rewriteReferences(Page &page, const ReferenceRewrite &rewrite)
{
    int changed = 0;
    // A hidden slot's reference is still rewritten but not counted; the background always counts.
    const auto change = [&](QString &reference, bool shown) {
        const QString moved = rewrite(reference);
        if (moved != reference && shown)
            ++changed;
        reference = moved;
    };
    change(page.background, true);
    for (int slot = 1; slot <= Page::SlotCount; ++slot) {
        change(page.button(slot).link, page.button(slot).shown);
        change(page.label(slot).link, page.label(slot).shown);
        change(page.picture(slot).link, page.picture(slot).shown);
        change(page.picture(slot).source, page.picture(slot).shown);
    }
    return changed;
}

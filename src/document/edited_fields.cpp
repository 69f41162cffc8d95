/*
 * Carries one element's edit over to another block: only the fields that changed between `before`
 * and `after` are copied into `target`, and every other field keeps the target's value. Each kind
 * provides a table of member pointers, and std::visit compares and copies them one field at a
 * time.
 */
#include "document/edited_fields.h"

#include "page/page_fields.h"

#include <span>
#include <variant>

namespace {

// Every field of the kind's table that differs between `before` and `after` goes to `target`.
template <typename Block>
void copyEdited(Block &target, const Block &before, const Block &after,
                std::span<const Field<Block>> fields)
{
    for (const Field<Block> &field : fields) {
        std::visit(
            [&](auto member) {
                // A field that is equal in `before` and `after` leaves the target's own value
                // untouched.
                if (before.*member != after.*member)
                    target.*member = after.*member;
            },
            field.member);
    }
}

} // namespace

ElementBlock withEditedFields(ElementBlock target, const ElementBlock &before,
                              const ElementBlock &after)
{
    // All three blocks must be of the same kind; otherwise the target comes back unchanged.
    if (target.index() != before.index() || before.index() != after.index())
        return target;
    if (auto *button = std::get_if<ButtonBlock>(&target))
        copyEdited(*button, std::get<ButtonBlock>(before), std::get<ButtonBlock>(after),
                   buttonFields());
    else if (auto *label = std::get_if<LabelBlock>(&target))
        copyEdited(*label, std::get<LabelBlock>(before), std::get<LabelBlock>(after),
                   labelFields());
    else if (auto *picture = std::get_if<PictureBlock>(&target))
        copyEdited(*picture, std::get<PictureBlock>(before), std::get<PictureBlock>(after),
                   pictureFields());
    return target;
}

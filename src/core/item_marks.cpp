/*
 * Turns a carried item's flags into its list mark and shown name.
 */
#include "core/item_marks.h"

namespace zar {

std::string ItemMark(int flags) {
    if (flags & itemflag::Cursed) return "- ";
    if (flags & itemflag::Unidentified) return "? ";
    if (flags & itemflag::Unusable) return "# ";
    // Compares the whole flags value, not one bit, against the equipped range.
    if (flags >= itemflag::EquippedMin && flags <= itemflag::EquippedMax) return "* ";
    return "  ";
}

const std::string& ShownItemName(const ItemRecord& item, int flags) {
    return (flags & itemflag::Unidentified) ? item.UnknownName : item.Name;
}

}  // namespace zar

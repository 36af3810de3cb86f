// How a carried item is shown in the lists of belongings: its two-character
// mark and its name.
#pragma once

#include <string>

#include "core/records.h"

namespace zar {

// The mark of a carried item by its flags, first rule that holds: cursed "- ",
// unidentified "? ", unusable "# ", equipped (the value 1..8 alone) "* ", else
// two blanks.
std::string ItemMark(int flags);

// The name shown for a carried item: the unknown name while the flags say it
// is unidentified, else the true name.
const std::string& ShownItemName(const ItemRecord& item, int flags);

}  // namespace zar

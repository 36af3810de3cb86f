// The program's string table: texts the screens show by number.
#pragma once

#include <string>

namespace zar {

// The text of string-table entry n; empty for a number without one.
const std::string& StringTable(int n);

}  // namespace zar

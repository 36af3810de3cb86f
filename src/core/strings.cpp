#include "core/strings.h"

#include <map>

#include "core/string_table_text.h"

namespace zar {

namespace {

// The table, read once from the copy of content/strings.txt compiled into the program (the
// build has already checked its syntax).
const std::map<int, std::string>& Entries() {
    static const std::map<int, std::string> entries = [] {
        std::map<int, std::string> table;
        for (StringTableEntry& e : ParseStringTableText(EmbeddedStringTableText()).entries) {
            table.emplace(e.number, std::move(e.text));
        }
        return table;
    }();
    return entries;
}

}  // namespace

const std::string& StringTable(int n) {
    static const std::string empty;
    auto it = Entries().find(n);
    return it == Entries().end() ? empty : it->second;
}

}  // namespace zar

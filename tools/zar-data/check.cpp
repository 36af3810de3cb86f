/*
 * Runs the whole check of a world folder. It loads the folder while collecting syntax messages,
 * then adds the record checks and the maze checks to one problem list. When any problem exists, it
 * prints each one, then a count, and returns 1. Otherwise it counts what the folder holds, prints
 * a one-line summary and returns 0.
 */
#include "check.h"

#include "check_world.h"
#include "core/event_squares.h"

namespace zar::worldtext {

int CheckWorldFolder(const std::filesystem::path& dir, std::ostream& out) {
    LoadedWorld world;
    Diagnostics syntax;
    LoadWorld(dir, world, syntax);
    Problems problems;
    problems.Append(syntax.messages());
    CheckRecords(world, problems);
    CheckMaze(world, problems);
    for (const std::string& p : problems.list()) out << p << "\n";
    if (!problems.list().empty()) {
        size_t n = problems.list().size();
        out << "zar-data check: " << n << (n == 1 ? " problem" : " problems") << " in "
            << dir.generic_string() << "\n";
        return 1;
    }
    // A catalogue or spell slot counts only when its Id or SpellId equals its number, the rule the
    // record checks enforce. An encounter row from 1 up counts when its column 2, the floor or
    // fixed-fight key, is nonzero.
    int items = 0, monsters = 0, spells = 0, rows = 0;
    const GameState& s = *world.state;
    for (int n = 1; n <= kCatalogueSize; ++n) {
        items += s.ItemCatalogue[n].Id == n;
        monsters += s.MonsterCatalogue[n].Id == n;
    }
    for (int n = 1; n <= kSpellCount; ++n) spells += s.SpellTable[n].SpellId == n;
    for (int r = 1; r < kEncounterRows; ++r) rows += s.EncounterTable.at(r, 2) != 0;
    out << "zar-data check: " << dir.generic_string() << " is sound: " << items << " items, "
        << monsters << " monsters, " << spells << " spells, " << rows << " encounter rows, "
        << "every scripted square reached (" << maze::EventSquares().size()
        << " rows of the script)"
        << (world.strings ? "" : " (no strings.txt: the script's texts were not checked)") << "\n";
    return 0;
}

}  // namespace zar::worldtext

// The checks of the catalogues, the spell table, the chest traps and the
// encounter table.
#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <tuple>

#include "check_world.h"
#include "core/event_squares.h"
#include "core/records_list.h"
#include "core/text_format.h"

namespace zar::worldtext {

namespace {

// The spell book: names by school, level 1..7, slot 1..3.
const char* const kBook[2][7][3] = {
    {{"HYDE", "GLAY", "MAPKIT"},
     {"GLAYLA", "DIL", "DAMDO"},
     {"MOLIGAN", "GLAYGA", "FELS"},
     {"BENOM", "GLAYDA", "LYBNA"},
     {"MAMOLIGAN", "RESMETAL", "DAWELS"},
     {"ZILFIS", "GALATU", "DETHMETAL"},
     {"MORVATH", "DALNIFOLTO", "YHVH"}},
    {{"BRES", "BRESRA", "MAC"},
     {"DISBA", "SEIRENS", "AM"},
     {"SARCHES", "PARABRES", "LABRES"},
     {"IDENT", "POISORES", "WARLOCK"},
     {"DABRES", "RES", "HUMU"},
     {"DALYBNA", "GALIANHUMU", "CELEBRES"},
     {"ULUTEMA", "DETH", "ADEOSU"}},
};

constexpr int kMaxGroup = 9;          // acting members of one group
constexpr int kMaxFloorRows = 100;    // random encounter rows one floor can hold
// The bits ClassMask may set: 1, 2, 4, 8, 16 and 128 through 1024, which sum to 1951. Bits 32 and
// 64 are not allowed.
constexpr int kClassBits = 1 | 2 | 4 | 8 | 16 | 128 | 256 | 512 | 1024;

std::string N(long long v) { return std::to_string(v); }

// A record equal to a default-built one counts as an empty slot, and the checks skip it.
bool IsEmpty(const ItemRecord& r) { return r == ItemRecord{}; }
bool IsEmpty(const MonsterRecord& r) { return r == MonsterRecord{}; }
bool IsEmpty(const SpellRecord& r) { return r == SpellRecord{}; }

class RecordChecks {
public:
    RecordChecks(const LoadedWorld& world, Problems& problems)
        : w_(world), s_(*world.state), p_(problems) {}

    // Each check runs only when its file parsed without syntax errors, so values from a broken
    // file are not judged.
    void Run() {
        if (w_.spells.ok) Spells();
        if (w_.items.ok) Items();
        if (w_.monsters.ok) Monsters();
        if (w_.traps.ok) ChestTraps();
        if (w_.encountersOk) Encounters();
    }

private:
    // Each reporter prefixes the record's kind and number. It places the message at the field's
    // line, else the record's block line, else the file alone.
    void Item(int n, const std::string& field, const std::string& message) {
        p_.Add(w_.items.file, w_.items.Line(n, field), "item " + N(n) + ": " + message);
    }
    void Monster(int n, const std::string& field, const std::string& message) {
        p_.Add(w_.monsters.file, w_.monsters.Line(n, field), "monster " + N(n) + ": " + message);
    }
    void Spell(int n, const std::string& field, const std::string& message) {
        p_.Add(w_.spells.file, w_.spells.Line(n, field), "spell " + N(n) + ": " + message);
    }
    void Trap(int n, const std::string& field, const std::string& message) {
        p_.Add(w_.traps.file, w_.traps.Line(n, field), "chest trap " + N(n) + ": " + message);
    }
    void Row(int row, const std::string& message) {
        // Rows without a known line are reported against the file.
        auto it = w_.encounterLine.find(row);
        p_.Add(w_.encountersFile, it == w_.encounterLine.end() ? 0 : it->second,
               "row " + N(row) + ": " + message);
    }

    // n below 1 is refused whatever s_.Item returns. Otherwise the record must exist and carry Id
    // n.
    bool ItemExists(int n) const {
        const ItemRecord* r = s_.Item(n);
        return n >= 1 && r && r->Id == n;
    }
    bool MonsterExists(int n) const {
        const MonsterRecord* r = s_.Monster(n);
        return n >= 1 && r && r->Id == n;
    }
    // A spell an item or a monster can name: SpellId n at index n, with a name.
    bool SpellExists(int n) const {
        const SpellRecord* r = s_.Spell(n);
        return n >= 1 && r && r->SpellId == n && !r->Name.empty();
    }

    // report is a pointer to one of the reporters above, so one range check serves every kind of
    // record.
    void Range(int n, const char* field, long long v, long long lo, long long hi,
               void (RecordChecks::*report)(int, const std::string&, const std::string&)) {
        if (v < lo || v > hi) {
            (this->*report)(
                n, field, std::string(field) + " " + N(v) + " is outside " + N(lo) + ".." + N(hi));
        }
    }

    // ---- spells -------------------------------------------------------
    void Spells() {
        // names maps each spell name to its first spell number, and places maps each (school,
        // level, slot) to its first spell.
        std::map<std::string, int> names;
        std::map<std::tuple<int, int, int>, int> places;
        int disba = 0, effect18 = 0;
        for (int n = 1; n <= kSpellCount; ++n) {
            const SpellRecord& r = s_.SpellTable[n];
            if (IsEmpty(r)) continue;
            if (r.SpellId != n) {
                Spell(n, "SpellId",
                      "SpellId " + N(r.SpellId) +
                          " differs from its index; items and monsters "
                          "name spells by number, so the two must agree");
            }
            Range(n, "School", r.School, 0, 1, &RecordChecks::Spell);
            Range(n, "SpellLevel", r.SpellLevel, 1, 7, &RecordChecks::Spell);
            Range(n, "Slot", r.Slot, 0, 3, &RecordChecks::Spell);
            Range(n, "Usage", r.Usage, 0, 7, &RecordChecks::Spell);
            if (r.Name.empty()) {
                Spell(n, "Name", "has no name");
            } else {
                bool typable = true;
                // Each character must be printable ASCII from '!' to '~', so spaces, control bytes
                // and non-ASCII bytes fail.
                for (char c : r.Name) typable = typable && c >= '!' && c <= '~';
                if (!typable || UpperCase(r.Name) != r.Name) {
                    Spell(n, "Name",
                          "the name \"" + r.Name +
                              "\" is not written in half-width "
                              "upper-case letters, so it cannot be typed to cast it");
                }
                // emplace keeps the first holder of a name, so the later spell is the one
                // reported.
                auto [it, fresh] = names.emplace(r.Name, n);
                if (!fresh) {
                    Spell(n, "Name",
                          "the name \"" + r.Name + "\" is also spell " + N(it->second) +
                              "'s; casting by name finds only the first");
                }
            }
            // Only book places count. Slot 0 spells, and spells with values out of range, may
            // share a place.
            if (r.School >= 0 && r.School <= 1 && r.SpellLevel >= 1 && r.SpellLevel <= 7 &&
                r.Slot >= 1 && r.Slot <= 3) {
                auto [it, fresh] = places.emplace(std::tuple{r.School, r.SpellLevel, r.Slot}, n);
                if (!fresh) {
                    Spell(n, "Slot",
                          "shares school " + N(r.School) + " level " + N(r.SpellLevel) + " slot " +
                              N(r.Slot) + " with spell " + N(it->second) +
                              ", so knowing one lets a character cast both "
                              "(spells outside the book use slot 0)");
                }
            }
            // Counts the spells with the chest effect and keeps the first one's number.
            if (r.Effect == 18) {
                ++effect18;
                if (effect18 == 1) disba = n;
            }
        }
        // The spell book.
        for (int school = 0; school < 2; ++school) {
            for (int level = 1; level <= 7; ++level) {
                for (int slot = 1; slot <= 3; ++slot) {
                    // Book position to spell number: school 0, level 1, slot 1 is spell 1. School
                    // 1, level 7, slot 3 is 21 + 18 + 3 = 42, since each school holds 21 spells.
                    int n = 21 * school + 3 * (level - 1) + slot;
                    const SpellRecord& r = s_.SpellTable[n];
                    std::string want = kBook[school][level - 1][slot - 1];
                    // All four values must match, so an empty slot with no name fails as well.
                    if (r.Name != want || r.School != school || r.SpellLevel != level ||
                        r.Slot != slot) {
                        // An empty field name places the message at the record's block line.
                        Spell(n, "",
                              "the spell book holds " + want + " here (School " + N(school) +
                                  ", SpellLevel " + N(level) + ", Slot " + N(slot) + "); found \"" +
                                  r.Name + "\" School " + N(r.School) + " SpellLevel " +
                                  N(r.SpellLevel) + " Slot " + N(r.Slot));
                    }
                }
            }
        }
        if (effect18 == 0) {
            p_.Add(w_.spells.file, 0,
                   "no spell has Effect 18, the chest spell (DISBA) of the chest menu");
        } else if (effect18 > 1) {
            p_.Add(w_.spells.file, 0,
                   N(effect18) +
                       " spells have Effect 18; the chest menu uses only the first (spell " +
                       N(disba) + ")");
        }
        // This runs only when a chest spell exists, and it names the first one found.
        if (effect18 >= 1 && s_.SpellTable[disba].Name != "DISBA") {
            Spell(disba, "Effect",
                  "has the chest effect 18 but is not DISBA, the spell the "
                  "chest menu names");
        }
    }

    // ---- items --------------------------------------------------------
    void Items() {
        // firstGap is 0 until a gap is seen, then the number of the first empty entry after item
        // 1, then -1 once the gap has been reported.
        int firstGap = 0;
        for (int n = 1; n <= kCatalogueSize; ++n) {
            const ItemRecord& r = s_.ItemCatalogue[n];
            if (IsEmpty(r)) {
                // An empty item 1 does not start a gap; gaps count from item 2 on.
                if (n >= 2 && firstGap == 0) firstGap = n;
                continue;
            }
            if (r.Id != n) {
                Item(n, "Id",
                     "Id " + N(r.Id) +
                         " differs from its number; carried items are "
                         "found by Id, so the two must agree");
                // An entry whose Id is below 1 marks the gap as an empty entry would.
                if (r.Id < 1 && n >= 2 && firstGap == 0) firstGap = n;
                continue;
            }
            // The first real item after a gap is reported, and the reset to -1 keeps later items
            // silent.
            if (firstGap != 0) {
                Item(n, "",
                     "comes after the empty entry " + N(firstGap) +
                         ", where the item catalogue list stops; close the gap");
                firstGap = -1;  // said once
            }
            if (r.Name.empty()) Item(n, "Name", "has no name");
            if (r.UnknownName.empty()) Item(n, "UnknownName", "has no unknown name");
            // Kinds 1..8 and the key kind are accepted.
            if (!((r.Kind >= 1 && r.Kind <= 8) || r.Kind == itemkind::Key)) {
                Item(n, "Kind",
                     "Kind " + N(r.Kind) + " is none of 1..8 (or " + N(itemkind::Key) +
                         ", never listed)");
            }
            Range(n, "IdentifyLevel", r.IdentifyLevel, 0, 32767, &RecordChecks::Item);
            Range(n, "Price", r.Price, 0, 2147483647, &RecordChecks::Item);
            Range(n, "UseBreakChance", r.UseBreakChance, 0, 101, &RecordChecks::Item);
            Range(n, "PowerBreakChance", r.PowerBreakChance, 0, 101, &RecordChecks::Item);
            Range(n, "PowerKind", r.PowerKind, 0, 9, &RecordChecks::Item);
            Range(n, "WeaponCount", r.WeaponCount, 0, 100, &RecordChecks::Item);
            Range(n, "WeaponSides", r.WeaponSides, 0, 1000, &RecordChecks::Item);
            Range(n, "MinSwings", r.MinSwings, 0, 10, &RecordChecks::Item);
            // Zero means no link. Any other value must name an existing item, or an existing spell
            // for ItemSpell.
            if (r.BreaksInto != 0 && !ItemExists(r.BreaksInto)) {
                Item(n, "BreaksInto", "BreaksInto " + N(r.BreaksInto) + " is no item");
            }
            if (r.ItemSpell != 0 && !SpellExists(r.ItemSpell)) {
                Item(n, "ItemSpell", "ItemSpell " + N(r.ItemSpell) + " is no spell");
            }
            Masks(n, r);
        }
        // Each of the seven keys must exist as an item.
        for (int key : maze::kSevenKeys) {
            if (!ItemExists(key)) {
                p_.Add(w_.items.file, 0,
                       "the key item " + N(key) +
                           " is missing (the seven "
                           "keys are items 79 and 174..179)");
            }
        }
    }

    void Masks(int n, const ItemRecord& r) {
        struct Mask {
            const char* name;
            int value;
            int allowed;
        };
        // Allowed bits for each mask: two sexes, three alignments, five races, and the class bits
        // above.
        const Mask masks[] = {{"SexMask", r.SexMask, 3},
                              {"AlignMask", r.AlignMask, 7},
                              {"RaceMask", r.RaceMask, 31},
                              {"ClassMask", r.ClassMask, kClassBits}};
        // Kinds 1..7 count as equippable, and for them a zero mask shuts everyone out.
        bool equippable = r.Kind >= 1 && r.Kind <= 7;
        for (const Mask& m : masks) {
            // Only the low 16 bits are tested, and higher bits of the value are ignored.
            int value = m.value & 0xFFFF;
            if ((value & ~m.allowed) != 0) {
                Item(n, m.name,
                     std::string(m.name) + " " + N(m.value) + " has bits outside " + N(m.allowed));
            } else if (equippable && value == 0) {
                Item(n, m.name, std::string(m.name) + " is 0: nobody can equip the item");
            }
        }
    }

    // ---- monsters -----------------------------------------------------
    void Monsters() {
        for (int n = 1; n <= kCatalogueSize; ++n) {
            const MonsterRecord& r = s_.MonsterCatalogue[n];
            if (IsEmpty(r)) continue;
            if (r.Id != n) {
                Monster(n, "Id", "Id " + N(r.Id) + " differs from its number");
                continue;
            }
            if (r.Name.empty()) Monster(n, "Name", "has no name");
            if (r.UnknownName.empty()) Monster(n, "UnknownName", "has no unknown name");
            // An empty KindBits fails as well.
            bool digits = !r.KindBits.empty();
            for (char c : r.KindBits) digits = digits && c >= '0' && c <= '9';
            if (!digits) {
                Monster(n, "KindBits", "KindBits \"" + r.KindBits + "\" is not a decimal number");
            }
            Range(n, "WizardLevel", r.WizardLevel, 0, 7, &RecordChecks::Monster);
            Range(n, "ClericLevel", r.ClericLevel, 0, 7, &RecordChecks::Monster);
            // Every chance must lie in 0..101.
            for (auto [name, v] : {std::pair{"BreathChance", r.BreathChance},
                                   {"DrainChance", r.DrainChance},
                                   {"NullifyChance", r.NullifyChance},
                                   {"SpellChance", r.SpellChance},
                                   {"FleeChance", r.FleeChance},
                                   {"HelpChance", r.HelpChance},
                                   {"FearChance", r.FearChance},
                                   {"PoisonChance", r.PoisonChance},
                                   {"ParalyseChance", r.ParalyseChance},
                                   {"SleepChance", r.SleepChance},
                                   {"StoneChance", r.StoneChance},
                                   {"BeheadChance", r.BeheadChance}}) {
                Range(n, name, v, 0, 101, &RecordChecks::Monster);
            }
            // A SpellChance of 1 or less passes even when the monster has no castable spell.
            if (r.SpellChance > 1 && !CanCast(r)) {
                Monster(n, "SpellChance",
                        "casts (SpellChance " + N(r.SpellChance) +
                            ") but no spell open to "
                            "monsters (Usage bit 4) lies within its WizardLevel " +
                            N(r.WizardLevel) + " / ClericLevel " + N(r.ClericLevel));
            }
        }
    }

    // True when some spell with the monster usage bit has a level at or below the monster's level
    // in that spell's school.
    bool CanCast(const MonsterRecord& m) const {
        for (int i = 1; i <= kSpellCount; ++i) {
            const SpellRecord& sp = s_.SpellTable[i];
            if ((sp.Usage & spellusage::Monsters) == 0) continue;
            if ((sp.School == 0 && sp.SpellLevel <= m.WizardLevel) ||
                (sp.School == 1 && sp.SpellLevel <= m.ClericLevel)) {
                return true;
            }
        }
        return false;
    }

    // The things only a monster that can be met needs.
    void MetMonster(int n) {
        // Each monster gets these checks once, however many rows name it.
        if (checkedMet_.count(n)) return;
        checkedMet_.insert(n);
        const MonsterRecord& r = s_.MonsterCatalogue[n];
        // Group dice NdS+P roll N+P up to N*S+P. For example, 2d3+1 rolls 3..7, which fits within
        // 1..9.
        int most = r.GroupCount * r.GroupSides + r.GroupPlus;
        int least = r.GroupCount + r.GroupPlus;
        if (r.GroupCount < 1 || r.GroupSides < 1 || most > kMaxGroup || least < 1) {
            Monster(n, "GroupCount",
                    "group dice " + N(r.GroupCount) + "d" + N(r.GroupSides) + "+" + N(r.GroupPlus) +
                        " roll " + N(least) + ".." + N(most) + "; a group holds 1..9 monsters");
        }
        int hpMost = r.HPCount * r.HPSides + r.HPPlus;
        int hpLeast = r.HPCount + r.HPPlus;
        // The hit point dice may have a count of zero. Even so, the least roll must be at least 1
        // and the most must fit in 32767.
        if (r.HPCount < 0 || r.HPSides < 1 || hpLeast < 1 || hpMost > 32767) {
            Monster(n, "HPCount",
                    "hit point dice " + N(r.HPCount) + "d" + N(r.HPSides) + "+" + N(r.HPPlus) +
                        " roll " + N(hpLeast) + ".." + N(hpMost) + "; a monster needs at least 1");
        }
        if (r.Speed < 1) Monster(n, "Speed", "Speed " + N(r.Speed) + ": it never acts");
    }

    // ---- chest traps --------------------------------------------------
    void ChestTraps() {
        std::set<int> effects;
        // Every one of the kChestTrapCount records is checked, named or not.
        for (int n = 0; n < kChestTrapCount; ++n) {
            const ChestTrapRecord& r = s_.ChestTrapTable[n];
            if (r.TrapName.empty()) {
                Trap(n, "TrapName", "has no name (all sixteen records are shown by inspection)");
            } else if (UpperCase(r.TrapName) != r.TrapName) {
                Trap(n, "TrapName",
                     "the name \"" + r.TrapName +
                         "\" differs from its upper-case "
                         "form, so typing it never disarms the trap");
            }
            if (r.TrapEffect < 0 || r.TrapEffect > 15) {
                Trap(n, "TrapEffect", "TrapEffect " + N(r.TrapEffect) + " is outside 0..15");
            }
            // Out-of-range effects are inserted too, but only 1..15 are looked up below.
            effects.insert(r.TrapEffect);
        }
        // Effect 0 need not appear.
        for (int e = 1; e <= 15; ++e) {
            if (!effects.count(e)) {
                p_.Add(w_.traps.file, 0, "no chest trap has the effect " + N(e));
            }
        }
    }

    // ---- encounters ---------------------------------------------------
    void Encounters() {
        const EncounterGrid& g = s_.EncounterTable;
        std::map<int, int> perFloor;
        std::set<int> keys;
        // Row 0 is not checked. Column c1 names the row whose monsters are used, c2 holds the
        // floor or fixed-fight key, and c3..c6 hold the monsters.
        for (int row = 1; row < kEncounterRows; ++row) {
            int where = g.at(row, 2);
            for (int col = 3; col <= 6; ++col) {
                int m = g.at(row, col);
                if (m == 0) continue;
                // Monster numbers above kListedMonsters cannot be met in encounters, even when the
                // catalogue holds them.
                if (m < 0 || m > kListedMonsters) {
                    Row(row, "c" + N(col) + ": monster " + N(m) +
                                 " cannot be met (monsters "
                                 "met are numbered 1.." +
                                 N(kListedMonsters) + ")");
                } else if (w_.monsters.ok && !MonsterExists(m)) {
                    Row(row, "c" + N(col) + ": monster " + N(m) + " does not exist");
                } else if (w_.monsters.ok) {
                    MetMonster(m);
                }
            }
            // A row whose c2 is 0 is never met, although its monsters were still checked above.
            if (where == 0) continue;
            bool fixed = std::find(std::begin(maze::kFixedEncounterKeys),
                                   std::end(maze::kFixedEncounterKeys),
                                   where) != std::end(maze::kFixedEncounterKeys);
            // Floor rows count toward that floor's limit, and fixed keys are collected so their
            // presence can be checked below.
            if (where >= 1 && where <= 11) {
                ++perFloor[where];
            } else if (fixed) {
                keys.insert(where);
            } else {
                Row(row, "c2 " + N(where) + " is neither a floor 1..11 nor a fixed-fight key");
            }
            int use = g.at(row, 1);
            // c1 must name a row in 1..kEncounterRows-1.
            if (use < 1 || use >= kEncounterRows) {
                Row(row, "c1 " + N(use) + " names no row, so the encounter never happens");
                continue;
            }
            bool any = false;
            // Only positive monster numbers count as present.
            for (int col = 3; col <= 6; ++col) any = any || g.at(use, col) > 0;
            if (!any) {
                Row(row, "c1 names row " + N(use) + ", which holds no monster");
            }
        }
        for (int floor = 1; floor <= 11; ++floor) {
            // Indexing perFloor adds a zero entry for a floor no row named, which reads as no
            // rows.
            if (perFloor[floor] == 0) {
                p_.Add(w_.encountersFile, 0, "no row is met on floor " + N(floor));
            } else if (perFloor[floor] > kMaxFloorRows) {
                p_.Add(w_.encountersFile, 0,
                       "floor " + N(floor) + " has " + N(perFloor[floor]) +
                           " rows; only the "
                           "first " +
                           N(kMaxFloorRows) + " are met");
            }
        }
        // Each fixed-fight key must appear in c2 of some row.
        for (int key : maze::kFixedEncounterKeys) {
            if (!keys.count(key)) {
                p_.Add(w_.encountersFile, 0, "no row holds the fixed fight " + N(key));
            }
        }
    }

    const LoadedWorld& w_;
    const GameState& s_;
    Problems& p_;
    // The monsters that have already had the met-monster checks.
    std::set<int> checkedMet_;
};

}  // namespace

void CheckRecords(const LoadedWorld& world, Problems& problems) {
    RecordChecks(world, problems).Run();
}

}  // namespace zar::worldtext

/*
 * Plays practice fights for a party described by templates and totals the outcomes. ParseParty
 * turns text into MemberTemplates holding a class, a level and either a gear mode or item numbers.
 * BattlesOf lists random-encounter battles for chosen floors and, on request, keyed fixed fights.
 * Simulate copies the world, then for each fight reseeds Random from a hash of the seed, floor,
 * key, level and fight index. It rebuilds every member with MakeMember (stats, levels, rest,
 * equipment), seats the party, plays the fight and adds the result to a Tally. The same options
 * therefore give the same tally.
 */
#include "sim.h"

#include <algorithm>
#include <array>
#include <memory>
#include <optional>
#include <sstream>

#include "camp/equipment_rules.h"
#include "combat/action_rules.h"
#include "combat/command_rules.h"
#include "combat/fight_rules.h"
#include "combat/practice_rules.h"
#include "core/event_squares.h"
#include "core/party.h"
#include "core/random.h"
#include "core/rules.h"
#include "core/teller.h"
#include "maze/chest_rules.h"
#include "text_syntax.h"
#include "town/inn_rules.h"
#include "training/creation_rules.h"

namespace zar::sim {

namespace {



// Creation choices used for each class. `word` and `name` are both accepted by ClassFromWord, and
// `name` also prefixes every made member's name.
struct ClassRow {
    int16_t cls;
    const char* word;
    const char* name;
    int16_t race;
    int16_t sex;
    int16_t alignment;
    int primary;  // the stat index bonus points go to first
};

const ClassRow kClassRows[] = {
    {cls::Fighter, "fighter", "戦士", race::Dwarf, sex::Male, align::Neutral, 0},
    {cls::Wizard, "wizard", "魔導士", race::Elf, sex::Male, align::Neutral, 1},
    {cls::Cleric, "cleric", "僧侶", race::Gnome, sex::Male, align::Good, 2},
    {cls::Thief, "thief", "盗賊", race::Hobbit, sex::Male, align::Neutral, 4},
    {cls::Sage, "sage", "賢者", race::Elf, sex::Male, align::Good, 1},
    {cls::Valkyrie, "valkyrie", "ワルキュリア", race::Dwarf, sex::Female, align::Neutral, 0},
    {cls::Samurai, "samurai", "侍", race::Human, sex::Male, align::Good, 0},
    {cls::Lord, "lord", "ロード", race::Human, sex::Male, align::Good, 0},
    {cls::Ninja, "ninja", "忍者", race::Human, sex::Male, align::Evil, 4},
};

// Returns nullptr for a code not in kClassRows. MakeMember dereferences the result unchecked, so
// templates must carry a listed class.
const ClassRow* RowOf(int16_t code) {
    for (const ClassRow& row : kClassRows) {
        if (row.cls == code) return &row;
    }
    return nullptr;
}

// Folds `v` into `h`, then scrambles the bits with a multiply and an xor-shift, so seeds from
// neighbouring inputs come out unrelated.
uint64_t Mix(uint64_t h, uint64_t v) {
    h ^= v + 0x9e3779b97f4a7c15ULL + (h << 6) + (h >> 2);
    h *= 0xff51afd7ed558ccdULL;
    return h ^ (h >> 33);
}

// The stats of a new character of the class: the race's floors, raised to
// what the class asks, then the rolled bonus points on the class's own stat,
// vitality, agility and luck, up to 18 each.
StatArray StatsFor(const ClassRow& row, Random& rng) {
    StatArray stats = StatFloors(row.race, row.sex);
    int bonus = RollBonusPoints(rng);
    // Bonus can drop below zero here when a class needs more than was rolled; the loop below then
    // adds nothing. A stat for which no value up to kStatMax is allowed keeps its floor at no
    // cost.
    for (int i = 0; i < kStatCount; ++i) {
        // The least value of stat i the class takes, the others at their best.
        StatArray tried;
        tried.fill(kStatMax);
        for (int16_t v = stats[i]; v <= kStatMax; ++v) {
            tried[i] = v;
            if (ClassAllowed(row.cls, tried, row.alignment, row.sex, false)) {
                // For example, a floor of 8 where the class is first allowed at 11 costs 3 points.
                bonus -= v - stats[i];
                stats[i] = v;
                break;
            }
        }
    }
    // Each stat is filled to kStatMax before the next gets any. With bonus 10 and the primary stat
    // at 15, 3 points go to it and 7 to stat 3. For primary 4 the second visit to stat 4 finds it
    // full or the bonus spent.
    const int order[] = {row.primary, 3, 4, 5};
    for (int i : order) {
        while (bonus > 0 && stats[i] < kStatMax) {
            ++stats[i];
            --bonus;
        }
    }
    return stats;
}

// How good an item is for its equipping step: a weapon by its mean damage,
// the rest by the armour class it takes off.
double Worth(const ItemRecord& item) {
    // For 2 dice of 6 sides, +1, one swing and HitBonus 2: (2*3.5+1)*1 + 1 = 9. MinSwings below 1
    // counts as 1.
    if (item.Kind == 1) {
        return (item.WeaponCount * (item.WeaponSides + 1) / 2.0 + item.WeaponPlus) *
                   std::max<int>(1, item.MinSwings) +
               item.HitBonus * 0.5;
    }
    return -item.ACBonus + item.Regen * 2.0;
}

// The best item of `step` the member may use among those `offered` admits.
int BestItem(const GameState& s, const CharacterRecord& c, int step,
             const std::function<bool(const ItemRecord&)>& offered) {
    // Starting at worth 0 means only items of positive worth can be chosen, and 0 is returned when
    // none qualifies. Among equal worths the cheaper item wins.
    int best = 0;
    double bestWorth = 0;
    for (int n = 1; n <= kCatalogueSize; ++n) {
        const ItemRecord* item = s.Item(n);
        if (!item || item->Id == 0 || item->Kind != step || item->Cursed != 0) continue;
        if (!offered(*item) || !MayUse(*item, c)) continue;
        const double w = Worth(*item);
        if (w > bestWorth || (w == bestWorth && best != 0 && item->Price < s.Item(best)->Price)) {
            best = n;
            bestWorth = w;
        }
    }
    return best;
}

// Equips `c` with the template's gear through the equipping rules.
void Equip(const GameState& s, CharacterRecord& c, const MemberTemplate& t) {
    // Items named in the template come first and keep the lowest places. A shop or best gear mode
    // appends the best item of each step after them.
    std::vector<int> items = t.items;
    if (t.gear == "shop" || t.gear == "best") {
        const bool shop = t.gear == "shop";
        const int level = t.gearLevel;
        for (int step = 1; step <= kEquipSteps; ++step) {
            const int n = BestItem(s, c, step, [&](const ItemRecord& item) {
                // Shop gear needs stock on hand; best gear takes items whose IdentifyLevel lies in
                // 1..gearLevel.
                return shop ? item.Stock > 0
                            : item.IdentifyLevel >= 1 && item.IdentifyLevel <= level;
            });
            if (n) items.push_back(n);
        }
    }
    c.Items.fill(0);
    c.ItemFlags.fill(0);
    // Items beyond kItemPlaces are dropped. Items the member may not use stay in the pack, flagged
    // Unusable.
    for (size_t k = 0; k < items.size() && k < kItemPlaces; ++k) {
        c.Items[k] = static_cast<int16_t>(items[k]);
        const ItemRecord* item = s.Item(items[k]);
        if (!item || !MayUse(*item, c)) c.ItemFlags[k] = itemflag::Unusable;
    }
    // Each step puts on the first place that step can take. Named items may be cursed, although
    // BestItem never picks one, so the Cursed flag is set here before PutOn.
    TakeOffEverything(c);
    for (int step = 1; step <= kEquipSteps; ++step) {
        const std::vector<int> places = EquippablePlaces(s, c, step);
        if (places.empty()) continue;
        const ItemRecord& item = *s.Item(c.Items[places.front()]);
        if (item.Cursed != 0) c.ItemFlags[places.front()] |= itemflag::Cursed;
        PutOn(c, places.front(), item, step);
    }
    FinishEquipping(c);
    // AC is taken from BaseAC only after FinishEquipping has settled the worn gear.
    c.AC = c.BaseAC;
}

// A new character of the template made at the training grounds, raised at the
// inn to `level`, rested and equipped.
CharacterRecord MakeMember(const GameState& s, const MemberTemplate& t, int32_t level, int id,
                           Random& rng) {
    const ClassRow& row = *RowOf(t.cls);
    CreationChoice choice;
    choice.name = std::string(row.name) + std::to_string(id);
    choice.race = row.race;
    choice.sex = row.sex;
    choice.alignment = row.alignment;
    choice.cls = row.cls;
    choice.stats = StatsFor(row, rng);
    CharacterRecord c = NewCharacter(s.Roster[0], id, choice, rng);
    // Raises from level 1 by level-1 GainLevel calls, each drawing on the same seeded Random as
    // creation.
    for (int32_t l = 1; l < level; ++l) GainLevel(c, rng);
    // The experience of one who has just risen to the level.
    c.Exp = level > 1 ? ExpForLevel(level - 1, c.Class) : 0;
    // Resting comes after the levels are gained, and HP is then set to full.
    RestAfterStay(c);
    c.HP = c.MaxHP;
    Equip(s, c, t);
    return c;
}

}  // namespace

// Three fighters, a thief, a cleric and a wizard, each with the template's default level and gear.
std::vector<MemberTemplate> DefaultParty() {
    std::vector<MemberTemplate> party;
    for (int16_t code : {cls::Fighter, cls::Fighter, cls::Fighter, cls::Thief, cls::Cleric,
                         cls::Wizard}) {
        MemberTemplate m;
        m.cls = code;
        party.push_back(m);
    }
    return party;
}

// Only ASCII letters are lower-cased, so English class words match in any case while the Japanese
// names must match exactly. Returns 0 for no match.
int16_t ClassFromWord(const std::string& word) {
    std::string lower = word;
    for (char& ch : lower) {
        if (ch >= 'A' && ch <= 'Z') ch = static_cast<char>(ch - 'A' + 'a');
    }
    for (const ClassRow& row : kClassRows) {
        if (lower == row.word || word == row.name) return row.cls;
    }
    return 0;
}

std::string ClassWord(int16_t code) {
    const ClassRow* row = RowOf(code);
    return row ? row->word : "";
}

bool ParseParty(const std::string& text, const GameState& world, std::vector<MemberTemplate>& out,
                std::string& error) {
    using worldtext::ParseNumber;
    using worldtext::SplitBlanks;
    out.clear();
    std::string all = text;
    // ';' works as a line break, so a whole party fits on one line, for example "fighter:5 shop;
    // cleric".
    std::replace(all.begin(), all.end(), ';', '\n');
    std::stringstream lines(all);
    int number = 0;
    for (std::string line; std::getline(lines, line);) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (worldtext::IsBlankOrComment(line)) continue;
        // Counts only member lines, so error messages number members rather than text lines.
        ++number;
        const std::string where = "member " + std::to_string(number) + ": ";
        std::vector<std::string_view> words = SplitBlanks(line);
        MemberTemplate m;
        m.gear.clear();
        std::string head(words[0]);
        // An optional ":level" after the class, in 1..500; without it the template's default level
        // stays.
        const size_t colon = head.find(':');
        const std::string clsWord = head.substr(0, colon);
        m.cls = ClassFromWord(clsWord);
        if (!m.cls) {
            error = where + "no class is called \"" + clsWord +
                    "\" (戦士 魔導士 僧侶 盗賊 賢者 ワルキュリア 侍 ロード 忍者, or fighter, "
                    "wizard, cleric, thief, sage, valkyrie, samurai, lord, ninja)";
            return false;
        }
        if (colon != std::string::npos) {
            int64_t level = 0;
            std::string why;
            if (!ParseNumber(head.substr(colon + 1), 1, 500, level, why)) {
                error = where + "level " + head.substr(colon + 1) + ": " + why;
                return false;
            }
            m.level = static_cast<int32_t>(level);
        }
        for (size_t i = 1; i < words.size(); ++i) {
            const std::string w(words[i]);
            // Later gear words replace earlier ones, while item words add up, so "fighter 12 shop"
            // both names item 12 and shops for the rest.
            if (w == "shop" || w == "none") {
                m.gear = w;
                continue;
            }
            if (w.rfind("best:", 0) == 0) {
                int64_t level = 0;
                std::string why;
                if (!ParseNumber(w.substr(5), 0, 32767, level, why)) {
                    error = where + "gear " + w + ": " + why;
                    return false;
                }
                m.gear = "best";
                m.gearLevel = static_cast<int>(level);
                continue;
            }
            int64_t item = 0;
            std::string why;
            // A word that is not a catalogue number is matched against item names exactly; the
            // lowest-numbered item of that name is taken.
            if (!ParseNumber(w, 1, kCatalogueSize, item, why)) {
                item = 0;
                for (int n = 1; n <= kCatalogueSize && !item; ++n) {
                    const ItemRecord* r = world.Item(n);
                    if (r && r->Id != 0 && r->Name == w) item = n;
                }
            }
            const ItemRecord* r = item ? world.Item(static_cast<int>(item)) : nullptr;
            if (!r || r->Id == 0) {
                error = where + "no item " + w + " in the catalogue";
                return false;
            }
            if (r->Kind < 1 || r->Kind > kEquipSteps) {
                error = where + w + " is not worn (its kind is " + std::to_string(r->Kind) + ")";
                return false;
            }
            m.items.push_back(static_cast<int>(item));
        }
        // A member with neither a gear word nor items shops for gear.
        if (m.gear.empty() && m.items.empty()) m.gear = "shop";
        if (m.items.size() > kItemPlaces) {
            error = where + "more than " + std::to_string(kItemPlaces) + " items";
            return false;
        }
        out.push_back(std::move(m));
    }
    if (out.empty()) {
        error = "the party has no member";
        return false;
    }
    if (out.size() > kMaxPartySize) {
        error = "a party has at most " + std::to_string(kMaxPartySize) + " members, not " +
                std::to_string(out.size());
        return false;
    }
    return true;
}

// Each floor with some EncounterTable row whose column 2 equals it gives one battle with key 0;
// floors with no such row are dropped. Row 0 is never looked at.
std::vector<Battle> BattlesOf(const GameState& world, const std::vector<int>& floors,
                              bool fixedFights) {
    std::vector<Battle> out;
    for (int floor : floors) {
        for (int j = 1; j < kEncounterRows; ++j) {
            if (world.EncounterTable.at(j, 2) == floor) {
                out.push_back({floor, 0, ""});
                break;
            }
        }
    }
    if (!fixedFights) return out;
    std::vector<int> keys;
    for (int j = 1; j < kEncounterRows; ++j) {
        const int key = world.EncounterTable.at(j, 2);
        // Column 2 values other than 0 and 1..11 are fixed-fight keys, each kept once in
        // first-seen order.
        if (key == 0 || (key >= 1 && key <= 11)) continue;
        if (std::find(keys.begin(), keys.end(), key) != keys.end()) continue;
        keys.push_back(key);
        Battle b;
        b.key = key;
        // Column 1 of the row points to another row, whose column 3 names the monster used for the
        // battle's name.
        const int row = world.EncounterTable.at(j, 1);
        if (row >= 1 && row < kEncounterRows) {
            if (const MonsterRecord* boss = world.Monster(world.EncounterTable.at(row, 3)))
                b.name = boss->Name;
        }
        // The floor comes from the first event square carrying the key; a key without one keeps
        // the Battle's default floor.
        for (const maze::EventSquare& e : maze::EventSquares()) {
            if (e.encounterKey == key) {
                b.floor = e.floor;
                break;
            }
        }
        out.push_back(b);
    }
    return out;
}

Tally Simulate(const GameState& world, const std::vector<MemberTemplate>& party,
               const Battle& battle, int32_t level, const Options& options,
               const std::function<void()>& progress) {
    // Fights change the state, so they run on a heap copy and the caller's world is never
    // modified.
    auto state = std::make_unique<GameState>(world);
    GameState& s = *state;
    Tally t;
    t.battle = battle;
    t.level = level;
    t.partySize = static_cast<int>(party.size());
    // Battles whose floor is outside 1..11 are fought on floor 1.
    s.Floor = static_cast<int16_t>(battle.floor >= 1 && battle.floor <= 11 ? battle.floor : 1);
    LoadFloor(s);
    s.CurrentGroup = 1;
    QuietTeller teller;
    Random rng;
    Fight fight;
    Combat c{s, fight, rng, teller, {}};
    uint64_t base = Mix(Mix(Mix(options.seed, battle.floor), battle.key), level);
    for (int i = 0; i < options.fights; ++i) {
        // Reseeding from the fight index makes fight i the same whatever the total number of
        // fights.
        rng.Seed(Mix(base, static_cast<uint64_t>(i)));
        std::vector<CharacterRecord> members;
        for (size_t k = 0; k < party.size(); ++k) {
            const int id = static_cast<int>(k) + 1;
            // A level of 0 means each member uses its template's own level.
            members.push_back(MakeMember(s, party[k], level ? level : party[k].level, id, rng));
        }
        SeatPracticeParty(s, std::move(members));
        const PracticeFight r = PlayPracticeFight(c, battle.key);
        // Fights that never start count in no total but still report progress.
        if (r.outcome == PracticeOutcome::NoFight) {
            if (progress) progress();
            continue;
        }
        ++t.fights;
        t.rounds += r.rounds;
        switch (r.outcome) {
        case PracticeOutcome::Won:
            ++t.wins;
            break;
        case PracticeOutcome::Fled:
            ++t.flees;
            break;
        case PracticeOutcome::Wiped:
            ++t.wipes;
            break;
        case PracticeOutcome::Stalled:
            ++t.stalls;
            break;
        case PracticeOutcome::NoFight:
            break;
        }
        // Members sit in roster slots 1..party size.
        for (size_t k = 1; k <= party.size(); ++k) {
            const CharacterRecord& m = s.Roster[k];
            // A lost member is erased by the victory.
            if (m.Id == 0 || (m.Status & status::Dead)) ++t.deaths;
        }
        t.exp += r.exp;
        t.gold += r.gold;
        if (r.chest) {
            ++t.chests;
            t.chestLevels += r.chestLevel;
            // The low mark is set from the first chest, so its starting value never counts;
            // chestLevels is the sum for a mean.
            if (t.chests == 1 || r.chestLevel < t.chestLevelLow) t.chestLevelLow = r.chestLevel;
            t.chestLevelHigh = std::max(t.chestLevelHigh, r.chestLevel);
        }
        if (progress) progress();
    }
    return t;
}

}  // namespace zar::sim

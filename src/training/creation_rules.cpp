/*
 * Holds the training grounds' tables, with each race's base stats and each class's least stats,
 * allowed alignments, sexes and name entry, plus the rules built on them. Creation and class
 * change share the same helpers. `HitPointRoll` gives the starting hit points. `FirstSpellSchool`
 * picks which casters get first spells, and `SetLevelOnePoints` with `LearnFirstSpells` give those
 * spells. Class lists and names come from one scan of the class table, so its order is the order
 * the player sees. The roster helpers treat slot 0 as the blank record and count only slots 1 to
 * `kRosterSize`.
 */
#include "training/creation_rules.h"

#include "core/rules.h"
#include "core/saturate.h"
#include "core/strings.h"

namespace zar {

namespace {

// Stats are in screen order, and `name` is what `RaceName` returns.
struct RaceRow {
    int16_t race;
    const char* name;
    StatArray base;
};

// `StatFloors` scans this whole table, so a race code listed twice would take its last row.
constexpr RaceRow kRaces[] = {
    {race::Human, "人間", {8, 8, 5, 8, 9, 7}},        {race::Elf, "エルフ", {6, 10, 10, 6, 9, 8}},
    {race::Dwarf, "ドワーフ", {10, 5, 9, 10, 6, 6}},  {race::Gnome, "ノーム", {8, 7, 10, 8, 7, 5}},
    {race::Hobbit, "ホビット", {5, 7, 6, 7, 10, 15}},
};

// One row of the requirement table: the least value of each stat (0 = any),
// the alignments and sexes allowed (masks of their codes), the string-table
// entry of the name.
struct ClassRow {
    int16_t cls;
    int nameEntry;
    StatArray least;
    // The masks are tested with `&`, so one shared bit is enough. Cleric's `Good | Evil` refuses
    // only a neutral character.
    int alignMask;
    int sexMask;
};

constexpr int kAnyAlignment = align::Good | align::Neutral | align::Evil;
constexpr int kAnySex = sex::Male | sex::Female;

// The row order sets the order of `AllowedClasses` and `AllClasses`. Ninja needs 15 in every stat
// and an evil alignment.
constexpr ClassRow kClassRows[] = {
    {cls::Fighter, 1100, {12, 0, 0, 0, 0, 0}, kAnyAlignment, kAnySex},
    {cls::Wizard, 1101, {0, 12, 0, 0, 0, 0}, kAnyAlignment, kAnySex},
    {cls::Cleric, 1102, {0, 0, 12, 0, 0, 0}, align::Good | align::Evil, kAnySex},
    {cls::Thief, 1103, {0, 0, 0, 0, 12, 0}, align::Neutral | align::Evil, kAnySex},
    {cls::Sage, 1104, {0, 12, 12, 0, 0, 0}, align::Good | align::Evil, kAnySex},
    {cls::Valkyrie, 1105, {11, 0, 12, 11, 12, 0}, align::Neutral, sex::Female},
    {cls::Samurai, 1106, {14, 12, 0, 14, 12, 0}, align::Good | align::Neutral, kAnySex},
    {cls::Lord, 1107, {15, 11, 15, 12, 13, 13}, align::Good, kAnySex},
    {cls::Ninja, 1108, {15, 15, 15, 15, 15, 15}, align::Evil, kAnySex},
};

// Returns a linear search result, or nullptr for an unknown code. `ClassAllowed` then answers
// false and `ClassName` gives an empty name.
const ClassRow* FindClass(int code) {
    for (const ClassRow& row : kClassRows) {
        if (row.cls == code) return &row;
    }
    return nullptr;
}

// The stats a class change sets for the new class (0 = left at the floor).
StatArray ClassChangeStats(int16_t code) {
    switch (code) {
    case cls::Lord:
        return {15, 11, 15, 12, 13, 13};  // IQ 11, though the change asked for 12
    default:
        if (const ClassRow* row = FindClass(code)) return row->least;
        return {};
    }
}

// Uses `vitality` from the chosen stats, read before they are stored. Wizards and sages roll a die
// of `vitality / 2` sides with integer division, so vitality 9 gives a four-sided die.
int32_t HitPointRoll(int16_t code, int vitality, Random& rng) {
    switch (code) {
    case cls::Wizard:
    case cls::Sage:
        return RollDice(rng, 1, vitality / 2, 1);
    case cls::Thief:
    case cls::Ninja:
        return RollDice(rng, 1, vitality, 1);
    case cls::Samurai:
        return RollDice(rng, 1, vitality, 10);
    default:  // 戦士, 僧侶, ワルキュリア, ロード
        return RollDice(rng, 1, vitality, 5);
    }
}

// The school whose first spells a class learns, or -1.
int FirstSpellSchool(int16_t code) {
    if (code == cls::Wizard || code == cls::Sage) return school::Wizard;
    if (code == cls::Cleric) return school::Cleric;
    return -1;
}

// Sets both current and maximum level-1 points, so the caster starts full.
void SetLevelOnePoints(CharacterRecord& c, int school, int points) {
    *c.SpellPointsRef(school, 1) = static_cast<int16_t>(points);
    *c.MaxSpellPointsRef(school, 1) = static_cast<int16_t>(points);
}

}  // namespace

StatArray StatsOf(const CharacterRecord& c) {
    return {c.Str, c.IQ, c.Piety, c.Vitality, c.Agility, c.Luck};
}

void SetStats(CharacterRecord& c, const StatArray& s) {
    c.Str = s[0];
    c.IQ = s[1];
    c.Piety = s[2];
    c.Vitality = s[3];
    c.Agility = s[4];
    c.Luck = s[5];
}

// The sex bonus applies even after an unknown race, which leaves the rest at zero. An elf female
// gets {6, 10, 10, 6, 10, 9} and a human male {9, 8, 5, 9, 9, 7}.
StatArray StatFloors(int race, int sex) {
    StatArray s{};
    for (const RaceRow& row : kRaces) {
        if (row.race == race) s = row.base;
    }
    if (sex == sex::Male) {
        ++s[0];
        ++s[3];
    } else if (sex == sex::Female) {
        ++s[4];
        ++s[5];
    }
    return s;
}

// Examples: 33 gives 8, 43 gives 15, and 55 gives 55 - 32 = 23. Above 50 the count grows by one
// per point.
int BonusPointsFor(int c) {
    if (c <= 19) return 5;
    if (c <= 25) return 6;
    if (c <= 29) return 7;
    if (c <= 34) return 8;
    if (c <= 38) return 9;
    if (c <= 42) return 10;
    if (c <= 44) return 15;
    if (c <= 46) return 16;
    if (c <= 48) return 17;
    if (c <= 50) return 18;
    return c - 32;
}

int RollBonusPoints(Random& rng) { return BonusPointsFor(RollDice(rng, 6, 10, 0)); }

// Copies the row's minimums so the Lord's stricter IQ applies to this call only. With IQ 11 the
// Lord is allowed at creation but refused at a class change. An unknown code is refused.
bool ClassAllowed(int16_t code, const StatArray& stats, int alignment, int sex, bool classChange) {
    const ClassRow* row = FindClass(code);
    if (!row) return false;
    StatArray least = row->least;
    if (code == cls::Lord && classChange) least[1] = 12;
    for (int i = 0; i < kStatCount; ++i) {
        if (stats[i] < least[i]) return false;
    }
    return (row->alignMask & alignment) != 0 && (row->sexMask & sex) != 0;
}

// Returns an empty vector when no class fits, which callers use to refuse a class change.
std::vector<int16_t> AllowedClasses(const StatArray& stats, int alignment, int sex,
                                    bool classChange) {
    std::vector<int16_t> out;
    for (const ClassRow& row : kClassRows) {
        if (ClassAllowed(row.cls, stats, alignment, sex, classChange)) out.push_back(row.cls);
    }
    return out;
}

// Built once on the first call, then shared by reference for the rest of the run.
const std::vector<int16_t>& AllClasses() {
    static const std::vector<int16_t> all = [] {
        std::vector<int16_t> v;
        for (const ClassRow& row : kClassRows) v.push_back(row.cls);
        return v;
    }();
    return all;
}

std::string ClassName(int code) {
    const ClassRow* row = FindClass(code);
    return row ? StringTable(row->nameEntry) : std::string();
}

std::string RaceName(int race) {
    for (const RaceRow& row : kRaces) {
        if (row.race == race) return row.name;
    }
    return {};
}

std::string AlignmentName(int alignment) {
    switch (alignment) {
    case align::Good:
        return "秩序";
    case align::Neutral:
        return "中立";
    case align::Evil:
        return "混沌";
    default:
        return {};
    }
}

std::string SexName(int s) {
    if (s == sex::Male) return "男";
    if (s == sex::Female) return "女";
    return {};
}

// Slot 0 holds the blank record and is never counted.
int CharacterCount(const GameState& state) {
    int n = 0;
    for (int i = 1; i <= kRosterSize; ++i) {
        if (state.Roster[i].Id >= 1) ++n;
    }
    return n;
}

// Only an `Id` of exactly 0 counts as free.
int FreeRosterSlot(const GameState& state) {
    for (int i = 1; i <= kRosterSize; ++i) {
        if (state.Roster[i].Id == 0) return i;
    }
    return 0;
}

// Marks a learned slot with -1. Each pass rolls all three slots, and the loop only ends after at
// least one die shows more than 5.
void LearnFirstSpells(CharacterRecord& c, int school, Random& rng) {
    bool learned = false;
    while (!learned) {
        for (int slot = 1; slot <= 3; ++slot) {
            if (RollDice(rng, 1, 10, 0) > 5) {
                *c.KnownSpellRef(school, 1, slot) = -1;
                learned = true;
            }
        }
    }
}

// The random numbers are drawn in a fixed order: hit points, age, gold, then spell points and
// spells. Age is 12 plus one five-sided die.
CharacterRecord NewCharacter(const CharacterRecord& blank, int id, const CreationChoice& choice,
                             Random& rng) {
    CharacterRecord c = blank;
    const int32_t hp = HitPointRoll(choice.cls, choice.stats[3], rng);
    c.Id = id;
    c.Level = 1;
    c.Name = choice.name;
    c.Race = choice.race;
    c.Class = choice.cls;
    c.Sex = choice.sex;
    c.Alignment = choice.alignment;
    c.Age = static_cast<int16_t>(RollDice(rng, 1, 5, 0) + 12);
    c.Gold = RollDice(rng, 10, 10, 100);
    c.Exp = 0;
    c.Marks = 0;
    c.BaseAC = 10;
    c.AC = c.BaseAC;  // what the party table shows before a sheet is drawn
    c.Rip = 0;
    c.HP = c.MaxHP = hp;
    SetStats(c, choice.stats);
    // Only a Ninja gets `Powers` set. Other classes keep whatever the blank record holds.
    if (choice.cls == cls::Ninja) c.Powers = -1;
    c.Items.fill(0);
    c.ItemFlags.fill(0);
    // Spell points come from IQ for the cleric too.
    const int school = FirstSpellSchool(choice.cls);
    if (school >= 0) {
        // Spell points are one die of IQ / 4 sides with integer division, so IQ 12 gives a
        // three-sided die.
        SetLevelOnePoints(c, school, RollDice(rng, 1, c.IQ / 4, 0));
        LearnFirstSpells(c, school, rng);
    }
    return c;
}

std::vector<int16_t> ClassChangeOptions(const CharacterRecord& c) {
    // Passes `true`, so a Lord needs IQ 12 here.
    return AllowedClasses(StatsOf(c), c.Alignment, c.Sex, true);
}

// The steps run in a set order. Stats fall to the floors, then spell points are rolled on the
// floor IQ, and only then are the new class's stats laid over. Age is saturated so it cannot
// overflow int16.
void ChangeClass(const GameState& state, CharacterRecord& c, int16_t code, Random& rng) {
    c.Class = code;
    c.Level = 1;
    c.Age = SaturateInteger(int64_t{c.Age} + RollDice(rng, 1, 5, 0));
    c.Exp = 0;
    c.BaseAC = 10;
    SetStats(c, StatFloors(c.Race, c.Sex));

    // Every held item loses its worn flag. Usability is tested against the new class code and the
    // character's sex, alignment and race masks, and any single miss marks the item unusable.
    for (int k = 0; k < kItemPlaces; ++k) {
        if (c.Items[k] == 0) continue;
        c.ItemFlags[k] = static_cast<int16_t>(c.ItemFlags[k] & ~itemflag::Worn);
        // An item outside the catalogue counts as one nobody can use.
        static const ItemRecord kNone;
        const ItemRecord* item = state.Item(c.Items[k]);
        if (!item) item = &kNone;
        const bool usable = (item->ClassMask & c.Class) && (item->SexMask & c.Sex) &&
                            (item->AlignMask & c.Alignment) && (item->RaceMask & c.Race);
        if (!usable) c.ItemFlags[k] = static_cast<int16_t>(c.ItemFlags[k] | itemflag::Unusable);
    }

    // Points at every school and level are reset to the number of known spells in that level's
    // three slots. Two known level-3 wizard spells give 2 of 2.
    for (int school = school::Wizard; school <= school::Cleric; ++school) {
        for (int level = 1; level <= 7; ++level) {
            int known = 0;
            for (int slot = 1; slot <= 3; ++slot) known += c.KnownSpell(school, level, slot) != 0;
            *c.SpellPointsRef(school, level) = static_cast<int16_t>(known);
            *c.MaxSpellPointsRef(school, level) = static_cast<int16_t>(known);
        }
    }

    // The points are rolled on the IQ the character has now: the floor of its
    // race and sex, before the new class's stats are set.
    const int school = FirstSpellSchool(code);
    if (school >= 0) {
        // The last `RollDice` argument here is 1, where `NewCharacter` passes 0.
        SetLevelOnePoints(c, school, RollDice(rng, 1, c.IQ / 4, 1));
        LearnFirstSpells(c, school, rng);
    }

    StatArray stats = StatsOf(c);
    // A nonzero entry replaces the floor outright. Changing to a Fighter sets Str to 12 and leaves
    // the other five stats at the floors.
    const StatArray set = ClassChangeStats(code);
    for (int i = 0; i < kStatCount; ++i) {
        if (set[i] != 0) stats[i] = set[i];
    }
    SetStats(c, stats);
    if (code == cls::Ninja) {
        c.Powers = -1;
        // A Ninja's base armour class is 8 instead of the 10 set above.
        c.BaseAC = 8;
    }
    // The armour taken off no longer counts in the party table either.
    c.AC = c.BaseAC;
}

}  // namespace zar

#include "core/rules.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "core/saturate.h"

namespace zar {

namespace {

// Experience needed to rise from each level 0..15, and the increase per level above 15.
struct ExpRow {
    int cls;
    int32_t step;
    std::array<int32_t, 16> table;
};

constexpr std::array<ExpRow, 9> kExpTable{{
    {cls::Fighter, 350123,
     {0, 1000, 2500, 5000, 13000, 35000, 85034, 133040, 190900, 266005, 366002, 501001, 674056,
      900012, 1189016, 1521231}},
    {cls::Wizard, 390124,
     {0, 900, 2300, 4500, 12000, 31000, 80034, 140040, 200900, 286005, 386002, 521001, 704056,
      950012, 1259016, 1621231}},
    {cls::Cleric, 380123,
     {0, 1200, 2600, 5100, 14000, 35000, 85034, 133040, 190900, 266005, 366002, 501001, 674056,
      900012, 1189016, 1521231}},
    {cls::Thief, 308026,
     {0, 800, 2000, 4000, 10000, 30000, 78034, 103040, 150900, 216005, 316002, 451001, 604056,
      800012, 1059016, 1321231}},
    {cls::Sage, 510123,
     {0, 1500, 3000, 6500, 15500, 42000, 90034, 140040, 220900, 306063, 406044, 551032, 747056,
      1000819, 1309016, 1721221}},
    {cls::Valkyrie, 400123,
     {0, 1100, 2650, 5000, 13400, 36800, 85034, 133040, 190900, 276005, 379002, 521001, 704056,
      950012, 1289016, 1641231}},
    {cls::Samurai, 439033,
     {0, 1300, 2600, 5500, 14000, 36700, 87034, 139040, 199999, 271543, 388777, 539195, 699940,
      985000, 1299016, 1670034}},
    {cls::Lord, 440122,
     {0, 1350, 2700, 5500, 13500, 37000, 87034, 139040, 199999, 271543, 388777, 540001, 710056,
      999101, 1300001, 1695554}},
    {cls::Ninja, 520120,
     {0, 1800, 4000, 7000, 15500, 44444, 91220, 140921, 233904, 333202, 450443, 589033, 767043,
      1020819, 1359016, 1794434}},
}};

// Dice counts are Integers in the game; a larger count is taken as the largest Integer, so
// no argument can make a roll loop for long.
constexpr int kMaxDice = 32767;

// No character can reach a level this high: the experience it needs is beyond the Long range
// for every class. Level loss never repeats more often than this.
constexpr int64_t kMaxDrainRepeats = 10000;

// The base roll c of one lost level, by class; 0 for a class without one.
int DrainBaseRoll(const CharacterRecord& c, Random& rng) {
    const int vit = c.Vitality;
    switch (c.Class) {
    case cls::Fighter:
        return RollDice(rng, 1, vit + 4, 1);
    case cls::Wizard:
    case cls::Sage:
        return RollDice(rng, 1, vit, 1);
    case cls::Cleric:
    case cls::Valkyrie:
    case cls::Samurai:
    case cls::Lord:
        return RollDice(rng, 1, vit + 3, 1);
    case cls::Thief:
    case cls::Ninja:
        return RollDice(rng, 1, vit + 1, 1);
    default:
        return 0;
    }
}

// The best armour class a bare 忍者 reaches.
constexpr int64_t kBestBareNinjaAC = -255;

// Roster walks skip free slots (Id 0), whatever stale values they hold.
bool IsFreeSlot(const CharacterRecord& c) { return c.Id == 0; }

// The party member at `position`, or nullptr when the entry is not a character. Entry 0 of
// the roster is the blank template: a party entry naming it is skipped, so that nothing is
// ever given to or taken from the template.
template <class State>
auto* PartyMember(State& state, int position) {
    auto* member = state.Member(position);  // checks the position and the index
    return member != nullptr && state.Party[position] >= 1 ? member : nullptr;
}

// Nothing more can change once maximum and current hit points are down to 1 and every stat
// is at 0.
bool FullyDrained(const CharacterRecord& c) {
    return c.MaxHP == 1 && c.HP <= 1 && c.Str <= 0 && c.IQ <= 0 && c.Piety <= 0 &&
           c.Vitality <= 0 && c.Agility <= 0 && c.Luck <= 0;
}

}  // namespace

int RollDice(Random& rng, int n, int s, int a) {
    // The generator is seeded once per game and never reseeded here, so a seeded game
    // replays exactly and rolls made in quick succession are independent. The sum is taken
    // in 64 bits and then held to the Integer range.
    const int count = std::min(n, kMaxDice);
    int64_t sum = a;
    for (int i = 0; i < count; ++i) {
        // Computed in double: in single precision s * r + 1 could round up to s + 1.
        const double r = rng.Rnd();
        sum += static_cast<int64_t>(std::floor(static_cast<double>(s) * r + 1.0));
    }
    return SaturateInteger(sum);
}

int32_t ExpForLevel(int32_t level, int cls) {
    if (level < 0) return 0;
    for (const ExpRow& row : kExpTable) {
        if (row.cls != cls) continue;
        if (level <= 15) return row.table[level];
        return SaturateLong(int64_t{row.table[15]} + (int64_t{level} - 15) * row.step);
    }
    return 0;
}

int HitPointsForRoll(int c, Random& rng) {
    // A roll of exactly 5 lies between the bands; it is counted with the lowest one.
    if (c <= 5) return 1;
    if (c <= 7) return 2;
    if (c <= 9) return 3;
    if (c == 10) return RollDice(rng, 1, 5, 1);
    if (c <= 12) return RollDice(rng, 2, 10, 2);
    if (c <= 15) return RollDice(rng, 3, 10, 3);
    if (c <= 17) return RollDice(rng, 4, 10, 4);
    if (c <= 20) return RollDice(rng, 5, 10, 5);
    return RollDice(rng, c - 15, 10, 10);
}

void DrainLevels(CharacterRecord& character, int n, Random& rng) {
    const int64_t oldLevel = character.Level;
    character.Level = SaturateLong(oldLevel - n);
    character.Exp = ExpForLevel(SaturateLong(int64_t{character.Level} - 1), character.Class);

    // Callers take fewer levels than the character has; the count is limited to that so a
    // stray argument cannot loop for long. MaxLevel is kept: the inn recognises a lost level
    // being regained by it.
    const int64_t repeats =
        std::min({int64_t{n}, std::max<int64_t>(oldLevel, 0), kMaxDrainRepeats});
    int16_t* const stats[] = {&character.Str,     &character.IQ,      &character.Piety,
                              &character.Vitality, &character.Agility, &character.Luck};
    for (int64_t i = 0; i < repeats && !FullyDrained(character); ++i) {
        const int loss = HitPointsForRoll(DrainBaseRoll(character, rng), rng);
        character.MaxHP = SaturateLong(std::max<int64_t>(int64_t{character.MaxHP} - loss, 1));
        if (character.HP > character.MaxHP) character.HP = character.MaxHP;
        for (int16_t* stat : stats) {
            if (RollDice(rng, 1, 5, 0) == 1 && *stat > 0) --*stat;
        }
    }
}

void BareNinjaArmour(CharacterRecord& c) {
    if (c.Class != cls::Ninja) return;
    for (int16_t flags : c.ItemFlags) {
        if ((flags & itemflag::Worn) != 0) return;
    }
    c.BaseAC = SaturateLong(std::max<int64_t>(8 - int64_t{c.Level} / 3, kBestBareNinjaAC));
}

int16_t PartyAlignment(const GameState& state) {
    int16_t v = 0;
    for (int pos = 1; pos <= state.PartyCount(); ++pos) {
        const CharacterRecord* m = PartyMember(state, pos);
        if (m == nullptr) continue;
        if (m->Alignment == align::Evil) {
            if (v == align::Good) break;
            v = align::Evil;
        } else if (m->Alignment == align::Good) {
            if (v == align::Evil) break;
            v = align::Good;
        } else if (v != align::Good && v != align::Evil) {
            v = align::Neutral;
        }
    }
    return v == 0 ? align::Neutral : v;
}

std::string StatusName(int status) {
    struct Entry {
        int bit;
        const char* name;
    };
    static constexpr Entry kOrder[] = {
        {zar::status::Lost, "失われた"},
        {zar::status::Ashes, "灰"},
        {zar::status::Dead, "死んでいる"},
        {zar::status::Stoned, "石化"},
        {zar::status::Paralysed, "麻痺"},
        {zar::status::Asleep, "眠っている"},
        {zar::status::Cursed, "呪われている"},
        {zar::status::Afraid, "恐怖している"},
        {zar::status::Hiding, "隠れている"},
        {zar::status::Poisoned, "毒"},
        {zar::status::Silenced, "沈黙"},
        {zar::status::Floating, "浮遊"},
    };
    for (const Entry& e : kOrder) {
        if (status & e.bit) return e.name;
    }
    return {};
}

std::string RaceShortName(int race) {
    switch (race) {
    case zar::race::Human: return "Ｈｕｍ";
    case zar::race::Elf: return "Ｅｌｆ";
    case zar::race::Dwarf: return "Ｄｗａ";
    case zar::race::Gnome: return "Ｇｎｏ";
    case zar::race::Hobbit: return "Ｈｏｂ";
    default: return {};
    }
}

std::string ClassLabel(int alignment, int cls) {
    std::string label;
    switch (alignment) {
    case align::Good: label = "Ｌ－"; break;
    case align::Neutral: label = "Ｎ－"; break;
    case align::Evil: label = "Ｃ－"; break;
    default: break;
    }
    switch (cls) {
    case zar::cls::Fighter: label += "Ｆｉｇ"; break;
    case zar::cls::Wizard: label += "Ｗｉｚ"; break;
    case zar::cls::Cleric: label += "Ｃｌｅ"; break;
    case zar::cls::Thief: label += "Ｔｈｉ"; break;
    case zar::cls::Sage: label += "Ｓａｇ"; break;
    case zar::cls::Valkyrie: label += "Ｖａｌ"; break;
    case zar::cls::Samurai: label += "Ｓａｍ"; break;
    case zar::cls::Lord: label += "Ｌｏｒ"; break;
    case zar::cls::Ninja: label += "Ｎｉｎ"; break;
    default: break;
    }
    return label;
}

bool GroupAllDown(const GameState& state, int group) {
    int all = 0;
    int down = 0;
    for (int i = 1; i <= kRosterSize; ++i) {
        const CharacterRecord& c = state.Roster[i];
        if (IsFreeSlot(c) || c.GroupTag != group) continue;
        ++all;
        if (c.Status & status::CannotAct) ++down;
    }
    return all == down;
}

bool NobodyCarries(const GameState& state, int item, bool wholeRoster) {
    const auto carries = [item](const CharacterRecord& c) {
        return std::find(c.Items.begin(), c.Items.end(), item) != c.Items.end();
    };
    if (wholeRoster) {
        for (int i = 1; i <= kRosterSize; ++i) {
            const CharacterRecord& c = state.Roster[i];
            if (!IsFreeSlot(c) && carries(c)) return false;
        }
        return true;
    }
    for (int pos = 1; pos <= state.PartyCount(); ++pos) {
        const CharacterRecord* m = PartyMember(state, pos);
        if (m != nullptr && carries(*m)) return false;
    }
    return true;
}

void TakeItemFromParty(GameState& state, int item) {
    for (int pos = 1; pos <= state.PartyCount(); ++pos) {
        CharacterRecord* m = PartyMember(state, pos);
        if (m == nullptr) continue;
        for (int place = 0; place < kItemPlaces; ++place) {
            if (m->Items[place] == item) {
                m->Items[place] = 0;
                m->ItemFlags[place] = 0;
                return;
            }
        }
    }
}

int FindFreeItemPlace(GameState& state) {
    for (int pos = 1; pos <= state.PartyCount(); ++pos) {
        const CharacterRecord* m = PartyMember(state, pos);
        if (m == nullptr) continue;
        for (int place = 0; place < kItemPlaces; ++place) {
            if (m->Items[place] == 0) {
                state.SheetCharacter = state.Party[pos];
                return place;
            }
        }
    }
    return -1;
}

}  // namespace zar

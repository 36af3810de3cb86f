/*
 * Fills a GameState with seeded random values: each record is handed to Fields with RandomFill,
 * whose Int, Long, Str and Ints callbacks overwrite every field, then Ids, names and a few tables
 * are set to fixed or narrower values, so one seed always gives the same world.
 */
#include "support/sample_world.h"

#include <random>
#include <string>

namespace zar::testing {

namespace {

// Pieces mix multi-byte, full-width and half-width text, so generated names test more than ASCII.
const char* const kNameParts[] = {"アル", "ベル", "カイ", "ダン", "エリ", "フォ", "ギル", "ハナ",
                                  "イオ", "ジン", "ケン", "ルナ", "髙", "①", "～", "－", "ﾀﾞｲ",
                                  "Ｚａｒ", "x"};

// Joins `parts` random pieces; zero parts gives an empty string.
std::string Name(std::mt19937& gen, int parts) {
    std::string s;
    std::uniform_int_distribution<int> pick(0, std::size(kNameParts) - 1);
    for (int i = 0; i < parts; ++i) s += kNameParts[pick(gen)];
    return s;
}

template <class T>
T Any(std::mt19937& gen, int lo, int hi) {
    return static_cast<T>(std::uniform_int_distribution<int>(lo, hi)(gen));
}

struct RandomFill {
    std::mt19937& gen;
    void Int(const char*, int16_t& x) { x = Any<int16_t>(gen, -32768, 32767); }
    // gen() yields 32 bits, so the cast covers every int32 value.
    void Long(const char*, int32_t& x) { x = static_cast<int32_t>(gen()); }
    void Str(const char*, std::string& s) { s = Name(gen, Any<int>(gen, 0, 5)); }
    void Ints(const char*, int16_t* data, ArrayShape shape) {
        for (int i = 0; i < shape.size(); ++i) data[i] = Any<int16_t>(gen, -1, 20);
    }
};

}  // namespace

void FillSampleWorld(GameState& state, uint32_t seed) {
    std::mt19937 gen(seed);
    RandomFill fill{gen};
    for (int i = 1; i <= kRosterSize; ++i) {
        CharacterRecord& c = state.Roster[i];
        // Fields runs before Id and Name are set, so the random fill cannot overwrite them; i=3
        // gives a four-piece name, i=4 a one-piece name.
        Fields(c, fill);
        c.Id = i;
        c.Name = Name(gen, 1 + i % 4);
    }
    // Slot 0 is left empty.
    state.Roster[0] = {};
    for (int i = 1; i <= kCatalogueSize; ++i) {
        Fields(state.ItemCatalogue[i], fill);
        state.ItemCatalogue[i].Id = static_cast<int16_t>(i);
        Fields(state.MonsterCatalogue[i], fill);
        state.MonsterCatalogue[i].Id = i;
        // KindBits is a decimal string from "0" to "2047".
        state.MonsterCatalogue[i].KindBits = std::to_string(Any<int>(gen, 0, 2047));
    }
    for (int i = 1; i <= kSpellCount; ++i) {
        Fields(state.SpellTable[i], fill);
        state.SpellTable[i].SpellId = static_cast<int16_t>(i);
    }
    for (auto& trap : state.ChestTrapTable) Fields(trap, fill);
    for (auto& v : state.EncounterTable.cells) v = Any<int16_t>(gen, 0, 350);
    for (auto& v : state.MazeWalls.cells) v = Any<int16_t>(gen, 0, 15);
    for (auto& v : state.MazeCells.cells) v = Any<int16_t>(gen, 0, 15);
}

}  // namespace zar::testing

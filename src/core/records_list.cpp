/*
 * Builds the rank house's lists from a read-only game state. MakeRanking picks one filler by kind;
 * each filler sets the header format, the rows and, outside the roster rankings, the total line.
 * Sorted lists never reorder the state: SortedNumbers sorts a vector of record numbers by a key
 * read from the state, and the filler walks that order. Roster rankings and the item catalogue
 * preallocate their rows and leave gaps empty, while the other lists append only the rows they
 * show.
 */
#include "core/records_list.h"

#include <cstdint>
#include <numeric>
#include <optional>
#include <string>
#include <vector>

#include "core/quicksort.h"
#include "core/rules.h"
#include "core/text_format.h"

namespace zar {

namespace {

const char* const kMarksFormat =
    "<ＬＶ   |<キャラクター名                 |<現在の職業     |>Ｍａｒｋｓ ";
const char* const kRipFormat =
    "<ＬＶ   |<キャラクター名                 |<現在の職業     |>Ｒｉｐ ";
const char* const kLevelFormat = "<ＬＶ   |<キャラクター名                 |<現在の職業     ";
const char* const kMaxHPFormat =
    "<ＬＶ   |<キャラクター名                  |<現在の職業     |>ＭＡＸＨＰ ";
const char* const kItemsFoundFormat =
    "<アイテム名                                 |<種類                |>獲得数     ";
const char* const kMonstersKilledFormat = "<モンスター名                             |>倒した数 ";
const char* const kCriticalsFormat =
    "<ＬＶ   |<キャラクター名                  |<現在の職業     |>クリティカル数 ";
const char* const kItemCatalogueFormat =
    "<アイテム名                                 |<不確定名             |<種類          "
    "|>獲得数     ";
const char* const kMonsterCatalogueFormat =
    "<モンスター名                          |<不確定名            |>倒した数";

// Shown in both name columns of a catalogue entry not yet found or killed.
const char* const kUnknown = "？？？？？？？？";

// "武器" .. "その他" for kinds 1..8; empty for any other code.
std::string ItemKindName(int kind) {
    static const char* const kNames[] = {"武器", "鎧", "盾",         "小手",
                                         "靴",   "兜", "アクセサリ", "その他"};
    // Example: kind 3 gives kNames[2], "盾"; a key (128) or 0 gives an empty cell.
    return kind >= 1 && kind <= 8 ? kNames[kind - 1] : "";
}

// Numbers 0..count, sorted from 1 to count by key(number), largest first.
template <class Key>
std::vector<int> SortedNumbers(int count, Key key) {
    // Entry 0 holds 0 and is outside the sorted range, so callers read order[1..count] only.
    std::vector<int> order(count + 1);
    std::iota(order.begin(), order.end(), 0);
    QuickSort(order, 1, count, key, SortOrder::Descending);
    return order;
}

// Kinds 1, 2, 3, 4 and 7: one row per roster position of the sorted copy that
// holds a character; the other rows stay empty.
void FillRoster(const GameState& s, Ranking& t, int kind) {
    // Reads the ranked value of roster index `index`; any kind not listed, that is Criticals,
    // falls to the default case.
    auto value = [&](int index) -> int64_t {
        const CharacterRecord& c = s.Roster[index];
        switch (kind) {
        case records::Marks:
            return c.Marks;
        case records::Rip:
            return c.Rip;
        case records::Level:
            return c.Level;
        case records::MaxHP:
            return c.MaxHP;
        default:
            return c.Criticals;
        }
    };
    const char* format = kind == records::Marks   ? kMarksFormat
                         : kind == records::Rip   ? kRipFormat
                         : kind == records::Level ? kLevelFormat
                         : kind == records::MaxHP ? kMaxHPFormat
                                                  : kCriticalsFormat;
    t.format = format;
    // For the level and critical rankings a character is shown only with a positive level; the
    // others show every slot with a positive Id.
    const bool byLevel = kind == records::Level || kind == records::Criticals;
    const std::vector<int> order = SortedNumbers(kRosterSize, value);
    t.rows.resize(kRosterSize);
    for (int b = 1; b <= kRosterSize; ++b) {
        const CharacterRecord& c = s.Roster[order[b]];
        // Skipped characters leave their row empty, so row b-1 always stays the b-th place of the
        // sorted order.
        if (byLevel ? c.Level <= 0 : c.Id <= 0) continue;
        RankingRow& row = t.rows[b - 1];
        row = {std::to_string(c.Level), c.Name, ClassLabel(c.Alignment, c.Class)};
        // The level ranking's format has no value column, so its rows stop after the class label.
        if (kind != records::Level) row.push_back(std::to_string(value(order[b])));
    }
}

// Kind 5: the items found at least once, most found first, and their total.
void FillItemsFound(const GameState& s, Ranking& t) {
    t.format = kItemsFoundFormat;
    const std::vector<int> order =
        SortedNumbers(kCatalogueSize, [&](int n) { return s.ItemCatalogue[n].FoundCount; });
    int64_t sum = 0;
    // The order is descending, so the first count below 1 means every later item is unfound too
    // and the loop can stop there.
    for (int b = 1; b <= kCatalogueSize && s.ItemCatalogue[order[b]].FoundCount >= 1; ++b) {
        const ItemRecord& item = s.ItemCatalogue[order[b]];
        t.rows.push_back({item.Name, ItemKindName(item.Kind), std::to_string(item.FoundCount)});
        sum += item.FoundCount;
    }
    // The sum is taken in 64 bits so many large counts cannot overflow before WideNumber formats
    // it.
    t.total = "今までに獲得したアイテムの数　" + WideNumber(sum);
}

// Kind 6: the monsters killed at least once, most killed first, and their total.
void FillMonstersKilled(const GameState& s, Ranking& t) {
    t.format = kMonstersKilledFormat;
    const std::vector<int> order =
        SortedNumbers(kCatalogueSize, [&](int n) { return s.MonsterCatalogue[n].KillCount; });
    int64_t sum = 0;
    // Stops at the first unkilled monster for the same reason as the items-found loop.
    for (int b = 1; b <= kCatalogueSize && s.MonsterCatalogue[order[b]].KillCount >= 1; ++b) {
        const MonsterRecord& monster = s.MonsterCatalogue[order[b]];
        t.rows.push_back({monster.Name, std::to_string(monster.KillCount)});
        sum += monster.KillCount;
    }
    t.total = "今までに倒したモンスターの数　" + WideNumber(sum);
}

// Kind 8: the catalogue from number 2 up to the first empty entry; what has
// not been found yet shows question marks in place of its names.
void FillItemCatalogue(const GameState& s, Ranking& t) {
    t.format = kItemCatalogueFormat;
    // The list keeps a row for every catalogue number; those after the last
    // listed item stay empty.
    t.rows.resize(kCatalogueSize);
    int n = 0;
    int m = 0;
    // Number 1 is never listed; the walk starts at 2.
    for (int number = 2; number <= kCatalogueSize; ++number) {
        const ItemRecord& item = s.ItemCatalogue[number];
        // The first entry with no Id ends the catalogue, even if later numbers hold items.
        if (item.Id < 1) break;
        // Keys take no row and do not count towards n, so the rows after them close up.
        if (item.Kind == itemkind::Key) continue;
        ++n;
        const bool found = item.FoundCount >= 1;
        if (found) ++m;
        t.rows[n - 1] = {found ? item.Name : kUnknown, found ? item.UnknownName : kUnknown,
                         ItemKindName(item.Kind), std::to_string(item.FoundCount)};
    }
    // Example: 50 listed items with 12 found give totals 50, 12 and 38 remaining.
    t.total = "全" + WideNumber(n) + "種中  " + WideNumber(m) + "種ＧＥＴ   　　　残り" +
                     WideNumber(n - m);
}

// Kind 9: the monsters 1..232 that exist, unknown names for those never killed.
void FillMonsterCatalogue(const GameState& s, Ranking& t) {
    t.format = kMonsterCatalogueFormat;
    int n = 0;
    int m = 0;
    for (int number = 1; number <= kListedMonsters; ++number) {
        const MonsterRecord& monster = s.MonsterCatalogue[number];
        // Unlike the item catalogue, a missing monster is skipped rather than ending the walk, and
        // rows are appended, so no empty rows appear.
        if (monster.Id <= 0) continue;
        ++n;
        const bool killed = monster.KillCount >= 1;
        if (killed) ++m;
        t.rows.push_back({killed ? monster.Name : kUnknown, killed ? monster.UnknownName : kUnknown,
                          std::to_string(monster.KillCount)});
    }
    t.total = "全" + WideNumber(n) + "種中" + WideNumber(m) + "種倒打 　　　  残り" +
                     WideNumber(n - m);
}

}  // namespace

std::optional<Ranking> MakeRanking(const GameState& state, int kind) {
    Ranking ranking;
    switch (kind) {
    case records::Marks:
    case records::Rip:
    case records::Level:
    case records::MaxHP:
    case records::Criticals:
        FillRoster(state, ranking, kind);
        break;
    case records::ItemsFound:
        FillItemsFound(state, ranking);
        break;
    case records::MonstersKilled:
        FillMonstersKilled(state, ranking);
        break;
    case records::ItemCatalogue:
        FillItemCatalogue(state, ranking);
        break;
    case records::MonsterCatalogue:
        FillMonsterCatalogue(state, ranking);
        break;
    // Kinds outside 1..9 build nothing.
    default:
        return std::nullopt;
    }
    return ranking;
}

}  // namespace zar

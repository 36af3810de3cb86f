// The rank house's lists: the rankings in the order the quicksort leaves equal
// keys, the lists of items found and monsters killed with their totals, the two
// catalogues with their hidden and unlisted entries, and the window shown.
#include "core/records_list.h"
#include "screens/rank_table.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "support/game_fixture.h"

namespace zar {
namespace {

struct Lists {
    explicit Lists(const std::string& script = "") : f(script) {}

    CharacterRecord& Add(int index, const char* name, int32_t marks, int32_t level = 1) {
        CharacterRecord& c = s.Roster[index];
        c.Id = index;
        c.Name = name;
        c.Alignment = align::Good;
        c.Class = cls::Fighter;
        c.Level = level;
        c.Marks = marks;
        return c;
    }
    ItemRecord& Item(int n, const char* name, int16_t kind, int16_t found) {
        ItemRecord& i = s.ItemCatalogue[n];
        i.Id = static_cast<int16_t>(n);
        i.Name = name;
        i.UnknownName = std::string("?") + name;
        i.Kind = kind;
        i.FoundCount = found;
        return i;
    }
    MonsterRecord& Monster(int n, const char* name, int16_t killed) {
        MonsterRecord& m = s.MonsterCatalogue[n];
        m.Id = n;
        m.Name = name;
        m.UnknownName = std::string("?") + name;
        m.KillCount = killed;
        return m;
    }
    void Fill(int kind) { FillRecords(s, Grid(), Label(), kind); }
    ui::Grid& Grid() { return f.dialogs.RankGrid(); }
    ui::Label& Label() { return f.dialogs.RankLabel(); }
    // The cells of rows 1..last, each row's cells joined by "|".
    std::vector<std::string> Rows(int last) {
        std::vector<std::string> out;
        for (int r = 1; r <= last; ++r) {
            std::string row;
            for (int c = 0; c < Grid().cols(); ++c) row += (c ? "|" : "") + Grid().Cell(r, c);
            out.push_back(row);
        }
        return out;
    }

    testing::GameFixture f;
    GameState& s = f.state();
};

using Rows = std::vector<std::string>;

// Equal keys come out in the quicksort's order, not the roster's; the working
// copy leaves the roster as it was.
TEST(RecordsList, RosterRankingKeepsTheQuicksortsOrderOfEqualKeys) {
    Lists l;
    l.Add(1, "a", 3);
    l.Add(2, "b", 7);
    l.Add(3, "c", 3);
    l.Add(4, "d", 7);
    l.Add(5, "e", 1);
    l.Add(6, "f", 3);
    l.Fill(records::Marks);
    EXPECT_EQ(l.Grid().rows(), 51);
    EXPECT_EQ(l.Grid().Cell(0, 3), "Ｍａｒｋｓ ");
    EXPECT_EQ(l.Rows(7), (Rows{"1|d|Ｌ－Ｆｉｇ|7", "1|b|Ｌ－Ｆｉｇ|7", "1|f|Ｌ－Ｆｉｇ|3",
                               "1|a|Ｌ－Ｆｉｇ|3", "1|c|Ｌ－Ｆｉｇ|3", "1|e|Ｌ－Ｆｉｇ|1", "|||"}));
    EXPECT_EQ(l.Label().caption(), "");
    EXPECT_EQ(l.s.Roster[2].Name, "b");
}

// Levels and criticals recognise a character by its level, the others by Id;
// the level ranking has three columns. The characters with a key of 0 land
// where the quicksort leaves them among the free slots.
TEST(RecordsList, WhoEachRosterRankingShows) {
    Lists l;
    l.Add(1, "無級", 0, 0).Criticals = 4;
    l.Add(2, "二級", 0, 2).Criticals = 1;
    l.Add(3, "九級", 0, 9).MaxHP = 30;
    l.s.Roster[2].Rip = 2;
    struct Case {
        int kind;
        std::vector<std::pair<int, std::string>> rows;  // every row that is not empty
    } cases[] = {
        {records::Level, {{1, "9|九級|Ｌ－Ｆｉｇ"}, {2, "2|二級|Ｌ－Ｆｉｇ"}}},
        {records::Criticals, {{2, "2|二級|Ｌ－Ｆｉｇ|1"}, {35, "9|九級|Ｌ－Ｆｉｇ|0"}}},
        {records::Rip,
         {{1, "2|二級|Ｌ－Ｆｉｇ|2"}, {34, "9|九級|Ｌ－Ｆｉｇ|0"}, {35, "0|無級|Ｌ－Ｆｉｇ|0"}}},
        {records::MaxHP,
         {{1, "9|九級|Ｌ－Ｆｉｇ|30"}, {34, "2|二級|Ｌ－Ｆｉｇ|0"}, {35, "0|無級|Ｌ－Ｆｉｇ|0"}}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.kind);
        l.Fill(k.kind);
        EXPECT_EQ(l.Grid().rows(), 51);
        EXPECT_EQ(l.Grid().cols(), k.kind == records::Level ? 3 : 4);
        const Rows all = l.Rows(50);
        std::vector<std::pair<int, std::string>> shown;
        for (int r = 1; r <= 50; ++r) {
            if (all[r - 1].find_first_not_of('|') != std::string::npos)
                shown.emplace_back(r, all[r - 1]);
        }
        EXPECT_EQ(shown, k.rows);
    }
}

// Most found first (equal counts in the quicksort's order), kind names, a kind
// without a name left blank, and the total in full-width digits; nothing found
// gives an empty table and ０.
TEST(RecordsList, ItemsFoundAndMonstersKilled) {
    Lists l;
    l.Fill(records::ItemsFound);
    EXPECT_EQ(l.Grid().rows(), 1);
    EXPECT_EQ(l.Grid().Cell(0, 2), "獲得数     ");
    EXPECT_EQ(l.Label().caption(), "今までに獲得したアイテムの数　０");

    l.Item(3, "盾", itemkind::Shield, 2);
    l.Item(7, "指輪", itemkind::Accessory, 2);
    l.Item(10, "剣", itemkind::Weapon, 5);
    l.Item(400, "謎", 128, 2);
    l.Item(11, "未発見", itemkind::Other, 0);
    l.Fill(records::ItemsFound);
    EXPECT_EQ(l.Grid().rows(), 5);
    EXPECT_EQ(l.Rows(4), (Rows{"剣|武器|5", "指輪|アクセサリ|2", "盾|盾|2", "謎||2"}));
    EXPECT_EQ(l.Label().caption(), "今までに獲得したアイテムの数　１１");

    l.Fill(records::MonstersKilled);
    EXPECT_EQ(l.Grid().rows(), 1);
    EXPECT_EQ(l.Label().caption(), "今までに倒したモンスターの数　０");
    l.Monster(1, "スライム", 3);
    l.Monster(300, "竜", 12);  // beyond the catalogue's listed monsters, still counted here
    l.Monster(2, "蝙蝠", 0);
    l.Fill(records::MonstersKilled);
    EXPECT_EQ(l.Grid().rows(), 3);
    EXPECT_EQ(l.Rows(2), (Rows{"竜|12", "スライム|3"}));
    EXPECT_EQ(l.Label().caption(), "今までに倒したモンスターの数　１５");
}

// From number 2 to the first empty entry; kind 128 is never shown nor counted;
// what was never found shows question marks.
TEST(RecordsList, ItemCatalogue) {
    Lists l;
    l.Item(1, "素手", itemkind::Other, 9);  // number 1 is never listed
    l.Item(2, "剣", itemkind::Weapon, 1);
    l.Item(3, "秘密", 128, 4);
    l.Item(4, "鎧", itemkind::Armour, 0);
    l.Item(6, "その先", itemkind::Helm, 1);  // after the empty entry 5
    l.Fill(records::ItemCatalogue);
    EXPECT_EQ(l.Grid().rows(), 501);
    EXPECT_EQ(l.Rows(3), (Rows{"剣|?剣|武器|1", "？？？？？？？？|？？？？？？？？|鎧|0", "|||"}));
    EXPECT_EQ(l.Label().caption(), "全２種中  １種ＧＥＴ   　　　残り１");

    l.s.ItemCatalogue[2].Id = 0;
    l.Fill(records::ItemCatalogue);
    EXPECT_EQ(l.Grid().rows(), 501);
    EXPECT_EQ(l.Rows(1), Rows{"|||"});
    EXPECT_EQ(l.Label().caption(), "全０種中  ０種ＧＥＴ   　　　残り０");
}

// Numbers 1 to 232 only; gaps are skipped, not the end of the list.
TEST(RecordsList, MonsterCatalogue) {
    Lists l;
    l.Monster(1, "スライム", 2);
    l.Monster(5, "蝙蝠", 0);
    l.Monster(232, "王", 1);
    l.Monster(233, "隠れ竜", 7);
    l.Fill(records::MonsterCatalogue);
    EXPECT_EQ(l.Grid().rows(), 4);
    EXPECT_EQ(l.Grid().Cell(0, 1), "不確定名            ");
    EXPECT_EQ(l.Rows(3),
              (Rows{"スライム|?スライム|2", "？？？？？？？？|？？？？？？？？|0", "王|?王|1"}));
    EXPECT_EQ(l.Label().caption(), "全３種中２種倒打 　　　  残り１");
}

// Another kind leaves the last header alone, the label empty.
TEST(RecordsList, UnknownKindsShowOnlyTheHeader) {
    Lists l;
    l.Add(1, "a", 1);
    for (int kind : {0, 10, -1}) {
        l.Fill(records::Rip);
        l.Fill(kind);
        EXPECT_EQ(l.Grid().rows(), 1);
        EXPECT_EQ(l.Grid().Cell(0, 3), "Ｒｉｐ ");
        EXPECT_EQ(l.Label().caption(), "");
        EXPECT_TRUE(l.Grid().redraw());
    }
}

TEST(RecordsList, ShowRecordsShowsTheListWindowModally) {
    Lists l("key Esc");
    l.Add(1, "a", 1);
    ShowRecords(l.f.ctx, records::Marks);
    EXPECT_EQ(l.f.backend.remaining(), 0u);
    EXPECT_EQ(l.Grid().Cell(1, 1), "a");
    EXPECT_TRUE(l.Grid().redraw());
    EXPECT_FALSE(l.Grid().window().visible());
}

}  // namespace
}  // namespace zar

// The fight's command input on the maze window, headless on the shipped
// world: the guard's fight of floor 2 by its key, the menus by position and
// class, the reorder from the first member, the item list with a member
// chosen by digit, stepping back, the dispel's group list left with Esc, a
// spell typed in lower case, and the round that follows.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "support/fight_bot.h"

namespace zar {
namespace {

using testing::FightBot;

std::vector<std::string> Entries(const ui::ListBox& list) {
    std::vector<std::string> out;
    for (int i = 0; i < list.count(); ++i) out.push_back(list.ItemText(i));
    return out;
}

// アルフ (fighter) and ベラ (cleric with a 傷薬 and BRES) before the guard's
// door on floor 2; a seed whose encounter brings no surprise.
struct GuardFight {
    explicit GuardFight(uint64_t seed) : bot(ZAR_WORLD_DIR, seed) {
        GameState& s = bot.game.state();
        for (int i = 1; i <= 2; ++i) {
            CharacterRecord& c = s.Roster[i];
            c.Id = i;
            c.Name = i == 1 ? "アルフ" : "ベラ";
            c.Class = i == 1 ? cls::Fighter : cls::Cleric;
            c.Level = 8;
            c.HP = c.MaxHP = 80;
            c.Str = 16;
            c.Agility = 12;
            c.Luck = 10;
            c.Piety = 15;
            c.Vitality = 12;
            c.LocFloor = 2;
            c.GroupTag = 1;
            c.PartySlot = static_cast<int16_t>(i);
        }
        s.Roster[2].Items[0] = 24;  // 傷薬: BRES on one member
        *s.Roster[2].KnownSpellRef(school::Cleric, 1, 1) = -1;
        *s.Roster[2].SpellPointsRef(school::Cleric, 1) = 4;
        s.Floor = 2;
        s.CurrentGroup = 1;
        s.PartyX = 9;
        s.PartyY = 9;
        LoadFloor(s);
        s.BattleMusic = 13;
        for (int slot : {13, 16, 19})
            bot.music.MusicTable[slot] = "/m/" + std::to_string(slot) + ".mid";
        bot.teller.keep = true;
        bot.teller.answer = true;
        bot.maze.Enter();
        bot.combat.StartEncounter(200);
    }
    const ui::ListBox& lstCommand() { return bot.maze.fightFrames().lstCommand; }
    std::string Caption() { return bot.maze.fightFrames().fraCommand.caption(); }
    std::string Focus() {
        const ui::Control* c = bot.maze.window().focused();
        return c ? c->name() : "";
    }
    bool Told(const std::string& line) {
        const auto& l = bot.teller.lines;
        return std::find(l.begin(), l.end(), line) != l.end();
    }
    FightBot bot;
};

TEST(CombatScreen, TheGuardsFightThroughTheCommandInput) {
    // The first seed whose fight opens on the command menu.
    uint64_t seed = 1;
    for (; seed < 200; ++seed) {
        GuardFight probe(seed);
        if (probe.bot.teller.lines.size() == 1) break;
    }
    GuardFight g(seed);
    FightBot& b = g.bot;
    EXPECT_EQ(b.teller.lines, (std::vector<std::string>{"モンスターが現れた"}));
    EXPECT_EQ(b.maze.mazePhase(), 1);
    const ui::ListBox& monsters = b.maze.fightFrames().lstMonster;
    ASSERT_GE(monsters.count(), 2);
    EXPECT_EQ(monsters.ItemData(0), 1);
    const std::string guard = b.combat.fight().Foes[1][0].Name;
    EXPECT_TRUE(guard == "番人ゴズ" || guard == "大男") << guard;
    EXPECT_EQ(monsters.ItemText(0).rfind(" 1 " + guard, 0), 0u);
    EXPECT_EQ(g.Caption(), "アルフはどうしますか？");
    EXPECT_EQ(
        Entries(g.lstCommand()),
        (std::vector<std::string>{"F)戦　う", "P)身　を　守　る", "U)ア　イ　テ　ム　を　使　う",
                                  "R)逃　げ　る", "T)ス　テ　ー　タ　ス", "E)再　編　成"}));
    EXPECT_EQ(g.Focus(), "lstCommand");
    // The encounter's music, then the fight's own.
    std::vector<std::string> opened;
    for (const std::string& command : b.media.commands()) {
        if (command.rfind("open ", 0) == 0) opened.push_back(command);
    }
    EXPECT_EQ(opened, (std::vector<std::string>{"open \"/m/19.mid\" alias Media",
                                                "open \"/m/13.mid\" alias Media"}));

    // B is not the first member's: nothing is chosen. D neither (a fighter).
    b.Letter('B');
    b.Letter('D');
    EXPECT_EQ(g.Caption(), "アルフはどうしますか？");
    EXPECT_EQ(g.Focus(), "lstCommand");

    // E: ベラ to the front; the choice starts over with her.
    b.Letter('E');
    EXPECT_EQ(g.Focus(), "lstReorder");
    b.Letter('B');
    b.Letter('O');
    EXPECT_EQ(g.Caption(), "ベラはどうしますか？");
    EXPECT_EQ(Entries(g.lstCommand()),
              (std::vector<std::string>{"F)戦　う", "P)身　を　守　る", "S)呪　文　を　唱　え　る",
                                        "D)呪　い　を　解　く", "U)ア　イ　テ　ム　を　使　う",
                                        "R)逃　げ　る", "T)ス　テ　ー　タ　ス", "E)再　編　成"}));

    // U: the 傷薬 for the member at 2 (アルフ), chosen by its digit.
    b.Letter('U');
    EXPECT_EQ(g.Focus(), "lstItem");
    EXPECT_EQ(Entries(b.maze.fightFrames().lstItem), (std::vector<std::string>{"傷薬"}));
    b.Key(ui::key::Enter);
    EXPECT_EQ(g.Focus(), "grdParty");
    EXPECT_EQ(b.maze.partyGrid().Cell(1, 6), "アイテム");
    b.Key(ui::key::Digit0 + 2);
    EXPECT_EQ(b.combat.fight().Act(1, actcol::Target), 1);  // アルフ's roster index
    EXPECT_EQ(g.Caption(), "アルフはどうしますか？");
    EXPECT_EQ(g.lstCommand().ItemText(g.lstCommand().count() - 1), "B)戻　る");

    // B: back to ベラ. D: the group list, left with Esc; S: BRES typed in lower
    // case for the member at 2.
    b.Letter('B');
    EXPECT_EQ(g.Caption(), "ベラはどうしますか？");
    b.Letter('D');
    EXPECT_EQ(g.Focus(), "lstMonster");
    b.Key(ui::key::Esc);
    EXPECT_EQ(g.Focus(), "lstCommand");
    EXPECT_EQ(g.Caption(), "ベラはどうしますか？");
    b.Letter('S');
    EXPECT_EQ(g.Focus(), "txtSpell");
    EXPECT_EQ(b.maze.fightFrames().txtSpell.text(), "");  // S typed no "s" into the box
    b.Text("bres");
    b.Key(ui::key::Enter);
    EXPECT_EQ(b.maze.partyGrid().Cell(1, 6), "BRES");
    b.Key(ui::key::Digit0 + 2);

    // アルフ fights group 1; G runs the round.
    b.Letter('F');
    EXPECT_EQ(g.Focus(), "lstMonster");
    b.Key(ui::key::Enter);
    EXPECT_EQ(Entries(g.lstCommand()),
              (std::vector<std::string>{"G)戦　闘　開　始", "B)戻　る", "C)や　り　直　す"}));
    EXPECT_EQ(g.Caption(), "");
    b.Letter('G');
    EXPECT_TRUE(g.Told("ベラは\nBRESの呪文を唱えた"));
    EXPECT_TRUE(
        std::any_of(b.teller.lines.begin(), b.teller.lines.end(), [&](const std::string& l) {
            return l.rfind("アルフの攻撃！！\n" + guard, 0) == 0 ||
                   l.rfind("アルフの攻撃！！\nアルフは", 0) == 0;
        }));
    EXPECT_EQ(b.game.state().Roster[2].SpellPointsAt(school::Cleric, 1), 3);
    EXPECT_TRUE(b.maze.mazePhase() == 1 || b.maze.mazePhase() == 2 || b.maze.mazePhase() == 0);
}

}  // namespace
}  // namespace zar

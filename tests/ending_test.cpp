// The story's end on the shipped world: the last fight won on the maze window
// is followed by the epilogue, told once while the victory's music plays and
// kept by the save, after which ルイ's throne is quiet where it showed S304;
// the victory tells the epilogue only for the last fight won with ルイ among
// the slain; the princess calls the party's names within a message box.
#include "core/ending.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "combat/fight_rules.h"
#include "core/cp932.h"
#include "core/strings.h"
#include "maze/event_rules.h"
#include "support/fight_bot.h"
#include "support/shipped_world.h"
#include "support/temp_folder.h"

namespace zar {
namespace {

using Lines = std::vector<std::string>;

const Lines kNames = {"アルフ", "ベラ", "ミラ"};

// What the fight tells, each message with the piece of music playing then.
struct MusicTeller : Teller {
    explicit MusicTeller(const ui::FakeMedia& m) : media(m) {}
    void Tell(const std::string&, const std::string& message) override {
        told.push_back(message);
        playing.push_back(media.openPath());
    }
    bool AskYesNo(const std::string&, const std::string&) override { return true; }
    std::string AskText(const std::string&, const std::string&, const std::string&) override {
        return {};
    }
    std::optional<int> ChooseMember(const std::string&) override { return std::nullopt; }
    const ui::FakeMedia& media;
    Lines told;
    Lines playing;
};

// ルイ and his shadow as the catalogue holds them, made harmless and frail, so
// that the fight is won whatever the draws.
void WeakenTheLastFight(GameState& s) {
    const int row = FixedEncounterRow(s, LastFightKey());
    ASSERT_GT(row, 0);
    for (int g = 1; g <= 4; ++g) {
        MonsterRecord* m = s.Monster(s.EncounterTable.at(row, g + 2));
        if (!m) continue;
        m->HPCount = 0;
        m->HPSides = 0;
        m->HPPlus = 1;
        m->AC = 10;
        m->MaxHits = 0;
        m->BreathChance = 0;
        m->SpellChance = 0;
        m->WizardLevel = 0;
        m->ClericLevel = 0;
        m->FearChance = 0;
        m->HelpChance = 0;
        m->FleeChance = 0;
        m->Regen = 0;
    }
}

// The throne stepped on from the south without the keys.
Lines Throne(const testing::ShippedWorld& world) {
    testing::EventWorld w(world, 11, 4, 1, 0);
    MazeEvent(*w.s, w.rng, w.teller, true);
    return w.teller.told;
}

// Before the win the throne is felt as it always was; the last fight is won
// on the maze window by three fighters; the epilogue follows the victory's
// two messages once, calling the three, while the victory's piece plays; the
// maze's music comes back and the save keeps ルイ slain, so the throne is
// quiet afterwards.
TEST(Ending, TheLastFightWonOnTheMazeWindow) {
    testing::ShippedWorld world;
    ASSERT_TRUE(world.loaded);
    EXPECT_EQ(Throne(world), Lines{"message:" + StringTable(304)});

    testing::TempFolder temp;
    std::filesystem::create_directories(temp / "game");
    testing::FightBot bot(ZAR_WORLD_DIR, 3, temp.path());
    ASSERT_TRUE(bot.ready);
    GameState& s = bot.game.state();
    WeakenTheLastFight(s);
    for (int i = 1; i <= 3; ++i) {
        CharacterRecord& c = s.Roster[i];
        c.Id = i;
        c.Name = kNames[i - 1];
        c.Class = cls::Fighter;
        c.Level = 30;
        c.HP = c.MaxHP = 300;
        c.Str = c.Agility = c.Vitality = 18;
        c.Luck = 15;
        c.LocFloor = 11;
        c.LocX = 4;
        c.LocY = 1;
        c.GroupTag = 1;
        c.PartySlot = static_cast<int16_t>(i);
    }
    s.Floor = 11;
    s.CurrentGroup = 1;
    s.PartyX = 4;
    s.PartyY = 1;
    LoadFloor(s);
    s.BattleMusic = 15;
    for (int slot = 1; slot <= 19; ++slot) {
        bot.music.MusicTable[slot] = "/m/" + std::to_string(slot) + ".mid";
    }
    MusicTeller teller(bot.media);
    bot.combat.SetTeller(&teller);
    bot.maze.Enter();
    bot.combat.StartEncounter(LastFightKey());
    // Every member fights the first group, then the round starts.
    for (int i = 0; i < 2000 && bot.combat.Fighting(); ++i) {
        const ui::Control* focus = bot.maze.window().focused();
        if (focus && focus->name() == "lstCommand") {
            const ui::ListBox& menu = bot.maze.fightFrames().lstCommand;
            bool fight = false;
            for (int k = 0; k < menu.count(); ++k)
                fight = fight || menu.ItemText(k).starts_with("F)");
            bot.Letter(fight ? 'F' : 'G');
        } else {
            bot.Key(ui::key::Enter);
        }
    }
    ASSERT_FALSE(bot.combat.Fighting());
    EXPECT_EQ(bot.maze.mazePhase(), mazephase::Exploring);

    const Lines epilogue = EpilogueBoxes(kNames);
    const auto gold =
        std::find_if(teller.told.begin(), teller.told.end(),
                     [](const std::string& t) { return t.starts_with("パーティーはそれぞれ\n"); });
    ASSERT_NE(gold, teller.told.end());
    const size_t first = static_cast<size_t>(gold - teller.told.begin()) + 1;
    ASSERT_GE(teller.told.size(), first + epilogue.size());
    EXPECT_EQ(Lines(teller.told.begin() + first, teller.told.begin() + first + epilogue.size()),
              epilogue);
    EXPECT_EQ(std::count(teller.told.begin(), teller.told.end(), epilogue.front()), 1);
    for (size_t i = first; i < first + epilogue.size(); ++i) {
        EXPECT_EQ(teller.playing[i], "/m/16.mid") << teller.told[i];
    }
    EXPECT_EQ(bot.media.openPath(), "/m/" + std::to_string(s.MazeMusic) + ".mid");

    ASSERT_EQ(
        DecodeZar1(testing::ReadBytes(temp / "game" / kPlayerFileName), *world.state).complete,
        true);
    EXPECT_TRUE(LastBossSlain(*world.state));
    EXPECT_EQ(Throne(world), Lines{"message:" + StringTable(1411)});
}

// The victory's rules: the epilogue follows only the last fight won with its
// boss among the slain, and calls every member who stood in it, the lost one
// too (the victory erases it afterwards). Nothing but the victory's music is
// asked for.
TEST(Ending, OnlyTheLastFightWonWithRuiSlainEndsTheStory) {
    testing::ShippedWorld world;
    ASSERT_TRUE(world.loaded);
    const int last = LastFightKey();
    const int rui = FixedFightBoss(*world.state, last);
    ASSERT_GT(rui, 0);
    const int guard = FixedFightBoss(*world.state, 200);
    struct Case {
        const char* name;
        int key;
        int boss;
        int kills;
        bool ends;
    } const cases[] = {
        {"the last fight won", last, rui, 1, true},
        {"the last fight emptied without ルイ slain", last, rui, 0, false},
        {"the guard's fight won", 200, guard, 1, false},
        {"ルイ met at random", 0, rui, 1, false},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        testing::EventWorld w(world, 11, 4, 1, 0);
        GameState& s = *w.s;
        CharacterRecord& lost = s.Roster[3];
        lost = s.Roster[2];
        lost.Id = 3;
        lost.Name = "ミラ";
        lost.PartySlot = 3;
        lost.Status = status::Lost | status::Dead;
        s.PartySize = RebuildParty(s, 11, 1);
        Fight f;
        f.Key = k.key;
        f.Foes[1][0] = *s.Monster(k.boss);
        f.Foes[1][0].KillsThisFight = static_cast<int16_t>(k.kills);
        f.FoesKilled = k.kills;
        std::vector<int> scenes;
        testing::SilentTeller teller;
        teller.keep = true;
        Combat c{s, f, w.rng, teller, {}};
        c.hooks.playScene = [&scenes](int slot) { scenes.push_back(slot); };
        Victory(c);
        const Lines epilogue = EpilogueBoxes(kNames);
        ASSERT_GE(teller.lines.size(), 2u);
        const Lines after(teller.lines.begin() + 2, teller.lines.end());
        const bool told = after.size() >= epilogue.size() &&
                          std::equal(epilogue.begin(), epilogue.end(), after.begin());
        EXPECT_EQ(told, k.ends);
        EXPECT_EQ(std::count(teller.lines.begin(), teller.lines.end(), epilogue.front()),
                  k.ends ? 1 : 0);
        EXPECT_EQ(scenes, std::vector<int>{16});
        EXPECT_EQ(LastBossSlain(s), k.boss == rui && k.kills > 0);
        EXPECT_EQ(s.Roster[3].Id, 0);
    }
}

// The names as the princess calls them: 「A、B」, a line broken after a name
// where the next would pass 48 columns, four lines to a box; the epilogue's
// own texts come before and after.
TEST(Ending, TheEpilogueCallsThePartyByName) {
    const Lines none = EpilogueBoxes({});
    ASSERT_FALSE(none.empty());
    const std::string wide = "あいうえおかきくけこさしすせそ";  // fifteen full-width
    struct Case {
        const char* name;
        Lines names;
        Lines called;
    } const cases[] = {
        {"one", {"アルフ"}, {"「アルフ」"}},
        {"six short names on a line",
         {"アルフ", "ベラ", "ミラ", "ドナ", "エマ", "フィン"},
         {"「アルフ、ベラ、ミラ、ドナ、エマ、フィン」"}},
        {"half-width names", {"m1", "m2"}, {"「m1、m2」"}},
        {"a break after the name that fills the line",
         {"ああああああああああ", "いいいいいいいいいい", "ううう"},
         {"「ああああああああああ、いいいいいいいいいい、\nううう」"}},
        {"six names of fifteen, four lines to a box",
         {wide, wide, wide, wide, wide, wide},
         {"「" + wide + "、\n" + wide + "、\n" + wide + "、\n" + wide + "、",
          wide + "、\n" + wide + "」"}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        const Lines boxes = EpilogueBoxes(k.names);
        ASSERT_EQ(boxes.size(), none.size() + k.called.size());
        // The texts before the names are those of a party of none, and so
        // are the ones after them.
        const size_t before = std::find(none.begin(), none.end(), StringTable(1409)) - none.begin();
        EXPECT_EQ(Lines(boxes.begin(), boxes.begin() + before),
                  Lines(none.begin(), none.begin() + before));
        EXPECT_EQ(Lines(boxes.begin() + before, boxes.begin() + before + k.called.size()),
                  k.called);
        EXPECT_EQ(Lines(boxes.begin() + before + k.called.size(), boxes.end()),
                  Lines(none.begin() + before, none.end()));
        for (const std::string& box : boxes) {
            EXPECT_LE(std::count(box.begin(), box.end(), '\n'), 3) << box;
            size_t start = 0;
            while (start <= box.size()) {
                const size_t end = std::min(box.find('\n', start), box.size());
                EXPECT_LE(Cp932Length(box.substr(start, end - start)), 48u) << box;
                start = end + 1;
            }
        }
    }
}

}  // namespace
}  // namespace zar

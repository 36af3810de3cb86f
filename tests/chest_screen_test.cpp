// The chest phase on the maze window and the camp's spells on the character
// sheet, on a whole game headless: the chest menu with its keys and the party
// table choosing who acts, the name shown for a moment, the loot and the end
// of the phase, the lone opener erased; casting from points and from an item,
// and the teleport panel with its keys and the landing checked afterwards.
#include "maze/chest_screen.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include "camp/character_sheet.h"
#include "camp/roster_screen.h"
#include "core/data_files.h"
#include "core/party.h"
#include "maze/maze_screen.h"
#include "screens/party_table.h"
#include "support/game_fixture.h"
#include "support/temp_folder.h"
#include "ui/input.h"

namespace zar {
namespace {

using Lines = std::vector<std::string>;

// The town window, the maze with its chests and the character sheet over a
// game; `answers` is what the modal windows read.
struct Below {
    explicit Below(const std::string& answers = "") : f(answers) {
        SetupPartyGrid(townGrid);
        f.ctx.townPartyGrid = &townGrid;
        maze.SetTownWindow(&town);
        sheet.SetMazePartyGrid(&maze.partyGrid());
        f.ctx.openCharacterSheet = [this] { sheet.Show(); };
        f.ctx.openRosterScreen = [this] { return OpenRosterScreen(f.ctx); };
        town.Show();
        // Every trap record a surprise box named "BOX"; one sword to find.
        for (int i = 0; i < kChestTrapCount; ++i) {
            s.ChestTrapTable[i].TrapEffect = 5;
            s.ChestTrapTable[i].TrapName = "BOX";
        }
        s.ItemCatalogue[4] = {4, 1, "ロングソード", "剣"};
        s.ItemCatalogue[4].SexMask = 3;
        s.ItemCatalogue[4].AlignMask = 7;
        s.ItemCatalogue[4].RaceMask = 31;
        s.ItemCatalogue[4].ClassMask = cls::Fighter;
    }
    ~Below() { EXPECT_EQ(f.backend.remaining(), 0u) << "the modal windows left answers"; }

    CharacterRecord& Add(int index, const char* name) {
        CharacterRecord& c = s.Roster[index];
        c.Id = index;
        c.Name = name;
        c.HP = c.MaxHP = 10;
        c.Class = cls::Fighter;
        c.Race = race::Human;
        c.Sex = sex::Male;
        c.Alignment = align::Good;
        c.Agility = 10;
        c.LocFloor = 1;
        c.GroupTag = 1;
        c.PartySlot = static_cast<int16_t>(index);
        return c;
    }
    void Down(int members) {
        const char* names[] = {"アルフ", "ベラ", "カイ"};
        for (int i = 1; i <= members; ++i) Add(i, names[i - 1]);
        s.Floor = 1;
        s.CurrentGroup = 1;
        s.MazeWalls(1, 5, 5) = 0;
        LoadFloor(s);
        s.PartyX = 5;
        s.PartyY = 5;
        maze.Enter();
    }
    void Feed(const std::string& lines) {
        for (const ui::InputEvent& e : ui::ParseScript(lines).events) {
            try {
                ASSERT_EQ(f.ui.Input(e), "") << ui::FormatScriptLine(e);
            } catch (...) {
                for (const std::string& l : Told()) std::cerr << "TOLD " << l << "\n";
                std::cerr << "AT " << ui::FormatScriptLine(e) << "\n";
                throw;
            }
        }
    }
    Lines Told() {
        Lines out;
        for (const auto& e : f.ui.transcript()) out.push_back(e.kind + ":" + e.text);
        return out;
    }
    std::unique_ptr<GameState> Saved() {
        auto saved = std::make_unique<GameState>();
        DecodeZar1(testing::ReadBytes(f.temp / "game" / kPlayerFileName), *saved);
        return saved;
    }
    template <class T>
    T& Ctl(ui::Window& w, const std::string& name) {
        return *static_cast<T*>(w.Find(name));
    }

    testing::GameFixture f;
    GameState& s = f.state();
    ui::Window town{f.ui, "frmCastle"};
    ui::Grid& townGrid = town.Add<ui::Grid>("grdParty");
    MazeScreen maze{f.ctx};
    ChestScreen chest{f.ctx, maze};
    CharacterSheet sheet{f.ctx};
};

// The menu: I picks a member on the party table (a member who cannot act gets
// "無理だ", Esc goes back), shows the trap's name for a moment and leaves the
// list; O opens: the trap, the loot, the phase over and saved. The next chest
// offers "I)調べる" again; L leaves it.
TEST(ChestScreen, InspectOpenLootAndLeave) {
    Below b("key Enter\nkey Enter\nkey Enter");
    b.Down(2);
    b.s.Roster[2].Status = status::Paralysed;
    b.s.Roster[1].Items.fill(1);
    b.s.Roster[1].Items[0] = 0;  // room for one find
    b.s.Roster[2].Items.fill(1);
    auto frames = b.maze.chestFrames();
    b.maze.StartChest(1);
    EXPECT_EQ(b.maze.mazePhase(), mazephase::Chest);
    EXPECT_TRUE(frames.fraTreasure.visible());
    EXPECT_EQ(frames.fraTreasure.caption(), "どうしますか？");
    ASSERT_EQ(frames.lstTreasure.count(), 5);
    EXPECT_EQ(frames.lstTreasure.listIndex(), 0);
    EXPECT_EQ(b.maze.window().focused(), &frames.lstTreasure);

    b.Feed("key Up");  // the exploring keys are dead at a chest
    EXPECT_EQ(b.s.PartyY, 5);
    b.Feed("key I");
    EXPECT_EQ(b.maze.window().focused(), &b.maze.partyGrid());
    EXPECT_FALSE(frames.lstTreasure.enabled());
    b.Feed("key Esc");
    EXPECT_TRUE(frames.lstTreasure.enabled());
    b.Feed("key I\nkey 2");  // ベラ is paralysed
    EXPECT_EQ(b.Told(), Lines{"message:無理だ"});
    EXPECT_EQ(frames.lstTreasure.count(), 5);
    b.Feed("key I\nkey 1");
    EXPECT_EQ(frames.lblTreasure.caption(), "BOX");
    EXPECT_TRUE(frames.lblTreasure.visible());
    EXPECT_EQ(frames.lstTreasure.count(), 4);
    EXPECT_EQ(frames.lstTreasure.ItemText(0), "D)ＤＩＳＢＡ");
    b.Feed("wait 2000");
    EXPECT_FALSE(frames.lblTreasure.visible());
    EXPECT_EQ(frames.lblTreasure.caption(), "");
    EXPECT_TRUE(frames.lstTreasure.enabled());
    b.Feed("key I");  // inspected once: nothing
    EXPECT_EQ(b.maze.window().focused(), &frames.lstTreasure);

    b.Feed("key O\nkey Enter");
    const Lines told = b.Told();
    ASSERT_GE(told.size(), 3u);
    EXPECT_EQ(told[1], "message:罠に引っ掛かった");
    EXPECT_EQ(told[2], "message:アルフは\n剣を手に入れた");
    EXPECT_EQ(b.s.Roster[1].Items[0], 4);
    EXPECT_EQ(b.maze.mazePhase(), mazephase::Exploring);
    EXPECT_FALSE(frames.fraTreasure.visible());
    EXPECT_FALSE(b.maze.partyGrid().enabled());
    EXPECT_EQ(b.Saved()->Roster[1].Items[0], 4);

    b.maze.StartChest(1);
    EXPECT_EQ(frames.lstTreasure.count(), 5);
    EXPECT_EQ(frames.lstTreasure.ItemText(0), "I)調べる");
    b.Feed("key L");
    EXPECT_EQ(b.maze.mazePhase(), mazephase::Exploring);
    EXPECT_FALSE(frames.fraTreasure.visible());
    b.Feed("key Right");
    EXPECT_EQ(b.s.Facing, 1);
}

// Disarming: an empty answer goes back to the menu; the right name typed in
// lower case disarms (or, on the roll of 1, sets the trap off).
TEST(ChestScreen, DisarmAndDisba) {
    Below b("key Enter\nkey Esc\ntext box\nkey Enter\nkey Enter\nkey Enter");
    b.Down(1);
    b.s.Roster[1].Agility = 200;
    b.s.Roster[1].Items.fill(1);
    b.s.Roster[1].Items[9] = 0;  // room for one find
    b.maze.StartChest(1);
    b.Feed("key D\nkey 1");
    EXPECT_EQ(b.Told(), Lines{"message:唱える力がありません"});
    b.Feed("key P\nkey 1");  // Esc in the input box
    EXPECT_EQ(b.maze.mazePhase(), mazephase::Chest);
    b.Feed("key P\nkey 1");
    const Lines told = b.Told();
    ASSERT_GE(told.size(), 4u);
    EXPECT_EQ(told[1], "input:罠を入力して下さい");
    EXPECT_EQ(told[2], "input:罠を入力して下さい");
    EXPECT_TRUE(told[3] == "message:罠を外した" || told[3] == "message:罠に引っ掛かった")
        << told[3];
    EXPECT_EQ(told.back(), "message:アルフは\n剣を手に入れた");
    EXPECT_EQ(b.maze.mazePhase(), mazephase::Exploring);
}

// The end of life on the lone opener: the party is mourned and gone, the file
// saved, the town back; nothing is found.
TEST(ChestScreen, TheLoneOpenerErased) {
    Below b("key Enter\nkey Enter\nkey Enter\nkey Enter\nkey Enter\nkey Enter\nkey Enter");
    b.Down(1);
    for (int i = 0; i < kChestTrapCount; ++i) b.s.ChestTrapTable[i].TrapEffect = 15;
    b.maze.StartChest(1);
    b.Feed("key O\nkey 1");
    EXPECT_EQ(b.Told(), (Lines{"message:罠に引っ掛かった",
                               "message:やっちまった・・・・　エンドオブライフ・・・・",
                               "message:さようなら アルフ", "message:さらば\nそしてありがとう",
                               "message:君の事は忘れない", "message:アルフは消滅した！！",
                               "message:パーティーは全滅した"}));
    EXPECT_FALSE(b.maze.Showing());
    EXPECT_TRUE(b.town.visible());
    EXPECT_EQ(b.s.PartySize, 0);
    EXPECT_EQ(b.s.Floor, 0);
    auto saved = b.Saved();
    EXPECT_EQ(saved->Roster[1].Id, 0);
    EXPECT_EQ(saved->Roster[1].Name, "");
    EXPECT_EQ(b.maze.mazePhase(), mazephase::Exploring);
}

// Spells in camp: S asks for the name ("なに？" for a word that is none); U
// casts an item's spell; the teleport panel takes digits and "-" only, Esc
// leaves it ("おおっと！"), Enter moves the party and closes the sheet, and the
// maze checks the landing: into rock the party is lost.
TEST(ChestScreen, CampSpellsAndTheTeleportPanel) {
    Below b(
        // the sheet of アルフ: a word that is no spell
        "key S\ntext xyzzy\nkey Enter\nkey Enter\n"
        // the position report
        "key S\ntext mapkit\nkey Enter\nkey Enter\n"
        // the healing staff on ベラ
        "key U\nkey Enter\nkey Down\nkey Enter\nkey Enter\n"
        // the teleport: a letter ignored, Esc
        "key S\ntext morvath\nkey Enter\nkey X\nkey 0\nkey Esc\nkey Enter\n"
        // again: one east into the rock
        "key S\nkey Enter\nkey Tab\nkey 1\nkey Enter\n"
        "key Enter\nkey Enter");
    b.Down(2);
    SpellRecord spells[] = {
        {1, school::Wizard, 1, 1, "MAPKIT", 3, 0, 0, spellusage::Camp},
        {2, school::Cleric, 1, 1, "BRES", 7, 0, 4, spellusage::Camp | spellusage::Combat, 0, 0, 4},
        {3, school::Wizard, 7, 1, "MORVATH", 17, 0, 0, spellusage::Camp},
    };
    for (int i = 0; i < 3; ++i) b.s.SpellTable[i + 1] = spells[i];
    CharacterRecord& alf = b.s.Roster[1];
    *alf.KnownSpellRef(school::Wizard, 1, 1) = 1;
    *alf.KnownSpellRef(school::Wizard, 7, 1) = 1;
    *alf.SpellPointsRef(school::Wizard, 1) = 1;
    *alf.SpellPointsRef(school::Wizard, 7) = 2;
    alf.Items[0] = 6;
    b.s.ItemCatalogue[6] = {6, 1, "癒しの杖", "杖"};
    b.s.ItemCatalogue[6].ItemSpell = 2;
    b.s.Roster[2].HP = 3;
    // Rock east of the party's square (the teleport loads the floor afresh).
    b.s.MazeWalls(1, 5, 6) = 15;

    b.Feed("key 1");
    const Lines told = b.Told();
    ASSERT_GE(told.size(), 9u);
    EXPECT_EQ(told[0], "input:呪文を入力して下さい");
    EXPECT_EQ(told[1], "message:なに？");
    EXPECT_EQ(told[3],
              "message:パーティーは現在　北を向いています\n城から東に　５南に５\n地下１階にいます");
    EXPECT_EQ(told[4], "choice:誰に？");
    EXPECT_EQ(told[5], "message:ベラは\n４ポイント回復した\n7/10");
    EXPECT_EQ(told[7], "message:おおっと！");
    EXPECT_EQ(told[9], "message:\n石の中にいる");
    EXPECT_EQ(told.back(), "message:パーティーは全滅した");
    EXPECT_FALSE(b.maze.Showing());
    EXPECT_EQ(b.s.Roster[1].Id, 0);  // lost in the rock
    EXPECT_EQ(b.s.Roster[2].Id, 0);
}

// The locate spell over the roster screen: the pick's place is told, backing
// out is "おおっと！" even after an earlier pick, and the sheet stays the
// caster's, in camp.
TEST(ChestScreen, LocateOverTheRosterScreen) {
    Below b(
        "key S\ntext sarches\nkey Enter\nkey Down\nkey Down\nkey Enter\nkey Enter\n"
        "key S\nkey Enter\nkey Esc\nkey Enter\n"
        "key L");
    b.Down(2);
    b.s.SpellTable[1] = {1, school::Cleric, 3, 1, "SARCHES", 8, 0, 0, spellusage::Camp};
    CharacterRecord& alf = b.s.Roster[1];
    *alf.KnownSpellRef(school::Cleric, 3, 1) = 1;
    *alf.SpellPointsRef(school::Cleric, 3) = 2;
    CharacterRecord& kai = b.Add(3, "カイ");
    kai.LocFloor = 4;
    kai.LocX = 2;
    kai.LocY = 17;
    kai.GroupTag = 7;
    b.Feed("key 1");
    EXPECT_EQ(b.Told(), (Lines{"input:呪文を入力して下さい",
                               "message:カイは現在\n城から東に　２南に１７\n地下４階にいます",
                               "input:呪文を入力して下さい", "message:おおっと！"}));
    EXPECT_EQ(b.s.ScreenMode, 3);
    EXPECT_EQ(b.s.SheetCharacter, 1);
    EXPECT_EQ(alf.SpellPointsAt(school::Cleric, 3), 0);
}

// The teleport panel's floor: one up from floor 1 is the castle's moat, where
// the maze finds the party dead; nine down (floor 10) sends it back where it
// stood, and the sheet closes either way.
TEST(ChestScreen, TeleportToTheMoatOrTooDeep) {
    struct Case {
        const char* z;
        Lines told;
        bool inMaze;
    } const cases[] = {
        {"-1",
         {"input:呪文を入力して下さい",
          "message:パーティーは城の堀の水中に実体化した\n\n最近，泳ぎは上手くなったかい？",
          "message:パーティーは全滅した"},
         false},
        {"9", {"input:呪文を入力して下さい", "message:パーティーは元の位置に戻された\n"}, true},
    };
    for (const Case& c : cases) {
        Below b(std::string("key S\ntext morvath\nkey Enter\ntext ") + c.z +
                "\nkey Enter\nkey Enter" + (c.inMaze ? "" : "\nkey Enter"));
        b.Down(1);
        b.s.SpellTable[1] = {1, school::Wizard, 7, 1, "MORVATH", 17, 0, 0, spellusage::Camp};
        *b.s.Roster[1].KnownSpellRef(school::Wizard, 7, 1) = 1;
        *b.s.Roster[1].SpellPointsRef(school::Wizard, 7) = 1;
        b.Feed("key 1");
        EXPECT_EQ(b.Told(), c.told) << c.z;
        EXPECT_EQ(b.maze.Showing(), c.inMaze) << c.z;
        EXPECT_FALSE(b.sheet.window().visible());
        if (c.inMaze) {
            EXPECT_EQ(b.s.Floor, 1);
            EXPECT_EQ(b.s.PartyX, 5);
            EXPECT_EQ(b.s.Roster[1].SpellPointsAt(school::Wizard, 7), 0);
        } else {
            EXPECT_EQ(b.s.Roster[1].Status, status::Dead);
        }
    }
}

}  // namespace
}  // namespace zar

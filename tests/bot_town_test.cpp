// The player bot in town, on a new game of the shipped world: the party it
// makes, forms and equips, and its recording of that, which the real program
// replays to the same saved files.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>

#include "app/game_folder.h"
#include "app/play.h"
#include "bot/bot.h"
#include "core/data_files.h"
#include "core/game.h"
#include "core/game_state.h"
#include "support/real_game.h"
#include "support/temp_folder.h"
#include "ui/fake_media.h"
#include "ui/headless/headless_backend.h"
#include "ui/ui.h"

namespace zar {
namespace {

namespace fs = std::filesystem;

// The bot plays a new game in `game` until it has given `events` input
// events (its town work takes fewer; then it goes down), recording them.
void PlayBotFor(const fs::path& game, const fs::path& config, const fs::path& record,
                uint64_t seed, uint64_t events) {
    std::string error;
    ASSERT_TRUE(PrepareGameFolder(game, ZAR_WORLD_DIR, true, error)) << error;
    PlaySetup setup;
    setup.gameFolder = game;
    setup.configFolder = config;
    setup.seed = seed;
    setup.recordPath = record.string();
    ui::HeadlessBackend backend(std::vector<ui::InputEvent>{}, std::vector<int>{});
    ui::Ui ui(backend);
    ui::FakeMedia media;
    bot::Bot bot(ui, bot::BotSettings{events});
    backend.SetEventSource([&bot] { return bot.NextEvent(); });
    setup.gameReady = [&bot](const Game& g) { bot.SetGame(g.state()); };
    // Cut short, the game may end with a message up, as a script does.
    try {
        PlayGame(ui, media, setup);
    } catch (const std::exception&) {
    }
    bot.Stop();
    EXPECT_TRUE(bot.finished());
}

// From a new game: six characters of the aimed classes (a 侍 or ロード may
// stand in a fighter's place), each wearing a weapon and armour, who went
// down together as one party in marching order: the fighters, then 盗賊,
// 僧侶, 魔導士. The recording replays through the real program to the same
// saved files.
TEST(BotTown, NewGamePartyMadeFormedEquippedAndReplayed) {
    for (uint64_t seed : {3u, 11u}) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        testing::TempFolder temp;
        const fs::path game = temp / "game";
        const fs::path record = temp / "bot.txt";
        PlayBotFor(game, temp / "config", record, seed, 2500);

        // The recording up to the party's first step down from the edge of
        // town, replayed: the game saved as the party entered the maze.
        const std::string script = testing::ReadBytes(record);
        const size_t down = script.find("key E\nkey D\n");
        ASSERT_NE(down, std::string::npos) << "the party never went down";
        testing::RealGame descent("");
        EXPECT_EQ(std::system(descent.Command(script.substr(0, down + 12)).c_str()), 0);
        GameState s;
        LoadGameData(s, descent.game);
        std::vector<const CharacterRecord*> party(7, nullptr);
        int count = 0;
        for (int i = 1; i <= kRosterSize; ++i) {
            const CharacterRecord& c = s.Roster[i];
            if (c.Id <= 0) continue;
            ++count;
            ASSERT_NE(c.LocFloor, 0) << c.Name << " did not go down with the party";
            ASSERT_TRUE(c.PartySlot >= 1 && c.PartySlot <= 6) << c.Name;
            party[c.PartySlot] = &c;
        }
        ASSERT_EQ(count, 6);
        const int group = party[1] ? party[1]->GroupTag : 0;
        EXPECT_NE(group, 0);
        std::map<int, int> classes;
        for (int slot = 1; slot <= 6; ++slot) {
            const CharacterRecord* c = party[slot];
            ASSERT_NE(c, nullptr) << "nobody in place " << slot;
            EXPECT_EQ(c->GroupTag, group) << c->Name;
            ++classes[c->Class];
            bool weapon = false, armour = false;
            for (int k = 0; k < kItemPlaces; ++k) {
                const ItemRecord* item = s.Item(c->Items[k]);
                if (item == nullptr || (c->ItemFlags[k] & itemflag::Worn) == 0) continue;
                weapon |= item->Kind == itemkind::Weapon;
                armour |= item->Kind == itemkind::Armour;
            }
            EXPECT_TRUE(weapon && armour) << c->Name << " is not equipped";
        }
        // Those who cannot act stand behind: the order is checked among the
        // others.
        std::vector<int16_t> order;
        for (int slot = 1; slot <= 6; ++slot) {
            if ((party[slot]->Status & status::SortedBack) == 0) order.push_back(party[slot]->Class);
        }
        auto fighter = [](int16_t c) {
            return c == cls::Fighter || c == cls::Samurai || c == cls::Lord;
        };
        EXPECT_EQ(classes[cls::Thief], 1);
        EXPECT_EQ(classes[cls::Cleric], 1);
        EXPECT_EQ(classes[cls::Wizard], 1);
        EXPECT_EQ(classes[cls::Fighter] + classes[cls::Samurai] + classes[cls::Lord], 3);
        EXPECT_TRUE(std::is_partitioned(order.begin(), order.end(), fighter));
        // Behind the fighters: 盗賊, 僧侶, 魔導士 in that order.
        const std::vector<int16_t> aimed = {cls::Thief, cls::Cleric, cls::Wizard};
        std::vector<int> ranks;
        for (int16_t c : order) {
            if (!fighter(c)) ranks.push_back(std::find(aimed.begin(), aimed.end(), c) - aimed.begin());
        }
        EXPECT_TRUE(std::is_sorted(ranks.begin(), ranks.end()));

        // The whole recording replays to the same saved files.
        testing::RealGame replay("");
        std::system(replay.Command(script).c_str());
        for (const char* file : {"ZAR1.DAT", "ZAR2.DAT"}) {
            EXPECT_EQ(testing::ReadBytes(replay / file), testing::ReadBytes(game / file)) << file;
        }
    }
}

}  // namespace
}  // namespace zar

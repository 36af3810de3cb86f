// Steps through the maze headless, as the maze window takes them: each step or
// turn draws the view onto the window's canvas, looks up the event script's
// squares, makes the encounter draw and applies regeneration to a party of
// six. The party walks the shipped floors, turning right at every wall and
// passing every door. Read items_per_second: steps and turns per second.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <memory>

#include "core/data_files.h"
#include "core/event_squares.h"
#include "core/file_io.h"
#include "core/game.h"
#include "core/party.h"
#include "dialogs/dialogs.h"
#include "maze/maze_screen.h"
#include "music/music.h"
#include "screens/context.h"
#include "ui/fake_media.h"
#include "ui/headless/headless_backend.h"
#include "ui/ui.h"

namespace {

namespace fs = std::filesystem;

struct Below {
    fs::path dir = fs::temp_directory_path() / ("zar-maze-bench-" + std::to_string(::getpid()));
    zar::ui::HeadlessBackend backend{zar::ui::ParseScript("")};
    zar::ui::Ui ui{backend};
    zar::Game game{dir / "game", zar::SettingsStore(dir / "config"), 1};
    zar::ui::FakeMedia media;
    zar::Music music{dir / "game", media};
    zar::Dialogs dialogs{ui, game.state(), zar::DialogHooks{}};
    zar::GameContext ctx{game, ui, music, dialogs};
    std::unique_ptr<zar::MazeScreen> maze;
    bool ready = false;

    explicit Below(int floor) {
        zar::GameState& s = game.state();
        auto bytes =
            zar::ReadWholeFile(fs::path(ZAR_WORLD_DIR) / zar::kWorldFileName, zar::kDataFileLimit);
        if (!bytes || !zar::DecodeZar2(*bytes, s).complete) return;
        for (int i = 1; i <= 6; ++i) {
            zar::CharacterRecord& c = s.Roster[i];
            c.Id = i;
            c.Name = "member" + std::to_string(i);
            c.HP = 5;
            c.MaxHP = 1000000;
            c.Regen = static_cast<int16_t>(i % 2);  // three regenerate, three do not
            c.LocFloor = static_cast<int16_t>(floor);
            c.GroupTag = 1;
            c.PartySlot = static_cast<int16_t>(i);
        }
        s.Floor = static_cast<int16_t>(floor);
        s.CurrentGroup = 1;
        zar::LoadFloor(s);
        maze = std::make_unique<zar::MazeScreen>(ctx);
        // The event script's squares looked up as the event routine will; no
        // row acts here, so no fight starts.
        maze->mazeEvent = [&s](bool moved) {
            benchmark::DoNotOptimize(zar::maze::FindEvent(zar::maze::EventSquares(), s.Floor,
                                                          s.PartyX, s.PartyY, s.Facing, moved));
            return 0;
        };
        maze->Enter();
        ready = true;
    }
    ~Below() {
        maze.reset();
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
};

void MazeSteps(benchmark::State& st) {
    Below b(static_cast<int>(st.range(0)));
    if (!b.ready) {
        st.SkipWithError("the shipped world is missing (build the world target)");
        return;
    }
    zar::GameState& s = b.game.state();
    for (auto _ : st) {
        if (zar::WallAhead(s) && !zar::DoorAhead(s)) {
            b.maze->Turn(zar::turn::Right);
        } else {
            b.maze->Toward();
        }
    }
    st.SetItemsProcessed(st.iterations());
    st.counters["canvas_shapes"] = static_cast<double>(b.maze->view().shapes().size());
}
BENCHMARK(MazeSteps)->Arg(1)->Arg(5)->Arg(10);

}  // namespace

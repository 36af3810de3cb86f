#include "app/play.h"

#include <algorithm>
#include <fstream>
#include <memory>

#include "camp/character_sheet.h"
#include "camp/roster_screen.h"
#include "combat/combat_screen.h"
#include "core/game.h"
#include "dialogs/dialogs.h"
#include "maze/chest_screen.h"
#include "maze/maze_screen.h"
#include "music/music.h"
#include "screens/context.h"
#include "screens/title_screen.h"
#include "town/castle_screen.h"
#include "ui/ui.h"

namespace zar {

namespace {

// Writes every input event as a script line, the seed first; consecutive waits
// are written as one (or as few as the longest wait line allows).
class Recorder {
public:
    Recorder(const std::string& path, uint64_t seed) : out_(path, std::ios::trunc) {
        ui::InputEvent e;
        e.kind = ui::InputEvent::Kind::Seed;
        e.number = static_cast<int64_t>(seed);
        Write(e);
    }
    bool ok() const { return static_cast<bool>(out_); }

    void Add(const ui::InputEvent& e) {
        if (e.kind == ui::InputEvent::Kind::Wait) {
            pendingWait_ += e.number;
            return;
        }
        FlushWait();
        Write(e);
    }
    ~Recorder() { FlushWait(); }

private:
    // A pause longer than a script's wait line takes is written as several.
    void FlushWait() {
        while (pendingWait_ > 0) {
            ui::InputEvent w;
            w.kind = ui::InputEvent::Kind::Wait;
            w.number = std::min(pendingWait_, ui::kLongestScriptWaitMs);
            pendingWait_ -= w.number;
            Write(w);
        }
    }
    void Write(const ui::InputEvent& e) { out_ << ui::FormatScriptLine(e) << '\n' << std::flush; }

    std::ofstream out_;
    int64_t pendingWait_ = 0;
};

}  // namespace

int PlayGame(ui::Ui& ui, ui::MediaCommands& media, const PlaySetup& setup) {
    std::unique_ptr<Recorder> recorder;
    if (!setup.recordPath.empty()) {
        recorder = std::make_unique<Recorder>(setup.recordPath, setup.seed);
        ui.onInput = [&](const ui::InputEvent& e) { recorder->Add(e); };
    }

    Game game(setup.gameFolder, SettingsStore(setup.configFolder), setup.seed);
    Music music(setup.gameFolder, media);
    DialogHooks hooks;
    hooks.save = [&] { game.Save(); };
    hooks.keepMusicLooping = [&] { music.KeepMusicLooping(); };
    // The fight's message box while a fight is on (MazePhase 1 or 2).
    MazeScreen* fightWindow = nullptr;
    CombatScreen* fighting = nullptr;
    hooks.combatScreen = [&fightWindow, &fighting] {
        return fighting && fighting->Fighting() ? &fightWindow->window() : nullptr;
    };
    Dialogs dialogs(ui, game.state(), hooks);
    music.SetFileChooser([&](const std::string& pattern, const std::string& current) {
        return dialogs.ChooseFile(pattern, current);
    });
    game.SetTeller(&dialogs);
    // Settings that cannot be kept (a settings folder that is full, read-only
    // or not a folder) are told once; the game plays on without them.
    game.settings().OnFirstFailure([&game, folder = setup.configFolder](const std::string& why) {
        game.TellPlayer(
            "設定（データの版、ウィンドウの位置）を保存できませんでした。\n"
            "設定のフォルダー " +
            folder.string() + " に書き込めるか確かめてください。この回はもう知らせません。\n（" +
            why + "）");
    });
    GameContext ctx{game, ui, music, dialogs};
    CharacterSheet sheet(ctx);
    ctx.openCharacterSheet = [&] { sheet.Show(); };

    if (!setup.startNotice.empty()) game.TellPlayer(setup.startNotice);
    if (recorder && !recorder->ok()) game.TellPlayer("記録ファイルを書けません: " + setup.recordPath);

    CastleScreen castle(ctx);
    // The maze: entered from the edge of town, resumed through the roster
    // screen, with the town hidden behind it; its party table is the one the
    // camp's "N)次へ" and "B)前へ" walk.
    MazeScreen maze(ctx);
    maze.SetTownWindow(&castle.window());
    sheet.SetMazePartyGrid(&maze.partyGrid());
    // Fights on the maze window.
    CombatScreen combat(ctx, maze);
    fightWindow = &maze;
    fighting = &combat;
    // Chests after a won fight, on the maze window.
    ChestScreen chest(ctx, maze);
    castle.edgeOfTown().enterMaze = [&maze] { maze.Enter(); };
    castle.edgeOfTown().mazeShowing = [&maze] { return maze.Showing(); };
    ctx.openRosterScreen = [&ctx, &maze] {
        return OpenRosterScreen(ctx, [&maze](int picked) { maze.Resume(picked); });
    };
    if (setup.gameReady) setup.gameReady(game);
    TitleScreen title(ctx, [&] { castle.Open(); });
    title.Start(setup.showTitleFirst);
    ui.backend().Run();
    ui.onInput = nullptr;
    return 0;
}

}  // namespace zar

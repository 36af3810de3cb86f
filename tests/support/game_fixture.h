// A whole game for screen tests: a headless back end fed by a script, a game in
// a temporary folder with its own settings store, the music on a recording
// fake, the dialogs, and the context the screens take.
#pragma once

#include <memory>
#include <string>

#include "core/game.h"
#include "dialogs/dialogs.h"
#include "music/music.h"
#include "screens/context.h"
#include "support/temp_folder.h"
#include "ui/fake_media.h"
#include "ui/headless/headless_backend.h"
#include "ui/ui.h"

namespace zar::testing {

struct GameFixture {
    explicit GameFixture(const std::string& script = "", uint64_t seed = 1)
        : backend(ui::ParseScript(script)),
          ui(backend),
          game(temp / "game", SettingsStore(temp / "config"), seed),
          music(temp / "game", media),
          dialogs(ui, game.state(), Hooks()),
          ctx{game, ui, music, dialogs} {
        std::filesystem::create_directories(temp / "game");
        music.SetFileChooser([this](const std::string& p, const std::string& current) {
            return dialogs.ChooseFile(p, current);
        });
        game.SetTeller(&dialogs);
    }

    GameState& state() { return game.state(); }

    TempFolder temp;
    ui::HeadlessBackend backend;
    ui::Ui ui;
    Game game;
    ui::FakeMedia media;
    Music music;
    Dialogs dialogs;
    GameContext ctx;

private:
    DialogHooks Hooks() {
        DialogHooks h;
        h.save = [this] { game.Save(); };
        h.keepMusicLooping = [this] { music.KeepMusicLooping(); };
        h.combatScreen = [] { return static_cast<ui::Window*>(nullptr); };
        return h;
    }
};

}  // namespace zar::testing

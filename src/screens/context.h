// What the screens and the shared routines work with: the running game, the
// control layer, the music and the dialogs, and the few screens that others
// reach (the town's party grid, the maze view).
#pragma once

#include <functional>
#include <optional>

#include "core/game.h"
#include "ui/ui.h"

namespace zar {

class Music;
class Dialogs;

// The client size, in twips, that the town and the training grounds are laid
// out for (the town's default window of 8000 x 8000 less its borders of 60 and
// its caption of 300), so that the default window shows them unscaled; shown
// at any other size they scale as a whole.
inline constexpr int kTownDesignWidth = 8000 - 2 * 60;
inline constexpr int kTownDesignHeight = 8000 - 2 * 60 - 300;

struct GameContext {
    GameContext(Game& g, ui::Ui& u, Music& m, Dialogs& d) : game(g), ui(u), music(m), dialogs(d) {}

    Game& game;
    ui::Ui& ui;
    Music& music;
    Dialogs& dialogs;

    // The town screen's party grid (set when the town screen is built).
    ui::Grid* townPartyGrid = nullptr;
    // Redraws the maze view (set by the maze screen).
    std::function<void()> drawMazeView;
    // Shows the character sheet modally for SheetCharacter in ScreenMode
    // (set when the sheet is built).
    std::function<void()> openCharacterSheet;
    // Shows the roster screen modally in ScreenMode over TownList (a new
    // screen every time); returns the roster index picked, nothing for "戻る"
    // or backing out.
    std::function<std::optional<int>()> openRosterScreen;

    GameState& state() { return game.state(); }
};

}  // namespace zar

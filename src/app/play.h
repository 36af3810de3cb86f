// Plays one game on a back end: builds the game, the dialogs, the music, the
// title and town screens, runs the start-up and the main loop.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>

#include "ui/backend.h"
#include "ui/media.h"

namespace zar {

namespace ui {
class Ui;
}

struct PlaySetup {
    std::filesystem::path gameFolder;
    std::filesystem::path configFolder;  // the per-user settings store
    uint64_t seed = 0;
    bool showTitleFirst = true;  // false when the command line was not empty
    std::string recordPath;      // write every input event here (empty: no recording)
    std::string startNotice;     // told to the player before the title (empty: nothing)
    // Called once the game is made, before the first input (the player bot
    // reads the game through it).
    std::function<void(const class Game&)> gameReady;
};

// Runs the game to its end on `ui` (whose back end shows it). Returns the
// process exit status. Throws what the back end throws (a script that cannot
// go on).
int PlayGame(ui::Ui& ui, ui::MediaCommands& media, const PlaySetup& setup);

}  // namespace zar

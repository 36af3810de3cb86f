// One running game: its state, its random generator, its game folder and
// settings, and the way it tells the player about trouble outside the game's
// own rules (a damaged data file, a save that failed).
#pragma once

#include <filesystem>
#include <memory>
#include <string>

#include "core/data_files.h"
#include "core/game_state.h"
#include "core/random.h"
#include "core/settings_store.h"
#include "core/teller.h"

namespace zar {

// The application's title: owner of the per-user settings.
constexpr const char* kAppTitle = "zar";

class Game {
public:
    Game(std::filesystem::path folder, SettingsStore settings, uint64_t seed);

    GameState& state() { return *state_; }
    const GameState& state() const { return *state_; }
    Random& rng() { return rng_; }
    SettingsStore& settings() { return settings_; }
    const std::filesystem::path& folder() const { return folder_; }

    // Where messages and questions for the player go; the screens set the
    // dialogs. Until then messages are written to standard error and every
    // question is answered no.
    void SetTeller(Teller* teller) { teller_ = teller; }
    void TellPlayer(const std::string& text) const;

    // The start-up's loading: both data files, then the data version check.
    // Tells the player once about a damaged file. A ZAR1.DAT that is missing,
    // empty or could not be read whole beside a whole backup: the player is
    // asked whether to go back to the newest whole backup (yes: the file there
    // is moved aside and the backup takes its place; no: play goes on with what
    // was read, and the backups are left alone for the whole run).
    LoadReport Load();

    // Saves ZAR1.DAT. A save that fails is told to the player; returns false.
    // A ZAR1.DAT that could not be read whole at loading, and could not be
    // copied aside either, is never overwritten: each save first tries the copy
    // again (or finds the file gone), and refuses while it cannot. A pipe, a
    // device or a file far too large is never copied (LoadReport::playerRefused).
    bool Save();

private:
    // Asks whether to go back to the newest whole backup of ZAR1.DAT, and does.
    void OfferBackup(LoadReport& report);

    std::unique_ptr<GameState> state_ = std::make_unique<GameState>();
    Random rng_;
    std::filesystem::path folder_;
    SettingsStore settings_;
    Teller* teller_ = nullptr;
    // The unread ZAR1.DAT that has no copy aside yet: saving waits for one.
    bool playerFileUnsafe_ = false;
    // Saves move the backups a generation down only when ZAR1.DAT was loaded
    // whole: a damaged, empty or partly read state never becomes a backup.
    bool keepBackups_ = false;
};

// The per-user game folder: $XDG_DATA_HOME/zar, or ~/.local/share/zar.
std::filesystem::path DefaultGameFolder();

}  // namespace zar

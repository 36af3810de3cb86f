#include "core/game.h"

#include <cstdio>

#include "core/upgrade.h"
#include "core/user_folders.h"

namespace zar {

Game::Game(std::filesystem::path folder, SettingsStore settings, uint64_t seed)
    : rng_(seed), folder_(std::move(folder)), settings_(std::move(settings)) {
    state_->AppTitle = kAppTitle;
}

void Game::TellPlayer(const std::string& text) const {
    if (tell_) {
        tell_(text);
    } else {
        std::fprintf(stderr, "%s\n", text.c_str());
    }
}

LoadReport Game::Load() {
    LoadReport report = LoadGameData(*state_, folder_);
    if (!report.notice.empty()) TellPlayer(report.notice);
    CheckDataVersion(*state_, settings_, state_->AppTitle);
    return report;
}

bool Game::Save() {
    std::string error;
    if (SaveGameData(*state_, folder_, &error)) return true;
    TellPlayer("ZAR1.DAT に保存できませんでした。\n（" + error + "）");
    return false;
}

std::filesystem::path DefaultGameFolder() {
    return XdgFolder("XDG_DATA_HOME", ".local/share") / "zar";
}

}  // namespace zar

#include "core/game.h"

#include <cstdio>

#include "core/file_io.h"
#include "core/upgrade.h"
#include "core/user_folders.h"

namespace zar {

namespace fs = std::filesystem;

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
    const bool unread = report.player == LoadReport::File::Damaged ||
                        report.player == LoadReport::File::Unreadable;
    playerFileUnsafe_ = unread && report.playerCopy.empty();
    if (playerFileUnsafe_) {
        report.notice += "\n\nZAR1.DAT は、元のファイルを残せるようになるまで上書きしません。"
                         "フォルダーに書き込めるようにするか、ZAR1.DAT を別の場所へ移してください。";
    }
    if (!report.notice.empty()) TellPlayer(report.notice);
    CheckDataVersion(*state_, settings_, state_->AppTitle);
    return report;
}

bool Game::Save() {
    std::string error;
    if (playerFileUnsafe_) {
        // The player may have made room or moved the file since the last try.
        const fs::path player = folder_ / kPlayerFileName;
        std::error_code ec;
        if (!fs::exists(player, ec) && !ec) {
            playerFileUnsafe_ = false;
        } else if (std::optional<fs::path> copy = CopyAside(player, "damaged", &error)) {
            playerFileUnsafe_ = false;
            TellPlayer("読めなかった ZAR1.DAT を " + copy->filename().string() +
                       " として残しました。");
        } else {
            TellPlayer("読めなかった ZAR1.DAT を残せないので、保存しませんでした。\n（" + error +
                       "）");
            return false;
        }
    }
    if (SaveGameData(*state_, folder_, &error)) return true;
    TellPlayer("ZAR1.DAT に保存できませんでした。\n（" + error + "）");
    return false;
}

std::filesystem::path DefaultGameFolder() {
    return XdgFolder("XDG_DATA_HOME", ".local/share") / "zar";
}

}  // namespace zar

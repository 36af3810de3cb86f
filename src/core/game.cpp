/*
 * Runs the start-up load and each save of ZAR1.DAT for one Game, and sends every message to the
 * player through the teller or, without one, to standard error. Load reads both data files, may
 * offer the newest whole backup through OfferBackup, and then sets the two flags Save depends on:
 * keepBackups_ and playerFileUnsafe_. Save checks playerFileUnsafe_ first, so an unread file is
 * copied aside before anything is written over it, and passes keepBackups_ on as the backup
 * choice. Until Load has run, both flags stay false.
 */
#include "core/game.h"

#include <sys/stat.h>

#include <cstdio>
#include <ctime>

#include "core/file_io.h"
#include "core/upgrade.h"
#include "core/user_folders.h"

namespace zar {

namespace fs = std::filesystem;

Game::Game(std::filesystem::path folder, SettingsStore settings, uint64_t seed)
    : rng_(seed), folder_(std::move(folder)), settings_(std::move(settings)) {
    // state_ is already built by its member initializer, so the title can be set here; Load reads
    // it back for the settings and data version checks.
    state_->AppTitle = kAppTitle;
}

void Game::TellPlayer(const std::string& text) const {
    if (teller_) {
        teller_->Tell("", text);
    } else {
        std::fprintf(stderr, "%s\n", text.c_str());
    }
}

namespace {

// "2026/12/13 07:45" for a file's last change; empty when it cannot be read.
std::string WhenChanged(const fs::path& path) {
    struct stat st {};
    // A file that cannot be examined gives an empty string, and OfferBackup then leaves the time
    // out of its question.
    if (::stat(path.c_str(), &st) != 0) return "";
    std::tm local{};
    ::localtime_r(&st.st_mtime, &local);
    char text[32];
    std::strftime(text, sizeof text, "%Y/%m/%d %H:%M", &local);
    return text;
}

}  // namespace

LoadReport Game::Load() {
    LoadReport report = LoadGameData(*state_, folder_);
    // A whole file with nothing in it is offered a backup too, like a missing, damaged or
    // unreadable one.
    if (report.player != LoadReport::File::Whole || HoldsNothing(*state_)) OfferBackup(report);
    const bool unread = report.player == LoadReport::File::Damaged ||
                        report.player == LoadReport::File::Unreadable;
    // Set after OfferBackup, which may have replaced report with the reload of a restored backup,
    // so both flags describe the file the game now holds.
    keepBackups_ = report.player == LoadReport::File::Whole && !HoldsNothing(*state_);
    // A copy made aside during loading (playerCopy) already keeps the unread original; without
    // one, Save must make it first.
    playerFileUnsafe_ = unread && report.playerCopy.empty();
    // A refused file (a pipe, a device or one far too large) only gets the advice to move it,
    // since Save never copies such a file.
    if (playerFileUnsafe_ && report.playerRefused) {
        report.notice += "\n\nZAR1.DAT は上書きしません。ZAR1.DAT を別の場所へ移してください。";
    } else if (playerFileUnsafe_) {
        report.notice += "\n\nZAR1.DAT は、元のファイルを残せるようになるまで上書きしません。"
                         "フォルダーに書き込めるようにするか、ZAR1.DAT を別の場所へ移してください。";
    }
    // Settings that cannot be read are not worth stopping for, but the player
    // should know why the game forgets them.
    if (std::string why = settings_.ReadProblem(state_->AppTitle); !why.empty()) {
        if (!report.notice.empty()) report.notice += "\n\n";
        report.notice += "設定ファイルを読めませんでした。"
                         "ウィンドウの位置などの設定は保存されません。\n（" + why + "）";
    }
    // Every notice is gathered into one message, so the player is told once.
    if (!report.notice.empty()) TellPlayer(report.notice);
    CheckDataVersion(*state_, settings_, state_->AppTitle);
    return report;
}

void Game::OfferBackup(LoadReport& report) {
    const std::optional<int> generation = NewestWholeBackup(folder_);
    // With no whole backup, nothing is offered and the report stays as loaded.
    if (!generation) return;
    const fs::path player = folder_ / kPlayerFileName;
    const fs::path backup = BackupPath(player, *generation);
    std::error_code ec;
    std::string what;
    switch (report.player) {
    case LoadReport::File::Whole:
        what = "ZAR1.DAT には何も入っていません。";
        break;
    case LoadReport::File::Missing:
        // Missing covers both an empty file and an absent one, so the wording checks which.
        what = fs::exists(player, ec) ? "ZAR1.DAT が空です。" : "ZAR1.DAT が見つかりません。";
        break;
    case LoadReport::File::Damaged:
        what = "ZAR1.DAT が途中で切れています。";
        break;
    default:
        what = "ZAR1.DAT を読めません。";
        break;
    }
    const std::string when = WhenChanged(backup);
    const std::string question =
        what + "\n控えの " + backup.filename().string() + (when.empty() ? "" : "（" + when + "）") +
        " は無事です。\nこの控えに戻しますか？\n（いいえ：控えには手を付けず、このまま続けます）";
    // With no teller, the question counts as answered no.
    if (!teller_ || !teller_->AskYesNo("", question)) return;

    // Starts as any copy made during loading; RestoreBackup may set it, and a non-empty name is
    // then shown to the player.
    fs::path movedTo = report.playerCopy;
    std::string error;
    if (!RestoreBackup(folder_, *generation, !report.playerCopy.empty(), &movedTo, &error)) {
        TellPlayer("控えに戻せませんでした。このまま続けます。\n（" + error + "）");
        return;
    }
    // What the game read before, and what it had to say of it, give way to the
    // backup.
    report = LoadGameData(*state_, folder_);
    std::string told = "控えの " + backup.filename().string() + " に戻しました。";
    if (!movedTo.empty()) told += "\n元のファイルは " + movedTo.filename().string() + " として残してあります。";
    TellPlayer(told);
}

bool Game::Save() {
    std::string error;
    if (playerFileUnsafe_) {
        // The player may have made room or moved the file since the last try.
        const fs::path player = folder_ / kPlayerFileName;
        std::error_code ec;
        // An error from exists leaves the flag set and falls through to the copy attempt; only a
        // definite absence clears it.
        if (!fs::exists(player, ec) && !ec) {
            playerFileUnsafe_ = false;
        } else {
            // A pipe, a device or a giant is never copied, nor saved over.
            error = RefusalToRead(player, kDataFileLimit);
            std::optional<fs::path> copy;
            // The copy takes the first free name, ZAR1.DAT.damaged-1, or -2 if that one exists.
            if (error.empty()) copy = CopyAside(player, "damaged", &error);
            if (!copy) {
                TellPlayer("読めなかった ZAR1.DAT を残せないので、保存しませんでした。\n（" +
                           error + "）");
                return false;
            }
            // Cleared only once a copy exists, so a failed attempt is tried again on the next
            // save.
            playerFileUnsafe_ = false;
            TellPlayer("読めなかった ZAR1.DAT を " + copy->filename().string() +
                       " として残しました。");
        }
    }
    if (SaveGameData(*state_, folder_, &error, keepBackups_ ? KeepBackup::Yes : KeepBackup::No)) {
        return true;
    }
    TellPlayer("ZAR1.DAT に保存できませんでした。\n（" + error + "）");
    return false;
}

std::filesystem::path DefaultGameFolder() {
    return XdgFolder("XDG_DATA_HOME", ".local/share") / "zar";
}

}  // namespace zar

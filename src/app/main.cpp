// zar: the game. Plays in a Qt window (a script may play there too), or
// headless under a script.
#include <charconv>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <optional>
#include <string>
#include <vector>

#include "app/folder_lock.h"
#include "app/game_folder.h"
#include "app/options.h"
#include "app/play.h"
#include "bot/bot.h"
#include "core/game.h"
#include "core/settings_store.h"
#include "core/upgrade.h"
#include "ui/fake_media.h"
#include "ui/headless/headless_backend.h"
#include "ui/qt/qt_backend.h"
#include "ui/qt/qt_notice.h"
#include "ui/sdl/sdl_media.h"
#include "ui/ui.h"

namespace {

// Reads and checks the script of --script; nullopt (after saying why) when it
// is no regular file, cannot be read or is malformed. A recording's seed
// replays the recorded game unless --seed says otherwise. The text is played
// line by line as it goes: a whole game's recording is millions of lines.
std::optional<std::string> LoadScript(const zar::Options& o, zar::PlaySetup& setup) {
    std::string error;
    std::optional<std::string> text = zar::ReadScriptFile(o.script, error);
    if (!text) {
        std::fprintf(stderr, "zar: %s\n", error.c_str());
        return std::nullopt;
    }
    bool malformed = false;
    zar::ui::ScriptReader check(std::move(*text));
    for (;;) {
        std::string lineError;
        const std::optional<zar::ui::InputEvent> e = check.Next(&lineError);
        if (!lineError.empty()) {
            std::fprintf(stderr, "zar: %s: %s\n", o.script.c_str(), lineError.c_str());
            malformed = true;
            continue;
        }
        if (!e) break;
        if (!o.seed && e->kind == zar::ui::InputEvent::Kind::Seed)
            setup.seed = static_cast<uint64_t>(e->number);
    }
    if (malformed) return std::nullopt;
    return std::move(check).Release();
}

// ZAR_MEDIA_LOG=FILE: every media command but the timer's status queries,
// written to FILE with the seconds since the sound device opened
// ("12.345 open "..." alias Media"), so that a recording of the sound (SDL's
// disk audio driver) can be cut into its scenes (docs/music.md).
class MediaLog : public zar::ui::MediaCommands {
public:
    MediaLog(zar::ui::MediaCommands& inner, const char* path)
        : inner_(inner), file_(std::fopen(path, "w")), start_(std::chrono::steady_clock::now()) {
        if (!file_) std::fprintf(stderr, "zar: cannot write the media log %s\n", path);
    }
    ~MediaLog() override {
        if (file_) std::fclose(file_);
    }
    std::string Send(const std::string& command) override {
        if (file_ && zar::ui::ParseMediaCommand(command).verb != zar::ui::MediaCommand::Verb::StatusMode) {
            const std::chrono::duration<double> since = std::chrono::steady_clock::now() - start_;
            std::fprintf(file_, "%.3f %s\n", since.count(), command.c_str());
            std::fflush(file_);
        }
        return inner_.Send(command);
    }

private:
    zar::ui::MediaCommands& inner_;
    std::FILE* file_;
    std::chrono::steady_clock::time_point start_;
};

// What an error that ended the game is about: the script, or the game.
std::string Where(const zar::Options& o) { return o.script.empty() ? "" : o.script + ": "; }

int PlayHeadless(const zar::Options& o, std::string script, const zar::PlaySetup& setup) {
    try {
        zar::ui::HeadlessBackend backend(zar::ui::ScriptReader(std::move(script)), o.transcript);
        zar::ui::Ui ui(backend);
        zar::ui::FakeMedia media;
        return zar::PlayGame(ui, media, setup);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "zar: %s%s\n", Where(o).c_str(), e.what());
        return zar::kExitStopped;
    }
}

// The player bot plays a new game headless; its outcome is the exit status.
int PlayBot(const zar::Options& o, zar::PlaySetup setup) {
    const char* logSetting = std::getenv("ZAR_BOT_LOG");
    const bool verbose = logSetting && std::string(logSetting) == "1";
    try {
        zar::ui::HeadlessBackend backend(std::vector<zar::ui::InputEvent>{}, std::vector<int>{},
                                         o.transcript);
        zar::ui::Ui ui(backend);
        zar::ui::FakeMedia media;
        zar::bot::Bot bot(ui);
        bot.log = [verbose](const std::string& line) {
            if (verbose) std::fprintf(stderr, "bot: %s\n", line.c_str());
        };
        backend.SetEventSource([&bot] { return bot.NextEvent(); });
        setup.gameReady = [&bot](const zar::Game& game) { bot.SetGame(game.state()); };
        std::string stopped;
        try {
            zar::PlayGame(ui, media, setup);
        } catch (const std::exception& e) {
            stopped = e.what();
        }
        bot.Stop();
        std::fprintf(stderr, "zar: bot (seed %llu, %llu events): %s\n",
                     static_cast<unsigned long long>(setup.seed),
                     static_cast<unsigned long long>(bot.eventsGiven()),
                     bot.endNote().empty() ? "the game ended" : bot.endNote().c_str());
        if (!stopped.empty()) std::fprintf(stderr, "zar: %s\n", stopped.c_str());
        switch (bot.outcome()) {
        case zar::bot::BotOutcome::Won:
            return stopped.empty() ? zar::kExitPlayed : zar::kExitStopped;
        case zar::bot::BotOutcome::Lost:
            return zar::kExitBotLost;
        case zar::bot::BotOutcome::GaveUp:
            return zar::kExitBotGaveUp;
        }
        return zar::kExitBotGaveUp;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "zar: %s\n", e.what());
        return zar::kExitStopped;
    }
}

// How a script is played in the window: ZAR_SCRIPT_DELAY_MS (milliseconds
// between events) and ZAR_SCRIPT_EXIT=1 (end the run after the script).
zar::ui::QtBackend::ScriptPlay ScriptPlayFromEnvironment() {
    zar::ui::QtBackend::ScriptPlay how;
    if (const char* delay = std::getenv("ZAR_SCRIPT_DELAY_MS")) {
        int ms = 0;
        auto [end, ec] = std::from_chars(delay, delay + std::strlen(delay), ms);
        if (ec == std::errc() && *end == '\0' && ms >= 0) {
            how.delayMs = ms;
        } else {
            std::fprintf(stderr, "zar: ZAR_SCRIPT_DELAY_MS is not a number of milliseconds: %s\n",
                         delay);
        }
    }
    const char* exit = std::getenv("ZAR_SCRIPT_EXIT");
    how.exitAtEnd = exit && std::string(exit) == "1";
    return how;
}

// The windows' scale: --scale (then kept in the settings store), else the one
// kept, else 1.
double WindowScale(const zar::Options& o, const std::filesystem::path& configFolder) {
    zar::SettingsStore settings(configFolder);
    if (o.scale) {
        std::string error;
        char text[32];
        std::snprintf(text, sizeof text, "%g", *o.scale);
        if (!settings.Save(zar::kScaleOwner, zar::kScaleSection, zar::kScaleKey, text, &error)) {
            std::fprintf(stderr, "zar: the scale is not kept for later games: %s\n", error.c_str());
        }
        return *o.scale;
    }
    const std::string kept = settings.Get(zar::kScaleOwner, zar::kScaleSection, zar::kScaleKey);
    if (kept.empty()) return 1;
    if (std::optional<double> v = zar::ParseScale(kept)) return *v;
    std::fprintf(stderr, "zar: the kept window scale '%s' is no number from 0.5 to 4: 1 is used\n",
                 kept.c_str());
    return 1;
}

int PlayInWindow(int argc, char** argv, const zar::Options& o,
                 const std::optional<std::string>& script, const zar::PlaySetup& setup) {
    try {
        std::optional<zar::ui::TranscriptFile> transcript;
        if (!o.transcript.empty()) transcript.emplace(o.transcript);
        zar::ui::QtBackend backend(argc, argv);
        backend.SetScale(WindowScale(o, setup.configFolder));
        zar::ui::Ui ui(backend);
        if (transcript) {
            ui.onTranscript = [&](const zar::ui::TranscriptEntry& e) { transcript->Write(e); };
        }
        if (script) backend.PlayScript(zar::ui::ParseScript(*script), ScriptPlayFromEnvironment());
        zar::ui::SdlMedia media;
        if (const char* log = std::getenv("ZAR_MEDIA_LOG"); log && *log) {
            MediaLog logged(media, log);
            return zar::PlayGame(ui, logged, setup);
        }
        return zar::PlayGame(ui, media, setup);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "zar: %s%s\n", Where(o).c_str(), e.what());
        return zar::kExitStopped;
    }
}

// Another copy plays in the game folder: this one says so (on stderr and, in
// the window, in a message box) and ends without touching the folder. A script
// played in the window that ends the run by itself has nobody to close a box.
int RefuseSecondCopy(int argc, char** argv, const zar::Options& o,
                     const std::filesystem::path& folder) {
    std::error_code ec;
    const std::filesystem::path shown = std::filesystem::absolute(folder, ec);
    const std::string text =
        "このゲームフォルダーでは、別の zar がすでに動いています。\n" +
        (ec ? folder : shown).string() +
        "\n同じフォルダーで二つ同時には遊べません。先に動いている方を終えてください。";
    std::fprintf(stderr, "zar: %s\n", text.c_str());
    const bool unattended = !o.script.empty() && ScriptPlayFromEnvironment().exitAtEnd;
    if (!o.headless && !unattended) zar::ui::ShowStartNotice(argc, argv, "zar", text);
    return zar::kExitFolderInUse;
}

}  // namespace

int main(int argc, char** argv) {
    std::string error;
    std::optional<zar::Options> options = zar::ParseOptions(argc, argv, error);
    if (!options) {
        std::fprintf(stderr, "zar: %s\n%s", error.c_str(), zar::UsageText().c_str());
        return zar::kExitBadInput;
    }
    const zar::Options& o = *options;
    if (o.help) {
        std::printf("%s", zar::UsageText().c_str());
        return 0;
    }
    if (o.version) {
        std::printf("zar %s\n", zar::VersionText(zar::kProgramVersion).c_str());
        return 0;
    }

    zar::PlaySetup setup;
    setup.configFolder = zar::SettingsStore::DefaultFolder();
    setup.seed = o.seed ? *o.seed : zar::Random::ClockSeed();
    setup.showTitleFirst = !o.anyArgument;
    setup.recordPath = o.record;
    // The script first: a script that cannot be played leaves the folder alone.
    std::optional<std::string> script;
    if (!o.script.empty()) {
        script = LoadScript(o, setup);
        if (!script) return zar::kExitBadInput;
    }

    // One copy per game folder: the lock is taken before anything in the
    // folder is made, moved, read or written, and held until the program ends.
    setup.gameFolder =
        o.gameDir.empty() ? zar::DefaultGameFolder() : std::filesystem::path(o.gameDir);
    zar::GameFolderLock lock(setup.gameFolder);
    switch (lock.outcome()) {
    case zar::GameFolderLock::Outcome::Held:
        break;
    case zar::GameFolderLock::Outcome::Taken:
        return RefuseSecondCopy(argc, argv, o, setup.gameFolder);
    case zar::GameFolderLock::Outcome::NoFolder:
        std::fprintf(stderr, "zar: %s\n", lock.why().c_str());
        return zar::kExitStopped;
    case zar::GameFolderLock::Outcome::ReadOnly:
        std::fprintf(stderr, "zar: %s (the game folder is read-only: nothing will be saved)\n",
                     lock.why().c_str());
        break;
    case zar::GameFolderLock::Outcome::Unguarded:
        std::fprintf(stderr, "zar: %s\n", lock.why().c_str());
        setup.startNotice =
            "ゲームフォルダーに鍵をかけられませんでした。"
            "同じフォルダーで zar を二つ同時に動かさないでください。\n（" +
            lock.why() + "）";
        break;
    }

    // The bot plays a new game, unless a developer asks it to play on the
    // folder as it stands (ZAR_BOT_KEEP_FOLDER=1: a prepared party).
    const char* keep = std::getenv("ZAR_BOT_KEEP_FOLDER");
    const bool botAfresh = o.bot && !(keep && std::string(keep) == "1");
    if (!zar::PrepareGameFolder(setup.gameFolder, zar::ShippedWorldFolder(), o.newGame || botAfresh,
                                error)) {
        std::fprintf(stderr, "zar: %s\n", error.c_str());
        return zar::kExitStopped;
    }
    if (o.bot) return PlayBot(o, setup);
    return o.headless ? PlayHeadless(o, script ? std::move(*script) : std::string(), setup)
                      : PlayInWindow(argc, argv, o, script, setup);
}

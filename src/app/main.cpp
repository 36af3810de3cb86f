// zar: the game. Plays in a Qt window, or headless under a script.
#include <cstdio>
#include <exception>
#include <fstream>
#include <sstream>

#include "app/game_folder.h"
#include "app/options.h"
#include "app/play.h"
#include "app/single_instance.h"
#include "core/game.h"
#include "ui/fake_media.h"
#include "ui/headless/headless_backend.h"
#include "ui/qt/qt_backend.h"
#include "ui/sdl/sdl_media.h"
#include "ui/settings_store.h"
#include "ui/ui.h"

namespace {

int PlayHeadless(const zar::Options& o, zar::PlaySetup& setup) {
    std::ifstream in(o.script, std::ios::binary);
    if (!in) {
        std::fprintf(stderr, "zar: cannot read the script %s\n", o.script.c_str());
        return 2;
    }
    std::stringstream text;
    text << in.rdbuf();
    zar::ui::ParsedScript script = zar::ui::ParseScript(text.str());
    if (!script.errors.empty()) {
        for (const std::string& e : script.errors) {
            std::fprintf(stderr, "zar: %s: %s\n", o.script.c_str(), e.c_str());
        }
        return 2;
    }
    // A recording's seed replays the recorded game unless --seed says otherwise.
    if (!o.seed) {
        for (const zar::ui::InputEvent& e : script.events) {
            if (e.kind == zar::ui::InputEvent::Kind::Seed) setup.seed = static_cast<uint64_t>(e.number);
        }
    }
    try {
        zar::ui::HeadlessBackend backend(script, o.transcript);
        zar::ui::Ui ui(backend);
        zar::ui::FakeMedia media;
        return zar::PlayGame(ui, media, setup);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "zar: %s: %s\n", o.script.c_str(), e.what());
        return 1;
    }
}

int PlayInWindow(int argc, char** argv, zar::PlaySetup& setup) {
    zar::ui::QtBackend backend(argc, argv);
    zar::ui::Ui ui(backend);
    zar::ui::SdlMedia media;
    return zar::PlayGame(ui, media, setup);
}

}  // namespace

int main(int argc, char** argv) {
    std::string error;
    std::optional<zar::Options> options = zar::ParseOptions(argc, argv, error);
    if (!options) {
        std::fprintf(stderr, "zar: %s\n%s", error.c_str(), zar::UsageText().c_str());
        return 2;
    }
    const zar::Options& o = *options;
    if (o.help) {
        std::printf("%s", zar::UsageText().c_str());
        return 0;
    }
    if (o.version) {
        std::printf("zar 2.2.1\n");
        return 0;
    }

    zar::PlaySetup setup;
    setup.configFolder = zar::SettingsStore::DefaultFolder();
    // One copy per user: a second start ends at once.
    zar::SingleInstance instance(setup.configFolder);
    if (instance.heldElsewhere()) return 0;

    setup.gameFolder = o.gameDir.empty() ? zar::DefaultGameFolder() : std::filesystem::path(o.gameDir);
    if (!zar::PrepareGameFolder(setup.gameFolder, zar::ShippedWorldFolder(), o.newGame, error)) {
        std::fprintf(stderr, "zar: %s\n", error.c_str());
        return 1;
    }
    setup.seed = o.seed ? *o.seed : zar::Random::ClockSeed();
    setup.showTitleFirst = !o.anyArgument;
    setup.recordPath = o.record;
    return o.headless ? PlayHeadless(o, setup) : PlayInWindow(argc, argv, setup);
}

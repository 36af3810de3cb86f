// zar: the game. For now a console start-up: loads the game folder, brings old
// data up to date and reports what it found.
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>

#include "core/data_files.h"
#include "core/upgrade.h"
#include "ui/settings_store.h"

int main(int argc, char** argv) {
    namespace fs = std::filesystem;
    fs::path gameDir = fs::current_path();
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--game-dir") == 0 && i + 1 < argc) gameDir = argv[++i];
    }
    auto state = std::make_unique<zar::GameState>();
    state->AppTitle = "zar";
    zar::LoadReport report = zar::LoadGameData(*state, gameDir);
    if (!report.notice.empty()) std::printf("%s\n", report.notice.c_str());
    zar::SettingsStore settings(zar::SettingsStore::DefaultFolder());
    zar::CheckDataVersion(*state, settings, state->AppTitle);
    int characters = 0;
    for (int i = 1; i <= zar::kRosterSize; ++i) characters += state->Roster[i].Id > 0;
    std::printf("Trovaring Start: %d characters in %s\n", characters, gameDir.c_str());
    return 0;
}

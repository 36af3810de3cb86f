// zar: the game. Until the window exists this is a console start-up: it loads
// the game folder, brings old data up to date and reports what it found.
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>

#include "core/game.h"

namespace {

void Usage(FILE* out) {
    std::fprintf(out,
                 "usage: zar [--game-dir DIR] [--seed N]\n"
                 "  --game-dir DIR  play in DIR (ZAR1.DAT, ZAR2.DAT, Zar.ini); default %s\n"
                 "  --seed N        seed of the random generator\n",
                 zar::DefaultGameFolder().c_str());
}

}  // namespace

int main(int argc, char** argv) {
    namespace fs = std::filesystem;
    fs::path folder = zar::DefaultGameFolder();
    uint64_t seed = zar::Random::ClockSeed();
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        if (arg == "--game-dir" && i + 1 < argc) {
            folder = argv[++i];
        } else if (arg == "--seed" && i + 1 < argc) {
            seed = std::strtoull(argv[++i], nullptr, 10);
        } else if (arg == "--help") {
            Usage(stdout);
            return 0;
        } else if (arg == "--version") {
            std::printf("zar 2.2.1\n");
            return 0;
        } else {
            Usage(stderr);
            return 2;
        }
    }
    std::error_code ec;
    fs::create_directories(folder, ec);
    zar::Game game(folder, zar::SettingsStore(zar::SettingsStore::DefaultFolder()), seed);
    game.Load();
    int characters = 0;
    for (int i = 1; i <= zar::kRosterSize; ++i) characters += game.state().Roster[i].Id > 0;
    std::printf("Trovaring Start\n%d characters in %s\n", characters, folder.c_str());
    return 0;
}

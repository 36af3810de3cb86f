// The game program itself, run headless on a game folder of its own with a
// script: its exit status and what it told and asked, in order.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "support/temp_folder.h"

namespace zar::testing {

struct RealGame {
    // A game folder built from the world text of `world` (a folder under
    // tests/data), or left to the program to fill from the shipped world when
    // `world` is empty.
    explicit RealGame(const std::string& world = "town_dialogs") {
        if (world.empty()) return;
        const std::string build = std::string("'") + ZAR_DATA_TOOL + "' build '" +
                                  (std::filesystem::path(ZAR_SOURCE_DIR) / "tests/data" / world).string() +
                                  "' '" + game.string() + "'";
        ready = std::system(build.c_str()) == 0;
    }

    // The command line that plays `script` (written to a file) on the folder.
    std::string Command(const std::string& script, const std::string& name = "script.txt") {
        const std::filesystem::path file = temp / name;
        WriteBytes(file, script);
        return "XDG_CONFIG_HOME='" + configHome.string() + "' XDG_DATA_HOME='" +
               (temp / "data").string() + "' '" + ZAR_GAME_PROGRAM + "' --headless --script '" +
               file.string() + "' --transcript '" + transcriptFile.string() + "' --game-dir '" +
               game.string() + "' 2>/dev/null";
    }

    // Runs the game on `script`; returns its exit status. `told` then holds
    // "kind:text" of every message and question.
    int Play(const std::string& script) {
        std::filesystem::remove(transcriptFile);
        const int status = std::system(Command(script).c_str());
        told.clear();
        std::ifstream in(transcriptFile);
        for (std::string line; std::getline(in, line);) {
            const nlohmann::json e = nlohmann::json::parse(line);
            told.push_back(e["kind"].get<std::string>() + ":" + e["text"].get<std::string>());
        }
        return status;
    }

    std::filesystem::path operator/(const std::string& name) const { return game / name; }

    TempFolder temp;
    std::filesystem::path game = temp / "game";
    std::filesystem::path transcriptFile = temp / "transcript.jsonl";
    std::filesystem::path configHome = temp.path();  // the settings are kept in its "zar"
    bool ready = true;
    std::vector<std::string> told;
};

inline bool Holds(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

}  // namespace zar::testing

// The world as a folder of text files: which files there are, writing them
// from the tables and reading the tables back.
#pragma once

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "core/game_state.h"
#include "text_syntax.h"

namespace zar::worldtext {

// Bytes after the last table of each data file (empty when there are none).
struct DataTails {
    std::string player;  // ZAR1.DAT
    std::string world;   // ZAR2.DAT
};

constexpr const char* kPlayerTailFile = "ZAR1.tail";
constexpr const char* kWorldTailFile = "ZAR2.tail";

// Every text file of the world: (path relative to the text folder, with '/';
// contents). The .tail files are listed only when their tail is not empty.
std::vector<std::pair<std::string, std::string>> WorldToText(const GameState& state,
                                                             const DataTails& tails);

// Writes the text files into `dir` (created when missing) and removes a .tail
// file left there by an earlier dump when there is no tail now. Returns false
// and says why in `error` when a file cannot be written.
bool WriteWorldText(const std::filesystem::path& dir, const GameState& state,
                    const DataTails& tails, std::string& error);

// Reads every text file of `dir` into the tables of `state` (the data-file
// tables only) and `tails`. Returns false when anything is missing or wrong;
// `diag` then lists each problem as "file:line: message".
bool ReadWorldText(const std::filesystem::path& dir, GameState& state, DataTails& tails,
                   Diagnostics& diag);

}  // namespace zar::worldtext

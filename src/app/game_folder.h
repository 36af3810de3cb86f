// The game folder: where it is, filling it from the world that ships with the
// program, and starting it afresh.
#pragma once

#include <filesystem>
#include <string>

namespace zar {

// The world that ships with the program (ZAR1.DAT, ZAR2.DAT, the default
// Zar.ini and the "music" folder of pieces it names): the first of these
// folders that holds the world file:
//  - "world" beside the executable (the build tree);
//  - the installed world found from the executable's folder (an installed game,
//    wherever its prefix was moved);
//  - the installed world where the program was installed to.
// When none holds it, the folder beside the executable (a new game is then
// empty).
std::filesystem::path ShippedWorldFolder();

// Makes `folder` ready to play: creates it; with `newGame` moves the files of
// the previous game into a folder "old-YYYYMMDD-HHMMSS" inside it; fills a
// folder that holds neither data file from `world` (when it exists); gives a
// folder without Zar.ini the world's and the music it names (never replacing
// a settings file or a piece the folder holds). Returns
// false and says why when the folder cannot be made or filled.
bool PrepareGameFolder(const std::filesystem::path& folder, const std::filesystem::path& world,
                       bool newGame, std::string& error);

}  // namespace zar

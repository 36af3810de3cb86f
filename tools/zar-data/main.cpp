// zar-data: the world toolkit. Turns the two data files of a game folder into
// text files a person can read and edit (dump), builds the data files from
// them again (build), and prints the tables as JSON (json).
#include <filesystem>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "check.h"
#include "check_world.h"
#include "core/data_files.h"
#include "core/file_io.h"
#include "map.h"
#include "world_files.h"
#include "world_json.h"

namespace fs = std::filesystem;

namespace {

constexpr int kExitError = 1;
constexpr int kExitUsage = 2;
constexpr size_t kMaxErrorsShown = 50;

const char* const kUsage =
    "usage: zar-data dump GAMEDIR TEXTDIR\n"
    "       zar-data build TEXTDIR GAMEDIR\n"
    "       zar-data json [-c|--compact] GAMEDIR\n"
    "       zar-data check TEXTDIR\n"
    "       zar-data map TEXTDIR FLOOR [OUT.svg]\n"
    "       zar-data --help\n";

const char* const kHelp =
    "zar-data: the world toolkit of zar.\n"
    "\n"
    "  dump GAMEDIR TEXTDIR\n"
    "      Writes the tables of GAMEDIR/ZAR1.DAT and GAMEDIR/ZAR2.DAT as text files\n"
    "      into TEXTDIR (created when missing): roster.txt, monsters.txt, items.txt,\n"
    "      spells.txt, chest-traps.txt, encounters.txt, maze/floor-00.txt ..\n"
    "      maze/floor-11.txt, and ZAR1.tail / ZAR2.tail for bytes stored after the\n"
    "      last table. A damaged data file is dumped as far as it could be read,\n"
    "      with a warning and exit status 1.\n"
    "  build TEXTDIR GAMEDIR\n"
    "      Reads those text files and writes GAMEDIR/ZAR1.DAT and GAMEDIR/ZAR2.DAT\n"
    "      (GAMEDIR is created when missing). On any error nothing is written; each\n"
    "      error is shown as file:line: message. Building a dump gives the same\n"
    "      bytes as the files that were dumped.\n"
    "  json [-c|--compact] GAMEDIR\n"
    "      Prints every table of the two data files as one JSON document.\n"
    "  check TEXTDIR\n"
    "      Checks a world text folder and reports every problem as file:line: message:\n"
    "      syntax, field ranges, references between the tables, the spell book, the\n"
    "      chest traps, the encounters, walls marked on both cells, stairs and\n"
    "      teleporter landings, the texts of the maze script (strings.txt) and that\n"
    "      every scripted square can be reached from the entrance. Exit status 1 on\n"
    "      any problem; otherwise a one-line summary.\n"
    "  map TEXTDIR FLOOR [OUT.svg]\n"
    "      Draws floor FLOOR (1..11) of a world text folder as an SVG picture, with\n"
    "      every scripted square marked and a legend; to OUT.svg, else to the\n"
    "      standard output.\n"
    "\n"
    "The text format is described in docs/world-text-format.md, check and map in\n"
    "docs/world-tools.md.\n"
    "Exit status: 0 done, 1 error (or a damaged data file), 2 usage error.\n";

int Usage(const std::string& problem) {
    std::cerr << "zar-data: " << problem << "\n" << kUsage;
    return kExitUsage;
}

// Reads one data file of `gameDir`; nullopt (with a message) when it cannot.
std::optional<std::string> ReadDataFile(const fs::path& path) {
    std::string error;
    std::optional<std::string> bytes = zar::ReadWholeFile(path, zar::kDataFileLimit, &error);
    if (!bytes) {
        if (error.empty()) {
            std::cerr << "zar-data: " << path.string() << ": no such file\n";
        } else {
            std::cerr << "zar-data: cannot read " << path.string() << ": " << error << "\n";
        }
    }
    return bytes;
}

bool CheckFolder(const fs::path& dir) {
    std::error_code ec;
    fs::file_status status = fs::status(dir, ec);
    if (!fs::exists(status)) {
        std::cerr << "zar-data: " << dir.string() << ": no such folder\n";
        return false;
    }
    if (!fs::is_directory(status)) {
        std::cerr << "zar-data: " << dir.string() << " is not a folder\n";
        return false;
    }
    return true;
}

// Decodes both data files of `gameDir`. Returns false when one is missing or
// unreadable; sets `damaged` (after a warning naming where the data ends) when
// one ends inside a table. `what` says what the output holds in that case.
bool LoadData(const fs::path& gameDir, zar::GameState& state, zar::worldtext::DataTails& tails,
              bool& damaged, const char* what) {
    if (!CheckFolder(gameDir)) return false;
    fs::path playerPath = gameDir / zar::kPlayerFileName;
    fs::path worldPath = gameDir / zar::kWorldFileName;
    std::optional<std::string> player = ReadDataFile(playerPath);
    std::optional<std::string> world = ReadDataFile(worldPath);
    if (!player || !world) return false;
    damaged = false;
    auto check = [&](const fs::path& path, const std::string& bytes,
                     const zar::DecodeResult& result, std::string& tail) {
        if (result.complete) {
            tail = bytes.substr(result.bytesUsed);
            return;
        }
        damaged = true;
        std::cerr << "zar-data: warning: " << path.string();
        if (bytes.empty()) {
            std::cerr << " is empty";
        } else {
            std::cerr << " is damaged: its " << bytes.size() << " bytes end inside "
                      << result.stoppedIn;
        }
        std::cerr << "; " << what << " holds what could be read (the rest is zero), and "
                  << "building it does not give the same bytes\n";
    };
    check(playerPath, *player, zar::DecodeZar1(*player, state), tails.player);
    check(worldPath, *world, zar::DecodeZar2(*world, state), tails.world);
    return true;
}

int Dump(const fs::path& gameDir, const fs::path& textDir) {
    auto state = std::make_unique<zar::GameState>();
    zar::worldtext::DataTails tails;
    bool damaged = false;
    if (!LoadData(gameDir, *state, tails, damaged, "the text")) return kExitError;
    std::error_code ec;
    if (fs::exists(textDir, ec) && !fs::is_directory(textDir, ec)) {
        std::cerr << "zar-data: " << textDir.string() << " is not a folder\n";
        return kExitError;
    }
    std::string error;
    if (!zar::worldtext::WriteWorldText(textDir, *state, tails, error)) {
        std::cerr << "zar-data: " << error << "\n";
        return kExitError;
    }
    return damaged ? kExitError : 0;
}

int Build(const fs::path& textDir, const fs::path& gameDir) {
    if (!CheckFolder(textDir)) return kExitError;
    auto state = std::make_unique<zar::GameState>();
    zar::worldtext::DataTails tails;
    zar::worldtext::Diagnostics diag;
    if (!zar::worldtext::ReadWorldText(textDir, *state, tails, diag)) {
        const auto& messages = diag.messages();
        for (size_t i = 0; i < messages.size() && i < kMaxErrorsShown; ++i) {
            std::cerr << messages[i] << "\n";
        }
        if (messages.size() > kMaxErrorsShown) {
            std::cerr << "... and " << messages.size() - kMaxErrorsShown << " more errors\n";
        }
        std::cerr << "zar-data: " << messages.size()
                  << (messages.size() == 1 ? " error" : " errors") << "; nothing written\n";
        return kExitError;
    }
    std::error_code ec;
    fs::create_directories(gameDir, ec);
    if (ec || !fs::is_directory(gameDir, ec)) {
        std::cerr << "zar-data: cannot create the folder " << gameDir.string() << "\n";
        return kExitError;
    }
    std::string player = zar::EncodeZar1(*state) + tails.player;
    std::string world = zar::EncodeZar2(*state) + tails.world;
    std::string error;
    for (const auto& [name, bytes] : {std::pair{zar::kPlayerFileName, &player},
                                      std::pair{zar::kWorldFileName, &world}}) {
        fs::path path = gameDir / name;
        if (!zar::WriteFileAtomically(path, *bytes, zar::KeepBackup::No, &error)) {
            std::cerr << "zar-data: cannot write " << path.string() << ": " << error << "\n";
            return kExitError;
        }
    }
    return 0;
}

int Json(const fs::path& gameDir, bool compact) {
    auto state = std::make_unique<zar::GameState>();
    zar::worldtext::DataTails tails;
    bool damaged = false;
    if (!LoadData(gameDir, *state, tails, damaged, "the JSON")) return kExitError;
    std::cout << zar::worldtext::WorldToJson(*state).dump(
                     compact ? -1 : 2, ' ', false, nlohmann::ordered_json::error_handler_t::replace)
              << "\n";
    std::cout.flush();
    if (!std::cout) {
        std::cerr << "zar-data: cannot write the JSON to the standard output\n";
        return kExitError;
    }
    return damaged ? kExitError : 0;
}

// map TEXTDIR FLOOR [OUT.svg]: the floor's picture to OUT.svg or the standard output.
int MapCommand(const std::vector<std::string_view>& args) {
    fs::path dir(args[1]);
    std::string floorText(args[2]);
    int64_t floor = 0;
    std::string why;
    if (!zar::worldtext::ParseNumber(floorText, 1, 11, floor, why)) {
        return Usage("map: FLOOR " + floorText + ": " + why);
    }
    if (!CheckFolder(dir)) return kExitError;
    zar::worldtext::LoadedWorld world;
    zar::worldtext::Diagnostics syntax;
    zar::worldtext::LoadWorld(dir, world, syntax);
    if (!world.floorOk[floor]) {
        const std::string& file = world.floorFile[floor];
        for (const std::string& m : syntax.messages()) {
            if (m.compare(0, file.size(), file) == 0) std::cerr << m << "\n";
        }
        std::cerr << "zar-data: " << file << " cannot be read; no map drawn\n";
        return kExitError;
    }
    std::string svg = zar::worldtext::FloorSvg(world, static_cast<int>(floor));
    if (args.size() == 4) {
        fs::path out(args[3]);
        std::string error;
        if (!zar::WriteFileAtomically(out, svg, zar::KeepBackup::No, &error)) {
            std::cerr << "zar-data: cannot write " << out.string() << ": " << error << "\n";
            return kExitError;
        }
        return 0;
    }
    std::cout << svg;
    std::cout.flush();
    if (!std::cout) {
        std::cerr << "zar-data: cannot write the map to the standard output\n";
        return kExitError;
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string_view> args(argv + 1, argv + argc);
    if (args.empty()) return Usage("no command given");
    std::string_view verb = args[0];
    if (verb == "--help" || verb == "-h" || verb == "help") {
        std::cout << kHelp << "\n" << kUsage;
        return 0;
    }
    if (verb == "dump" || verb == "build") {
        if (args.size() != 3) return Usage(std::string(verb) + " takes two folders");
        if (verb == "dump") return Dump(fs::path(args[1]), fs::path(args[2]));
        return Build(fs::path(args[1]), fs::path(args[2]));
    }
    if (verb == "json") {
        bool compact = false;
        std::vector<std::string_view> folders;
        for (size_t i = 1; i < args.size(); ++i) {
            if (args[i] == "-c" || args[i] == "--compact") {
                compact = true;
            } else if (args[i].size() > 1 && args[i][0] == '-') {
                return Usage("unknown option " + std::string(args[i]));
            } else {
                folders.push_back(args[i]);
            }
        }
        if (folders.size() != 1) return Usage("json takes one folder");
        return Json(fs::path(folders[0]), compact);
    }
    if (verb == "check") {
        if (args.size() != 2) return Usage("check takes one folder");
        if (!CheckFolder(fs::path(args[1]))) return kExitError;
        return zar::worldtext::CheckWorldFolder(fs::path(args[1]), std::cout);
    }
    if (verb == "map") {
        if (args.size() != 3 && args.size() != 4) {
            return Usage("map takes a folder, a floor and optionally an output file");
        }
        return MapCommand(args);
    }
    return Usage("unknown command " + std::string(verb));
}

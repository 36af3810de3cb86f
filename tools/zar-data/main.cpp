// zar-data: the world toolkit. Turns the two data files of a game folder into
// text files a person can read and edit (dump), builds the data files from
// them again (build), and prints the tables as JSON (json).
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "check.h"
#include "check_world.h"
#include "core/data_files.h"
#include "core/file_io.h"
#include "map.h"
#include "sim.h"
#include "world_files.h"
#include "world_json.h"

namespace fs = std::filesystem;

namespace {

// Exit statuses as listed at the end of kHelp: 1 for a failed command or a damaged data file, 2
// for a bad command line.
constexpr int kExitError = 1;
constexpr int kExitUsage = 2;
// Caps how many syntax messages build and sim print; build still reports the full count.
constexpr size_t kMaxErrorsShown = 50;

const char* const kUsage =
    "usage: zar-data dump GAMEDIR TEXTDIR\n"
    "       zar-data build TEXTDIR GAMEDIR\n"
    "       zar-data json [-c|--compact] GAMEDIR\n"
    "       zar-data check TEXTDIR\n"
    "       zar-data map TEXTDIR FLOOR [OUT.svg]\n"
    "       zar-data sim [OPTIONS] DIR\n"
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
    "  sim [OPTIONS] DIR\n"
    "      Plays many seeded fights by the game's own rules, headless, with a party\n"
    "      made by the training grounds' and the inn's rules, against each floor's\n"
    "      random encounters and every fixed fight of DIR (a world text folder or a\n"
    "      game folder), and prints per floor and fight: win, flee, wipe and stall\n"
    "      rates, mean rounds, experience and gold per member, chests and their\n"
    "      levels, deaths per fight. Options:\n"
    "        --party FILE      the party template (docs/world-tools.md)\n"
    "        --members TEXT    the template written out, members separated by ';'\n"
    "                          (default: fighter;fighter;fighter;thief;cleric;wizard)\n"
    "        --levels A[-B]    every member at level A, or at each level A..B\n"
    "        --floors LIST     the floors to fight on, e.g. 1-3,5 (default 1-11)\n"
    "        --no-fixed        leave the fixed fights out\n"
    "        --fights N        fights per floor and level (default 200)\n"
    "        --seed N          the seed (default 1); the same seed gives the same table\n"
    "        --csv | --json    CSV or JSON instead of the table\n"
    "        --plot OUT.svg    also draws the win rate by party level per floor\n"
    "        --quiet           no progress line\n"
    "\n"
    "The text format is described in docs/world-text-format.md, check and map in\n"
    "docs/world-tools.md.\n"
    "Exit status: 0 done, 1 error (or a damaged data file), 2 usage error.\n";

// Prints the problem and the usage text to the standard error and returns the usage exit status,
// so callers can write `return Usage(...)`.
int Usage(const std::string& problem) {
    std::cerr << "zar-data: " << problem << "\n" << kUsage;
    return kExitUsage;
}

// Reads one data file of `gameDir`; nullopt (with a message) when it cannot.
std::optional<std::string> ReadDataFile(const fs::path& path) {
    std::string error;
    std::optional<std::string> bytes = zar::ReadWholeFile(path, zar::kDataFileLimit, &error);
    if (!bytes) {
        // With no bytes and no error text, the file is taken to be missing; any other failure is
        // shown with its reason.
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
    // The error_code overload does not throw; a path that cannot be examined gets a status that
    // does not exist, so it is reported as "no such folder".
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
    // Both files are read before either is decoded, so a missing second file stops the command
    // before any warning about the first.
    if (!CheckFolder(gameDir)) return false;
    fs::path playerPath = gameDir / zar::kPlayerFileName;
    fs::path worldPath = gameDir / zar::kWorldFileName;
    std::optional<std::string> player = ReadDataFile(playerPath);
    std::optional<std::string> world = ReadDataFile(worldPath);
    if (!player || !world) return false;
    // Reset only once both reads have succeeded; a false return leaves `damaged` as the caller set
    // it.
    damaged = false;
    auto check = [&](const fs::path& path, const std::string& bytes,
                     const zar::DecodeResult& result, std::string& tail) {
        if (result.complete) {
            // Bytes after the last table are kept as the tail, so Build can append them and give
            // back the same file.
            tail = bytes.substr(result.bytesUsed);
            return;
        }
        // A damaged file leaves its tail empty, and `state` holds whatever the decoder filled
        // before it stopped.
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
    // Both files are decoded even when the first is damaged, so each one gets its own warning.
    check(worldPath, *world, zar::DecodeZar2(*world, state), tails.world);
    return true;
}

int Dump(const fs::path& gameDir, const fs::path& textDir) {
    auto state = std::make_unique<zar::GameState>();
    zar::worldtext::DataTails tails;
    bool damaged = false;
    if (!LoadData(gameDir, *state, tails, damaged, "the text")) return kExitError;
    std::error_code ec;
    // A path that exists but is not a folder is refused before anything is written; a missing
    // folder is left for WriteWorldText.
    if (fs::exists(textDir, ec) && !fs::is_directory(textDir, ec)) {
        std::cerr << "zar-data: " << textDir.string() << " is not a folder\n";
        return kExitError;
    }
    std::string error;
    if (!zar::worldtext::WriteWorldText(textDir, *state, tails, error)) {
        std::cerr << "zar-data: " << error << "\n";
        return kExitError;
    }
    // Even when the text was written in full, a damaged source makes the exit status 1.
    return damaged ? kExitError : 0;
}

int Build(const fs::path& textDir, const fs::path& gameDir) {
    if (!CheckFolder(textDir)) return kExitError;
    auto state = std::make_unique<zar::GameState>();
    zar::worldtext::DataTails tails;
    zar::worldtext::Diagnostics diag;
    if (!zar::worldtext::ReadWorldText(textDir, *state, tails, diag)) {
        const auto& messages = diag.messages();
        // Shows at most kMaxErrorsShown messages; with 73 errors that is 50 lines, then "... and
        // 23 more errors", then "73 errors; nothing written".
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
    // This succeeds with no error when the folder already exists; the is_directory test then
    // rejects a path that is a file.
    fs::create_directories(gameDir, ec);
    if (ec || !fs::is_directory(gameDir, ec)) {
        std::cerr << "zar-data: cannot create the folder " << gameDir.string() << "\n";
        return kExitError;
    }
    // The stored tails are appended after the encoded tables, which is how building a dump gives
    // back the dumped bytes.
    std::string player = zar::EncodeZar1(*state) + tails.player;
    std::string world = zar::EncodeZar2(*state) + tails.world;
    std::string error;
    // The two files are written one after the other, and the command stops at the first write that
    // fails.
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
    // An indent of -1 gives one line and 2 pretty-prints. ensure_ascii is false, so text stays as
    // UTF-8, and the replace handler puts U+FFFD in place of invalid UTF-8 instead of throwing.
    std::cout << zar::worldtext::WorldToJson(*state).dump(
                     compact ? -1 : 2, ' ', false, nlohmann::ordered_json::error_handler_t::replace)
              << "\n";
    // Flushing before the stream test catches a write failure, such as a closed pipe, and turns it
    // into exit status 1.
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
    // The floor is checked before the folder, so a bad number is a usage error (2) even when the
    // folder is missing.
    if (!zar::worldtext::ParseNumber(floorText, 1, 11, floor, why)) {
        return Usage("map: FLOOR " + floorText + ": " + why);
    }
    if (!CheckFolder(dir)) return kExitError;
    zar::worldtext::LoadedWorld world;
    zar::worldtext::Diagnostics syntax;
    // The whole folder is loaded, but only the chosen floor's file has to read whole for a map to
    // be drawn.
    zar::worldtext::LoadWorld(dir, world, syntax);
    if (!world.floorOk[floor]) {
        const std::string& file = world.floorFile[floor];
        // Only the syntax messages that begin with this floor's file name are shown, since those
        // are what kept it from being read.
        for (const std::string& m : syntax.messages()) {
            if (m.compare(0, file.size(), file) == 0) std::cerr << m << "\n";
        }
        std::cerr << "zar-data: " << file << " cannot be read; no map drawn\n";
        return kExitError;
    }
    std::string svg = zar::worldtext::FloorSvg(world, static_cast<int>(floor));
    // With a fourth argument the picture goes to that file and nothing is printed; otherwise it
    // goes to the standard output.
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

// Reads `text` as a list of numbers and ranges ("1-3,5") within lo..hi.
bool ParseList(const std::string& text, int64_t lo, int64_t hi, std::vector<int>& out,
               std::string& why) {
    out.clear();
    std::stringstream parts(text);
    for (std::string part; std::getline(parts, part, ',');) {
        // The search for a dash starts at index 1, so a leading minus sign stays part of the first
        // number instead of splitting the part.
        const size_t dash = part.find('-', 1);
        int64_t a = 0, b = 0;
        // Without a dash, substr(0, npos) is the whole part, and b then stays equal to a, giving a
        // single value.
        if (!zar::worldtext::ParseNumber(part.substr(0, dash), lo, hi, a, why)) return false;
        b = a;
        if (dash != std::string::npos &&
            !zar::worldtext::ParseNumber(part.substr(dash + 1), lo, hi, b, why)) {
            return false;
        }
        if (b < a) {
            why = part + " runs backwards";
            return false;
        }
        // Each range is expanded in order and duplicates are kept: "1-3,5" gives 1 2 3 5, and
        // "2,2" gives 2 2.
        for (int64_t v = a; v <= b; ++v) out.push_back(static_cast<int>(v));
    }
    // An empty text gives no parts at all, so it ends here with "empty" rather than as an empty
    // list.
    if (out.empty()) {
        why = "empty";
        return false;
    }
    return true;
}

// Loads a game folder (ZAR1.DAT and ZAR2.DAT) or a world text folder.
bool LoadWorld(const fs::path& dir, zar::GameState& state) {
    if (!CheckFolder(dir)) return false;
    std::error_code ec;
    // If either data file is present the folder is treated as a game folder; only when both are
    // absent is it read as world text.
    if (fs::exists(dir / zar::kPlayerFileName, ec) || fs::exists(dir / zar::kWorldFileName, ec)) {
        zar::worldtext::DataTails tails;
        bool damaged = false;
        // A damaged data file is not fatal here: LoadData has printed its warning and the
        // simulation runs on what could be read.
        if (!LoadData(dir, state, tails, damaged, "the simulation")) return false;
        return true;
    }
    zar::worldtext::DataTails tails;
    zar::worldtext::Diagnostics diag;
    if (!zar::worldtext::ReadWorldText(dir, state, tails, diag)) {
        const auto& messages = diag.messages();
        // Unlike Build, only the first kMaxErrorsShown messages are printed, with no count of the
        // rest.
        for (size_t i = 0; i < messages.size() && i < kMaxErrorsShown; ++i) {
            std::cerr << messages[i] << "\n";
        }
        std::cerr << "zar-data: " << dir.string()
                  << " is neither a game folder nor a world text folder that reads whole\n";
        return false;
    }
    return true;
}

int SimCommand(const std::vector<std::string_view>& args) {
    zar::sim::Options options;
    std::string partyFile, members, plot;
    std::vector<int> floors;
    // Defaults to every floor, 1..11; a --floors value replaces the whole list.
    for (int f = 1; f <= 11; ++f) floors.push_back(f);
    bool fixedFights = true, csv = false, json = false, quiet = false;
    std::vector<std::string_view> folders;
    for (size_t i = 1; i < args.size(); ++i) {
        const std::string a(args[i]);
        // Takes the next argument as this option's value and advances i past it, so the value is
        // never read as a folder; fails at the end of the list.
        auto value = [&](std::string& out) {
            if (i + 1 >= args.size()) return false;
            out = std::string(args[++i]);
            return true;
        };
        std::string v, why;
        int64_t n = 0;
        // Options that need a value are checked here first, so a missing value gives one message
        // whatever the option.
        if (a == "--party" || a == "--members" || a == "--plot" || a == "--levels" ||
            a == "--floors" || a == "--fights" || a == "--seed") {
            if (!value(v)) return Usage("sim: " + a + " needs a value");
        }
        if (a == "--party") {
            partyFile = v;
        } else if (a == "--members") {
            members = v;
        } else if (a == "--plot") {
            plot = v;
        } else if (a == "--levels") {
            std::vector<int> levels;
            // Levels are limited to 1..500; a list such as 1-3 gives one row per battle for each
            // of those levels.
            if (!ParseList(v, 1, 500, levels, why)) return Usage("sim: --levels " + v + ": " + why);
            options.levels.assign(levels.begin(), levels.end());
        } else if (a == "--floors") {
            if (!ParseList(v, 1, 11, floors, why)) return Usage("sim: --floors " + v + ": " + why);
        } else if (a == "--fights") {
            if (!zar::worldtext::ParseNumber(v, 1, 10000000, n, why))
                return Usage("sim: --fights " + v + ": " + why);
            options.fights = static_cast<int>(n);
        } else if (a == "--seed") {
            if (!zar::worldtext::ParseNumber(v, 0, INT64_MAX, n, why))
                return Usage("sim: --seed " + v + ": " + why);
            // The seed is read as a non-negative int64 and then widened, so seeds above INT64_MAX
            // cannot be given.
            options.seed = static_cast<uint64_t>(n);
        } else if (a == "--no-fixed") {
            fixedFights = false;
        } else if (a == "--csv") {
            csv = true;
        } else if (a == "--json") {
            json = true;
        } else if (a == "--quiet") {
            quiet = true;
        } else if (a.size() > 1 && a[0] == '-') {
            return Usage("sim: unknown option " + a);
        } else {
            folders.push_back(args[i]);
        }
    }
    // Exactly one folder must be given; options may come before or after it.
    if (folders.size() != 1) return Usage("sim takes one folder");
    if (csv && json) return Usage("sim: --csv and --json cannot both be given");
    if (!partyFile.empty() && !members.empty())
        return Usage("sim: --party and --members cannot both be given");

    auto state = std::make_unique<zar::GameState>();
    if (!LoadWorld(fs::path(folders[0]), *state)) return kExitError;

    // The default party is used unless --members or --party supplies a text, and the text from
    // --party replaces an empty --members.
    std::vector<zar::sim::MemberTemplate> party = zar::sim::DefaultParty();
    std::string text = members;
    if (!partyFile.empty()) {
        std::string error;
        std::optional<std::string> bytes =
            zar::ReadWholeFile(fs::path(partyFile), 1 << 20, &error);
        if (!bytes) {
            std::cerr << "zar-data: cannot read the party " << partyFile << ": "
                      << (error.empty() ? "no such file" : error) << "\n";
            return kExitError;
        }
        text = *bytes;
    }
    if (!text.empty()) {
        std::string error;
        if (!zar::sim::ParseParty(text, *state, party, error)) {
            std::cerr << "zar-data: sim: the party "
                      << (partyFile.empty() ? std::string("of --members") : partyFile) << ": "
                      << error << "\n";
            // A party that cannot be parsed counts as a usage error, exit status 2, not a run
            // failure.
            return kExitUsage;
        }
    }
    const std::vector<zar::sim::Battle> battles =
        zar::sim::BattlesOf(*state, floors, fixedFights);
    // With no battles nothing runs, and this check also keeps `total` nonzero for the percentage
    // shown below.
    if (battles.empty()) {
        std::cerr << "zar-data: sim: " << folders[0]
                  << " has no encounter rows on those floors and no fixed fights\n";
        return kExitError;
    }
    std::vector<int32_t> levels = options.levels;
    // With no --levels, one entry of 0 runs each battle once; its rows are then labelled with the
    // first member's level on the line below.
    if (levels.empty()) levels.push_back(0);

    using Clock = std::chrono::steady_clock;
    const auto start = Clock::now();
    auto lastShown = start;
    // Counts every fight that will run; for example 12 battles × 3 levels × 200 fights gives 7200,
    // the denominator of the progress percentage.
    const int64_t total = static_cast<int64_t>(battles.size()) * levels.size() * options.fights;
    int64_t done = 0;
    bool shown = false;
    const bool terminal = isatty(STDERR_FILENO) != 0;
    std::vector<zar::sim::Tally> rows;
    for (const zar::sim::Battle& battle : battles) {
        for (int32_t level : levels) {
            auto progress = [&] {
                ++done;
                // Only every 256th fight looks at the clock, which keeps the timing cost out of
                // the inner loop.
                if (quiet || (done & 255) != 0) return;
                const auto now = Clock::now();
                // Nothing is shown in the first second. After that, a terminal is updated at most
                // every 200 ms, rewriting one line with \r, and other output gets one line at most
                // every 5 s.
                if (now - start < std::chrono::seconds(1) ||
                    now - lastShown < std::chrono::milliseconds(terminal ? 200 : 5000))
                    return;
                lastShown = now;
                shown = true;
                std::fprintf(stderr, "%ssim: %lld of %lld fights (%d%%)%s",
                             terminal ? "\r" : "", static_cast<long long>(done),
                             static_cast<long long>(total), static_cast<int>(100 * done / total),
                             terminal ? "" : "\n");
            };
            zar::sim::Tally t = zar::sim::Simulate(*state, party, battle, level, options, progress);
            // Level 0 stands for the template's own levels, so the row reports the first member's
            // level instead.
            if (level == 0) t.level = party.front().level;
            rows.push_back(t);
        }
    }
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    // Ends the line that \r kept rewriting, so the summary starts on a fresh line.
    if (shown && terminal) std::fprintf(stderr, "\n");
    if (!quiet) {
        std::fprintf(stderr, "sim: %lld fights in %.2f s (%.0f fights a second)\n",
                     static_cast<long long>(done), seconds, seconds > 0 ? done / seconds : 0.0);
    }
    // --csv and --json were checked above never to be given together; the plain table is the
    // default.
    if (csv) {
        std::cout << zar::sim::TallyCsv(rows);
    } else if (json) {
        std::cout << zar::sim::TallyJson(rows, party, options);
    } else {
        std::cout << zar::sim::TallyTable(rows);
    }
    std::cout.flush();
    if (!std::cout) {
        std::cerr << "zar-data: cannot write the table to the standard output\n";
        return kExitError;
    }
    // The plot is written only after the table has been printed, so a failed plot still leaves the
    // table on the standard output but makes the exit status 1.
    if (!plot.empty()) {
        std::string error;
        if (!zar::WriteFileAtomically(fs::path(plot), zar::sim::WinRateSvg(rows),
                                      zar::KeepBackup::No, &error)) {
            std::cerr << "zar-data: cannot write " << plot << ": " << error << "\n";
            return kExitError;
        }
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    // Holds the arguments without the program name; args[0] is the command.
    std::vector<std::string_view> args(argv + 1, argv + argc);
    if (args.empty()) return Usage("no command given");
    std::string_view verb = args[0];
    // Help goes to the standard output with exit status 0, while usage errors go to the standard
    // error.
    if (verb == "--help" || verb == "-h" || verb == "help") {
        std::cout << kHelp << "\n" << kUsage;
        return 0;
    }
    if (verb == "dump" || verb == "build") {
        // Both commands take exactly two folders, in the order shown by kUsage.
        if (args.size() != 3) return Usage(std::string(verb) + " takes two folders");
        if (verb == "dump") return Dump(fs::path(args[1]), fs::path(args[2]));
        return Build(fs::path(args[1]), fs::path(args[2]));
    }
    if (verb == "json") {
        bool compact = false;
        std::vector<std::string_view> folders;
        // The compact flag may come before or after the folder; any other argument that starts
        // with '-' is refused.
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
        // CheckWorldFolder's return value is used as the exit status, and its report goes to the
        // standard output.
        return zar::worldtext::CheckWorldFolder(fs::path(args[1]), std::cout);
    }
    if (verb == "map") {
        if (args.size() != 3 && args.size() != 4) {
            return Usage("map takes a folder, a floor and optionally an output file");
        }
        return MapCommand(args);
    }
    // sim parses its own options and folder, so the whole argument list is passed on unchecked.
    if (verb == "sim") return SimCommand(args);
    return Usage("unknown command " + std::string(verb));
}

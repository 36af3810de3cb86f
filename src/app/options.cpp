#include "app/options.h"

#include <charconv>
#include <cstring>

namespace zar {

std::optional<Options> ParseOptions(int argc, char** argv, std::string& error) {
    Options o;
    o.anyArgument = argc > 1;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        auto value = [&](const char* what) -> const char* {
            if (i + 1 >= argc) {
                error = arg + " needs " + what;
                return nullptr;
            }
            return argv[++i];
        };
        if (arg == "--game-dir") {
            const char* v = value("a folder");
            if (!v) return std::nullopt;
            o.gameDir = v;
        } else if (arg == "--new-game") {
            o.newGame = true;
        } else if (arg == "--seed") {
            const char* v = value("a number");
            if (!v) return std::nullopt;
            uint64_t seed = 0;
            auto [p, ec] = std::from_chars(v, v + std::strlen(v), seed);
            if (ec != std::errc() || *p != '\0') {
                error = std::string("--seed needs a number, not '") + v + "'";
                return std::nullopt;
            }
            o.seed = seed;
        } else if (arg == "--headless") {
            o.headless = true;
        } else if (arg == "--script") {
            const char* v = value("a file");
            if (!v) return std::nullopt;
            o.script = v;
        } else if (arg == "--transcript") {
            const char* v = value("a file");
            if (!v) return std::nullopt;
            o.transcript = v;
        } else if (arg == "--record") {
            const char* v = value("a file");
            if (!v) return std::nullopt;
            o.record = v;
        } else if (arg == "--help" || arg == "-h") {
            o.help = true;
        } else if (arg == "--version") {
            o.version = true;
        } else {
            error = "unknown option '" + arg + "'";
            return std::nullopt;
        }
    }
    if (o.headless && o.script.empty()) {
        error = "--headless needs --script FILE";
        return std::nullopt;
    }
    if (o.headless && !o.record.empty()) {
        error = "--record is for a game played in a window";
        return std::nullopt;
    }
    return o;
}

std::string UsageText() {
    return "usage: zar [options]\n"
           "  --game-dir DIR         play in DIR (ZAR1.DAT, ZAR2.DAT, Zar.ini)\n"
           "                         default: the per-user game folder\n"
           "  --new-game             start the game folder afresh, keeping the old\n"
           "                         files in a folder beside them\n"
           "  --seed N               seed of the random generator\n"
           "  --headless --script FILE\n"
           "                         play a script of input events without a display\n"
           "  --script FILE          (without --headless) play the script in the window,\n"
           "                         150 ms between events (ZAR_SCRIPT_DELAY_MS), then\n"
           "                         go on playing; ZAR_SCRIPT_EXIT=1 ends the run after\n"
           "                         the script as a headless run ends\n"
           "  --transcript FILE      list every message, question and input box shown\n"
           "                         (JSON Lines)\n"
           "  --record FILE          write every input event of this game, with the\n"
           "                         seed, as a script that replays it headless\n"
           "  --help, --version\n"
           "The script format is described in docs/scripts.md.\n";
}

}  // namespace zar

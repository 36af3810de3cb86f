/*
 * Turns zar's command line into Options and reads a --script file into memory. ParseOptions walks
 * argv once, taking each option's value from the argument after it, then refuses combinations that
 * cannot run together. ParseScale checks both --scale and the scale kept in the settings store, so
 * both follow one rule. ReadScriptFile opens the file without blocking, checks its type and size
 * with fstat, then reads it in 64 KiB chunks, holding to kScriptFileLimit the whole way.
 */
#include "app/options.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstring>

namespace zar {

std::optional<Options> ParseOptions(int argc, char** argv, std::string& error) {
    Options o;
    // Any argument at all counts, even "--seed 1" alone; main then passes this on as
    // showTitleFirst being false.
    o.anyArgument = argc > 1;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        // Consumes the value by advancing i, so the loop's own ++i lands on the argument after it;
        // when no argument is left it sets error (for example "--seed needs a number") and yields
        // nullptr.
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
            // from_chars takes decimal digits only, with no sign or leading spaces; the '\0' test
            // refuses trailing text such as "12x", and a number beyond uint64_t fails with
            // result_out_of_range.
            auto [p, ec] = std::from_chars(v, v + std::strlen(v), seed);
            if (ec != std::errc() || *p != '\0') {
                error = std::string("--seed needs a number, not '") + v + "'";
                return std::nullopt;
            }
            o.seed = seed;
        } else if (arg == "--headless") {
            o.headless = true;
        } else if (arg == "--bot") {
            o.bot = true;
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
        } else if (arg == "--scale") {
            const char* v = value("a number");
            if (!v) return std::nullopt;
            // Stored even when nullopt, but the nullopt return below means no caller ever sees
            // that Options.
            o.scale = ParseScale(v);
            if (!o.scale) {
                error = std::string("--scale needs a number from 0.5 to 4, not '") + v + "'";
                return std::nullopt;
            }
        } else if (arg == "--help" || arg == "-h") {
            o.help = true;
        } else if (arg == "--version") {
            o.version = true;
        } else {
            error = "unknown option '" + arg + "'";
            return std::nullopt;
        }
    }
    // These checks run after the loop, so the order of options on the line does not matter; only
    // the first combination that fails is reported.
    if (o.headless && o.script.empty()) {
        error = "--headless needs --script FILE";
        return std::nullopt;
    }
    // Any --scale counts here, since o.scale is set only when it parsed.
    if (o.bot && (o.headless || !o.script.empty() || o.scale)) {
        error = "--bot plays by itself: it takes no --headless, --script or --scale";
        return std::nullopt;
    }
    if (o.bot && o.gameDir.empty()) {
        error = "--bot needs --game-dir DIR: it starts that folder afresh";
        return std::nullopt;
    }
    if (o.headless && !o.record.empty()) {
        error = "--record is for a game played in a window";
        return std::nullopt;
    }
    return o;
}

std::optional<double> ParseScale(const std::string& text) {
    double v = 0;
    const char* begin = text.data();
    const char* end = begin + text.size();
    // fixed format takes "1.5" or "2" but no exponent such as "1e0"; the comparisons are negated
    // so that a parsed NaN fails too, and infinity fails the upper bound.
    auto [p, ec] = std::from_chars(begin, end, v, std::chars_format::fixed);
    if (text.empty() || ec != std::errc() || p != end || !(v >= kSmallestScale) ||
        !(v <= kLargestScale)) {
        return std::nullopt;
    }
    return v;
}

namespace {

// Whether a file is the null device, which scripts may name as the empty script.
bool IsDevNull(const struct stat& st) {
    // Device numbers are compared with those of /dev/null itself, so a character device is taken
    // as the empty script only when it is that device; if /dev/null cannot be examined the file is
    // refused below as a device.
    struct stat null {};
    return S_ISCHR(st.st_mode) && ::stat("/dev/null", &null) == 0 && S_ISCHR(null.st_mode) &&
           st.st_rdev == null.st_rdev;
}

std::string TooLarge(const std::string& path) {
    // Shifting by 20 turns bytes into MiB: 256 << 20 is shown as 256.
    return "the script " + path + " is larger than " + std::to_string(kScriptFileLimit >> 20) +
           " MiB: no script is that long";
}

}  // namespace

std::optional<std::string> ReadScriptFile(const std::string& path, std::string& error) {
    // O_NONBLOCK: opening a pipe nobody writes to must not hang the start (it
    // is refused below, as a pipe).
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        error = "cannot read the script " + path + ": " + std::strerror(errno);
        return std::nullopt;
    }
    struct stat st {};
    std::optional<std::string> bytes;
    // The order matters: /dev/null is a character device, so it has to be picked out before the
    // regular-file test refuses every device.
    if (::fstat(fd, &st) != 0) {
        error = "cannot read the script " + path + ": " + std::strerror(errno);
    } else if (S_ISDIR(st.st_mode)) {
        error = "the script " + path + " is a folder, not a file";
    } else if (IsDevNull(st)) {
        bytes.emplace();  // the empty script
    } else if (!S_ISREG(st.st_mode)) {
        error = "the script " + path + " is not a regular file (a pipe or a device)";
    } else if (st.st_size > kScriptFileLimit) {
        error = TooLarge(path);
    } else {
        bytes.emplace();
        char buf[65536];
        for (;;) {
            const ssize_t n = ::read(fd, buf, sizeof buf);
            // The limit is checked before each append: with 255.99 MiB already read, a 64 KiB
            // chunk that would pass 256 MiB drops everything read so far.
            if (n > 0 && static_cast<long long>(bytes->size()) + n > kScriptFileLimit) {
                error = TooLarge(path);  // it grew while being read
                bytes.reset();
                break;
            } else if (n > 0) {
                bytes->append(buf, static_cast<size_t>(n));
            } else if (n == 0) {
                break;
            } else if (errno != EINTR) {
                error = "cannot read the script " + path + ": " + std::strerror(errno);
                bytes.reset();
                break;
            }
        }
    }
    ::close(fd);
    // The descriptor is closed on every path after a successful open; bytes is nullopt exactly
    // when error was set.
    return bytes;
}

std::string UsageText() {
    // The exit numbers listed here are those of ExitStatus in options.h and must change with them.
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
           "  --bot --game-dir DIR   the player bot plays a new game in DIR (started\n"
           "                         afresh) headless until it wins the last fight\n"
           "                         (exit 0), its party is lost (4) or it gives up\n"
           "                         (5); with --seed N, --record FILE, --transcript\n"
           "                         FILE; ZAR_BOT_LOG=1 shows its log on stderr\n"
           "  --scale F              show the windows F times their size (0.5 to 4;\n"
           "                         1.5 or 2 suit a high-density screen); kept for\n"
           "                         later games\n"
           "  --help, --version\n"
           "Only one copy plays in a game folder at a time.\n"
           "Exit status: 0 the game ended, 1 a script could not go on or the game\n"
           "folder cannot be made, 2 a malformed command line or script, 3 another\n"
           "copy plays in the game folder; 4 and 5 end a bot's run.\n"
           "The script format is described in docs/scripts.md.\n";
}

}  // namespace zar

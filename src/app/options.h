// The command line of zar.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace zar {

struct Options {
    std::string gameDir;  // empty: the default game folder
    bool newGame = false;
    std::optional<uint64_t> seed;
    bool headless = false;
    bool bot = false;        // the player bot plays a new game headless
    std::string script;      // needed with headless; in a window, played there
    std::string transcript;  // optional: write every message, question and input box here
    std::string record;      // windowed: write the input events here
    std::optional<double> scale;  // windowed: the windows' scale, kept for later games
    bool help = false;
    bool version = false;
    bool anyArgument = false;  // the command line was not empty
};

// How a run of zar ends.
enum ExitStatus : int {
    kExitPlayed = 0,       // the game ended
    kExitStopped = 1,      // a script could not go on, or the game folder cannot be made
    kExitBadInput = 2,     // a malformed command line or script, or a script that is no file
    kExitFolderInUse = 3,  // another copy plays in the game folder: nothing was touched
    kExitBotLost = 4,      // the bot's party is lost for good
    kExitBotGaveUp = 5,    // the bot could not go on
};

// Parses argv; on a malformed command line returns nullopt and says why.
std::optional<Options> ParseOptions(int argc, char** argv, std::string& error);

// The largest script read: a recording of a whole day's play is some
// megabytes, the bot's longest whole game about 180; beyond this it is no
// script.
inline constexpr long long kScriptFileLimit = 256LL << 20;

// The bytes of the script file `path`. nullopt (and why) when it is not a
// regular file (a folder, a pipe, a device: /dev/null alone is taken, as the
// empty script), is larger than kScriptFileLimit or cannot be read.
std::optional<std::string> ReadScriptFile(const std::string& path, std::string& error);

// The scale of the game's windows on the screen (text, lines and controls
// together): 1 shows them at their designed size; a high-density screen
// wants 1.5 or 2. Kept in the settings store under kScaleOwner, section
// kScaleSection, key kScaleKey.
inline constexpr double kSmallestScale = 0.5;
inline constexpr double kLargestScale = 4.0;
inline constexpr const char* kScaleOwner = "zar";
inline constexpr const char* kScaleSection = "Window";
inline constexpr const char* kScaleKey = "Scale";

// A scale written as a decimal number within [kSmallestScale, kLargestScale];
// nullopt for anything else.
std::optional<double> ParseScale(const std::string& text);

// The --help text.
std::string UsageText();

}  // namespace zar

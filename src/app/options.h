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
    std::string script;      // needed with headless; in a window, played there
    std::string transcript;  // optional: write every message, question and input box here
    std::string record;      // windowed: write the input events here
    bool help = false;
    bool version = false;
    bool anyArgument = false;  // the command line was not empty
};

// Parses argv; on a malformed command line returns nullopt and says why.
std::optional<Options> ParseOptions(int argc, char** argv, std::string& error);

// The --help text.
std::string UsageText();

}  // namespace zar

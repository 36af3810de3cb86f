// How a fuzz input holds one world text file: the first byte says which file
// it is (kind = byte % 9, and for a maze floor the floor = byte / 9 % 12), the
// rest is the file's text.
#pragma once

#include <cstdio>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace zar::fuzz {

enum class TextKind {
    Items,
    Monsters,
    Spells,
    ChestTraps,
    Roster,
    Encounters,
    Floor,
    Strings,
    Tail,
};
inline constexpr int kTextKinds = 9;
inline constexpr int kFloors = 12;

struct TextInput {
    TextKind kind = TextKind::Items;
    int floor = 0;  // for TextKind::Floor
    std::string_view text;
};

inline TextInput SplitTextInput(std::string_view input) {
    TextInput in;
    if (input.empty()) return in;
    auto selector = static_cast<unsigned char>(input[0]);
    in.kind = static_cast<TextKind>(selector % kTextKinds);
    in.floor = selector / kTextKinds % kFloors;
    in.text = input.substr(1);
    return in;
}

inline std::string JoinTextInput(TextKind kind, int floor, std::string_view text) {
    std::string out(1, static_cast<char>(static_cast<int>(kind) + kTextKinds * floor));
    out += text;
    return out;
}

// The kind of the file at `rel` (a path inside a world text folder, with '/'),
// or nullopt for a file the fuzzer does not read.
inline std::optional<std::pair<TextKind, int>> KindOfFile(std::string_view rel) {
    if (rel == "items.txt") return std::pair{TextKind::Items, 0};
    if (rel == "monsters.txt") return std::pair{TextKind::Monsters, 0};
    if (rel == "spells.txt") return std::pair{TextKind::Spells, 0};
    if (rel == "chest-traps.txt") return std::pair{TextKind::ChestTraps, 0};
    if (rel == "roster.txt") return std::pair{TextKind::Roster, 0};
    if (rel == "encounters.txt") return std::pair{TextKind::Encounters, 0};
    if (rel == "strings.txt") return std::pair{TextKind::Strings, 0};
    if (rel == "ZAR1.tail" || rel == "ZAR2.tail") return std::pair{TextKind::Tail, 0};
    int floor = -1;
    char end = 0;
    std::string path(rel);
    if (std::sscanf(path.c_str(), "maze/floor-%2d.tx%c", &floor, &end) == 2 && end == 't' &&
        path.size() == std::string_view("maze/floor-00.txt").size() && floor >= 0 &&
        floor < kFloors) {
        return std::pair{TextKind::Floor, floor};
    }
    return std::nullopt;
}

}  // namespace zar::fuzz

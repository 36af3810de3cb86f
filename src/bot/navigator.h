// The bot's map and its routes: what it has seen of the floors (the squares
// it stood on and the sides it can pass there) and the cheapest way to a
// goal over the floors joined by the maze script's stairs, teleporters and
// chutes, taking the squares it has not seen as open.
#pragma once

#include <array>
#include <compare>
#include <cstdint>
#include <vector>

#include "core/game_state.h"

namespace zar::bot {

// A place in the maze.
struct Place {
    int floor = 0;
    int x = 0;
    int y = 0;
    bool operator==(const Place&) const = default;
    auto operator<=>(const Place&) const = default;
};

// What the bot has seen of a square: whether it stood there, and the sides
// it can pass (bit 1 north, 2 east, 4 south, 8 west).
struct Seen {
    bool visited = false;
    uint8_t open = 0;
};

// One step of a route: the facing to step in, and where it leads (after the
// square's event; the stairs or the portal taken when `stairs`).
struct Move {
    int facing = 0;
    Place to;
    bool stairs = false;  // answer yes to the stairs' or the portal's question
};

// A goal: a place, the facing wanted there (-1 any).
struct Goal {
    Place at;
    int facing = -1;
};

// Whether the party carries the item.
bool Carries(const GameState& state, int item);

class Navigator {
public:
    // Notes the square the party stands on.
    void Look(const GameState& state);
    const Seen& At(const Place& p) const { return map_[p.floor][p.x][p.y]; }
    // The route from the party's place to the goal by what the bot knows;
    // empty when there is none (or the party stands there). Trap squares,
    // spinners, forced falls to another floor and fixed fights cost more;
    // the squares of the guardians a carried key would wake, random
    // teleporters and the last fight are closed unless they are the goal.
    std::vector<Move> Route(const GameState& state, const Goal& goal) const;
    // The same from another square than the party's.
    std::vector<Move> Route(const GameState& state, const Place& start, const Goal& goal) const;

private:
    std::array<std::array<std::array<Seen, 20>, 20>, 12> map_{};
};

}  // namespace zar::bot

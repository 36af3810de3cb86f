// The monkey: random play through the one input funnel, with the game's
// invariants checked whenever the game waits for input.
//
// A monkey run plays one game headless on a game folder of its own. Its input
// comes from a seeded generator that reads the active window (its menu
// letters, its shown controls and rows, whether a text box has the focus) and
// gives mostly what that screen takes -- Enter, Esc, arrows, the menu's
// letters, clicks on rows, typed text, Japanese and odd text included, waits --
// and now and then anything at all: any key with any modifier, a key-up
// without its key-down, a key press alone, a window moved, resized, minimised.
// Clicks on hidden or disabled controls, and on windows behind an open dialog,
// are given to the funnel directly and must be refused; they stay out of the
// script as comment lines.
//
// Whenever the game asks for its next event outside a dialog box (a dialog
// asks in the middle of a rule's work) the run checks the game as it stands
// (CheckInvariants); always, that the modal window on top takes input. When
// ZAR1.DAT changed on disk, and every 64 events, the file must read back whole
// and save back to its own bytes, and the game in memory, saved, must read
// back as it is; ZAR2.DAT is never written. Now and then, and at the end, the
// monkey closes every dialog as a player would (Esc, Enter, N, Y, buttons,
// lines, the close command): a modal window that stays on top for 200 such
// tries is a failure. A game the monkey ended starts again on the folder it
// left (a new session).
//
// Every event the run gave is kept as a script line, the seed first, so that a
// failing run prints a script that `zar --headless --new-game --script`
// replays (each session's part in turn, on the same folder).
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "core/game_state.h"

namespace zar::testing {

// Where a run starts.
enum class MonkeyStart {
    NewGame,  // a new game of the shipped world: the title and the town
    Bot,      // the player bot plays the new game first, until its party has
              // been in the maze a while (or a random number of events in town)
};

struct MonkeyRunSettings {
    uint64_t seed = 1;
    uint64_t events = 2000;  // the monkey's own events (the bot's prefix aside)
    MonkeyStart start = MonkeyStart::NewGame;
    std::filesystem::path world;   // the shipped world folder (ZAR1.DAT, ZAR2.DAT)
    std::filesystem::path folder;  // an empty folder for the game and its settings
};

struct MonkeyRunResult {
    uint64_t botEvents = 0;     // events the bot gave before the monkey
    uint64_t monkeyEvents = 0;  // events the monkey gave
    uint64_t refused = 0;       // refused probes (clicks the funnel had to refuse)
    uint64_t fileChecks = 0;    // times ZAR1.DAT was read back and compared
    bool reachedMaze = false;   // the monkey played with a party in the maze
    std::string failure;        // empty when every check held
    std::string script;         // every event given, the seed first
};

MonkeyRunResult RunMonkey(const MonkeyRunSettings& settings);

// What is wrong with the game as it stands at rest, or "" when nothing is:
// roster indices out of range, a party that does not match the roster (a free
// slot, someone twice, a member elsewhere, someone left out), fields outside
// what the records allow (negative gold, hit points over the most, an item
// past the catalogue...).
std::string CheckInvariants(const GameState& s);

// The first difference between the player's tables of two states (Roster
// 1..50, the monster and item catalogues), as "Roster[3].HP: 12 != 15", or ""
// when they are equal.
std::string DiffPlayerTables(const GameState& a, const GameState& b);

}  // namespace zar::testing

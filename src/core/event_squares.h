// The scripted squares of the maze: every special place of the eleven floors
// (stairs, teleporters, chutes, spinners, trap squares, signs and speeches,
// items found once, the merchant, the riddle, the healing light, the gate, the
// fixed fights) as one constant table, floor by floor in the order in which
// the maze tests them after every step and turn. The first row that matches
// the party's floor, square, facing and move acts; the others are skipped.
//
// The maze event routine plays these rows; the world toolkit reads the same
// rows to check a world (every landing open, every square reachable, every
// text present) and to draw its maps.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <span>
#include <string>
#include <vector>

namespace zar::maze {

// When a row fires.
enum class Trigger : uint8_t {
    Step,        // a step onto the square (turning on it does nothing)
    Facing,      // a step onto the square or a turn on it, while facing `facing`
    StepFacing,  // a step onto the square while facing `facing`
    Any,         // every step and every turn on the square
};

// What a row does.
enum class EventKind : uint8_t {
    Message,         // the texts only
    ReturnToCastle,  // "城へ戻りますか？"; yes leaves the maze
    Stairs,          // the stairs prompt; yes moves the party to `to`
    Teleport,        // moves the party to `to` at once (and turns it when to.facing >= 0)
    Chute,           // "シュート", then moves the party to `to`
    Spinner,         // turns the party to to.facing
    RandomSpinner,   // turns the party to Int(Rnd * outcomes): 4 any way, 3 north..south
    Trap,            // the trap square
    ItemFound,       // gives `item` once (see Condition::NobodyOwns)
    SearchItem,      // asks `question`: yes shows `after`; no shows `onNo` and gives `item`
                     // (`full` when nobody has a free place)
    FairyItem,       // a draw Int(Rnd * outcomes) on every call that reaches the row, before
                     // the condition is tested; on 1 (and the condition) the fairy gives `item`
    Merchant,        // sells `item` for ten million gold or more
    Riddle,          // the statue; the right answer turns it into `item`
    Healing,         // every member with no status gets full hit points
    Gate,            // with all seven keys: texts, then a teleport to `to`
    Fight,           // the texts, then the fixed fight `encounterKey` (`item` is spent)
    LastFight,       // the last fight: needs and spends all seven keys; once ルイ lies
                     // slain (core/ending), `lacking` gives way to the throne's quiet text
    RandomTeleport,  // to (Int(a * rangeX), Int(b * rangeY)) of to.floor
};

// Whether a row acts at all, or what it needs to go on.
enum class Condition : uint8_t {
    None,
    NobodyOwns,         // only while no character of the roster carries `item`
    SomebodyOwns,       // goes on only when a character of the roster carries `item`;
                        // otherwise `lacking`
    PartyCarries,       // goes on only when the party carries `item`; otherwise `lacking`
    PartyHasSevenKeys,  // goes on only when the party carries all seven keys; else `lacking`
};

// One message box, or a run of string-table entries, each in its own box.
struct EventText {
    int16_t first = 0;                   // string-table entry; 0 = `literal`
    int16_t last = 0;                    // last entry of the run (0 = `first` alone)
    const char* literal = nullptr;       // a text of its own (line breaks as "\n")
    int16_t titleEntry = 0;              // string-table entry used as the box title, 0 = none
    const char* titleLiteral = nullptr;  // a title of its own
};

using Texts = std::initializer_list<EventText>;

// The place a row sends the party to.
struct Destination {
    int8_t floor = 0;
    int8_t x = 0;
    int8_t y = 0;
    int8_t facing = -1;  // -1 = the facing is kept
};

// One scripted square, or a rectangle of squares with the same event.
struct EventSquare {
    int8_t floor = 0;
    int8_t x0 = 0;
    int8_t y0 = 0;
    int8_t x1 = -1;     // last x of the rectangle; -1 = x0
    int8_t y1 = -1;     // last y of the rectangle; -1 = y0
    int8_t stride = 1;  // distance between the squares of the rectangle
    Trigger trigger = Trigger::Step;
    int8_t facing = -1;  // the facing of Facing and StepFacing (0 N, 1 E, 2 S, 3 W)
    EventKind kind = EventKind::Message;
    Condition condition = Condition::None;
    bool conditionLate = false;  // the condition is tested after `before` and the question
                                 // (otherwise before anything is shown)
    int16_t item = 0;            // item found, sold, key spent, or the item of the condition
    Texts before = {};           // shown first, once the condition holds
    Texts question = {};         // a yes/no question; empty = none
    Texts onNo = {};             // shown when the question is answered no
    Texts after = {};            // shown on yes (or without a question) just before the action
    Texts lacking = {};          // shown when the condition does not hold
    Texts full = {};             // item rows: shown when nobody has a free place
    // The merchant's further texts, in this order: the lie (gold set to 0), too
    // little (two boxes), sold (two boxes), sold but full (two boxes), the payer
    // chooser's title, the offer prompt. The riddle's: the answer prompt, the
    // answer accepted. The last fight's: the epilogue before the party's names
    // and after them (told at the victory, core/ending), and the throne's text
    // once ルイ lies slain.
    Texts extra = {};
    std::initializer_list<const char*> answers = {};  // the riddle's accepted answers
    Destination to = {};       // stairs, teleports, chutes, the gate, a fixed spinner's facing
    bool up = false;           // stairs: going up ("上る階段がある") rather than down
    int8_t outcomes = 0;       // random spinner: 4 or 3; the fairy's draw: 3
    int8_t rangeX = 0;         // random teleport: x = Int(a * rangeX)
    int8_t rangeY = 0;         // random teleport: y = Int(b * rangeY)
    int16_t encounterKey = 0;  // fixed fight
    int8_t battleMusic = 0;    // fixed fight: the music scene of the battle
    const char* note = "";     // what the square is, for maps and reports

    int8_t lastX() const { return x1 < 0 ? x0 : x1; }
    int8_t lastY() const { return y1 < 0 ? y0 : y1; }
    // True when (x, y) is one of the row's squares.
    bool Covers(int x, int y) const;
    // True when the row fires for a party at (x, y) facing `party` after a
    // step (`moved`) or a turn.
    bool Fires(int x, int y, int partyFacing, bool moved) const;
};

// The seven keys: each opens one fight of the last floor; all seven open the
// gate of floor 10 and the last fight.
constexpr int16_t kSevenKeys[7] = {79, 174, 175, 176, 177, 178, 179};

// The encounter keys of the fixed fights.
constexpr int16_t kFixedEncounterKeys[9] = {100, 101, 102, 103, 104, 105, 106, 107, 200};

// Every scripted square in the order the maze tests them (floor 1 first).
std::span<const EventSquare> EventSquares();

// ルイ's throne: the first LastFight row of the script, or nullptr.
const EventSquare* LastFightRow();

// The row that fires for the party at (x, y) of `floor` facing `facing` after a
// step (`moved`) or a turn: the first match of `rows`, or nullptr.
const EventSquare* FindEvent(std::span<const EventSquare> rows, int floor, int x, int y, int facing,
                             bool moved);

// Every string-table entry a row shows (texts, runs and titles), ascending,
// without repeats.
std::vector<int> StringEntriesOf(const EventSquare& row);

// Short words for reports and maps.
const char* KindName(EventKind kind);
std::string TriggerText(const EventSquare& row);  // "step", "facing N", "step facing E", "any"
std::string SquareText(const EventSquare& row);   // "(3, 1)" or "x 3..15 y 3..9 every 3rd"

// Problems of the script itself: rows whose squares lie outside the floor,
// destinations outside the maze, and stairs whose arrival square holds stairs
// that do not lead back (the pairs up and down). Empty when sound.
std::vector<std::string> ScriptProblems(std::span<const EventSquare> rows);

}  // namespace zar::maze

// The maze's event script, without a window: after every step and turn the
// first scripted square (core/event_squares) that fires for the party's
// floor, square and facing plays its event: signs and speeches from the
// string table, stairs, teleporters, chutes, spinners, trap squares, items
// found once, the merchant, the statue's riddle, the fairy, the healing light,
// the gate of the seven keys, the return to the castle and the fixed fights.
// Everything the player reads or answers goes through a Teller; what the
// window must do afterwards (draw, music, save, town, fight) comes back as an
// EventOutcome.
#pragma once

#include <cstdint>
#include <string>

#include "core/event_squares.h"
#include "core/game_state.h"
#include "core/random.h"
#include "core/teller.h"

namespace zar {

// What the maze screen does after an event.
struct EventOutcome {
    // A fixed fight to start (BattleMusic is set); 0 for none.
    int encounterKey = 0;
    // The party was moved or turned: the view is drawn anew.
    bool moved = false;
    // The party stands on another floor: the floor's music and a save.
    bool newFloor = false;
    // Stairs were taken: the floor's music plays (on the same floor too).
    bool stairs = false;
    // Hit points, status or the marching order changed: the party table is
    // filled anew.
    bool partyChanged = false;
    // The party went back to the castle (its members' places are the town's,
    // Floor 0): the party is brought home, the town shown.
    bool toCastle = false;
    // A trap left nobody able to act: the party is wiped out.
    bool wiped = false;
};

// The event of the party's square after a step (`moved`) or a turn; nothing
// when no scripted square fires.
EventOutcome MazeEvent(GameState& state, Random& rng, Teller& teller, bool moved);

// Plays one scripted square's event for the party where it stands.
EventOutcome PlayEvent(GameState& state, Random& rng, Teller& teller, const maze::EventSquare& row);

// Gives `item` in the first free item place of the party (FindFreeItemPlace),
// unidentified: "NAMEは\nUNKNOWNNAMEを手に入れた". False (nothing given) when
// every member's places are full.
bool GiveEventItem(GameState& state, Teller& teller, int item);

// The statue's reading of a name: the typed text upper-cased as every typed
// name is, then compared with the square's answers and with the few other
// spellings an input method gives for them (龍 for 竜, a reading left in
// hiragana, ひめこ as 姫子, からすま as 烏丸), each listed as it is typed; any
// other text is no answer.
bool RiddleAccepts(const maze::EventSquare& row, const std::string& typed);

// The merchant's reading of an offer: the number at the start of the answer's
// first nine characters (blanks before it skipped; a sign, digits, a decimal
// part and an exponent read), truncated toward zero and kept within the Long
// range; 0 when the answer does not start with a number.
int32_t MerchantOffer(const std::string& answer);

// The gold the merchant asks for the golden key (or more).
constexpr int32_t kMerchantPrice = 10000000;

// The return to the castle: "城へ戻りますか？"; on yes every member's place
// becomes the town's (LocFloor -1, LocX and LocY 0), AC goes back to BaseAC
// and Floor becomes 0; true. The caller brings the party home.
bool AskReturnToCastle(GameState& state, Teller& teller);

}  // namespace zar

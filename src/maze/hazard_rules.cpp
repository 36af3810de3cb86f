/*
 * Applies the floor hazards to GameState: the trap rolls each member against Luck and rebuilds the
 * party when someone died, the stairs and the teleporter move the party through MoveParty (the
 * stairs after setting Floor and calling LoadFloor), and the spinners only rewrite Facing.
 */
#include "maze/hazard_rules.h"

#include <cmath>
#include <vector>

#include "core/party.h"
#include "core/rules.h"
#include "core/saturate.h"
#include "maze/maze_rules.h"

namespace zar {

namespace {

// Dead or ashes: the trap has nothing left to hurt.
constexpr int kBeyondHarm = status::Dead | status::Ashes;

}  // namespace

TrapResult FloorTrap(GameState& s, Random& rng, Teller& teller) {
    TrapResult result;
    if (s.PartyEffects & kLevitating) {
        teller.Tell("", "トラップの上に浮かんでいる");
        return result;
    }
    teller.Tell("", "トラップだ！");
    result.hurt = true;
    // The members are walked from a copy taken first: a death reorders nobody
    // until every member has met the trap.
    std::vector<int> members;
    // Roster indices are copied before any damage, so RebuildParty's reordering cannot skip or
    // repeat a member.
    for (int p = 1; p <= s.PartyCount(); ++p) {
        if (s.Member(p)) members.push_back(s.Party[p]);
    }
    bool died = false;
    for (const int index : members) {
        CharacterRecord* c = s.RosterEntry(index);
        if (!c || (c->Status & kBeyondHarm) != 0) continue;
        const int r = RollDice(rng, 1, 20, 0);
        // A roll below Luck hurts: with Luck 12, rolls of 11 or less hit.
        if (r < c->Luck) {
            const int d = RollDice(rng, 1, 50, 0);
            c->HP = SaturateLong(static_cast<int64_t>(c->HP) - d);
            teller.Tell("", c->Name + "は\nダメージを受けた");
            if (c->HP <= 0) {
                c->HP = 0;
                c->Status = static_cast<int16_t>(c->Status | status::Dead);
                teller.Tell("", c->Name + "は\n死んだ");
                died = true;
            }
        } else {
            teller.Tell("", c->Name + "は\nダメージを受けなかった");
        }
    }
    // Rebuilt only when someone died; the new size is stored in PartySize.
    if (died) s.PartySize = RebuildParty(s, s.Floor, s.CurrentGroup);
    // An empty party is never counted as wiped.
    result.wiped = s.PartyCount() > 0 && PartyCannotAct(s);
    return result;
}

bool TakeStairs(GameState& s, Teller& teller, int floor, bool up, int x, int y) {
    const bool yes = teller.AskYesNo(
        "", up ? "上る階段がある\n上がりますか？" : "下る階段がある\n下がりますか？");
    if (!yes) return false;
    s.Floor = static_cast<int16_t>(floor);
    LoadFloor(s);
    MoveParty(s, floor, x, y);
    return true;
}

void TeleportParty(GameState& s, int floor, int x, int y, int facing) {
    if (facing >= 0) s.Facing = static_cast<int16_t>(facing % 4);
    MoveParty(s, floor, x, y);
}

void ChuteParty(GameState& s, Teller& teller, int floor, int x, int y) {
    teller.Tell("", "シュート");
    MoveParty(s, floor, x, y);
}

void SpinParty(GameState& s, int facing) {
    // Wrapped into 0 to 3 even for negatives: -1 gives 3 and 5 gives 1.
    s.Facing = static_cast<int16_t>(((facing % 4) + 4) % 4);
}

void SpinPartyAtRandom(GameState& s, Random& rng, int outcomes) {
    const int n = outcomes < 1 ? 1 : (outcomes > 4 ? 4 : outcomes);
    const int f = static_cast<int>(std::floor(rng.Rnd() * static_cast<float>(n)));
    // n is clamped to 1 to 4, and f is kept below n in case Rnd returns 1: with outcomes 3 the
    // facing is 0, 1 or 2.
    s.Facing = static_cast<int16_t>(f < n ? f : n - 1);
}

}  // namespace zar

#include "core/party.h"

#include <vector>

#include "core/quicksort.h"
#include "core/rules.h"

namespace zar {

int RebuildParty(GameState& state, int floor, int group) {
    for (int i = 1; i <= kMaxPartySize; ++i) state.Party[i] = 0;

    // The characters of this floor and group, at most six, in roster order.
    // Free slots are never taken, whatever stale values they hold.
    struct Taken {
        int index;
        CharacterRecord record;
    };
    std::vector<Taken> taken;
    int behind = kMaxPartySize;
    for (int i = 1; i <= kRosterSize && taken.size() < kMaxPartySize; ++i) {
        const CharacterRecord& c = state.Roster[i];
        if (c.Id <= 0 || c.LocFloor != floor || c.GroupTag != group) continue;
        Taken t{i, c};
        if (t.record.Status & status::SortedBack)
            t.record.PartySlot = static_cast<int16_t>(++behind);
        taken.push_back(std::move(t));
    }
    if (taken.empty()) return 0;

    const int count = static_cast<int>(taken.size());
    QuickSort(
        taken, 0, count - 1, [](const Taken& t) { return t.record.PartySlot; },
        SortOrder::Ascending);

    for (int i = 1; i <= count; ++i) {
        Taken& t = taken[i - 1];
        t.record.PartySlot = static_cast<int16_t>(i);
        // The record goes back where it came from; the party holds that index
        // (the same as its Id whenever the roster is consistent).
        state.Roster[t.index] = t.record;
        state.Party[i] = static_cast<int16_t>(t.index);
    }
    return count;
}

void BringPartyToTown(GameState& s) {
    s.PartyEffects = 0;
    s.PartySize = RebuildParty(s, -1, s.CurrentGroup);
    for (int p = 1; p <= s.PartyCount(); ++p) {
        CharacterRecord* c = s.Member(p);
        if (!c) continue;
        if (c->Status & status::Lost) {
            *c = s.Roster[0];
            continue;
        }
        c->Status &= ~(status::Poisoned | status::Afraid);
        if (c->Status & status::CannotAct) c->LocFloor = 0;
    }
}

void MoveParty(GameState& s, int floor, int x, int y) {
    if (floor != s.Floor) {
        s.Floor = static_cast<int16_t>(floor);
        LoadFloor(s);
    }
    s.PartyX = s.PrevX = static_cast<int16_t>(x);
    s.PartyY = s.PrevY = static_cast<int16_t>(y);
    for (int p = 1; p <= s.PartyCount(); ++p) {
        if (CharacterRecord* c = s.Member(p)) {
            c->LocFloor = static_cast<int16_t>(floor);
            c->LocX = static_cast<int16_t>(x);
            c->LocY = static_cast<int16_t>(y);
        }
    }
}

void LoadFloor(GameState& s) {
    // A floor outside the maze reads as open cells everywhere.
    for (int i = 0; i < kFloorSize; ++i) {
        for (int j = 0; j < kFloorSize; ++j) {
            s.FloorWalls(i, j) = s.MazeWalls.at(s.Floor, j, i);
            s.FloorCells(i, j) = s.MazeCells.at(s.Floor, j, i);
        }
    }
    s.MazeMusic = s.Floor == 11 ? 11 : 10;
    s.FloorEncounterCount = 0;
    for (int j = 1; j < kEncounterRows; ++j) {
        if (s.EncounterTable.at(j, 2) != s.Floor) continue;
        if (s.FloorEncounterCount >= 100) break;
        s.FloorEncounterRows[++s.FloorEncounterCount] = s.EncounterTable.at(j, 1);
    }
}

}  // namespace zar

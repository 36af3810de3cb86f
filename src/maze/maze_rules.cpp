/*
 * Game rules for the party's walk through a wrapping square floor: facing, stepping, the wall and
 * door checks, the random encounter draw, the per-step poison and regeneration, the landing check,
 * and the search for characters left on the party's square. Each function reads and writes one
 * GameState; the party is its Party array of roster indices (slots 1..PartyCount) plus PartySize,
 * Floor and CurrentGroup. Messages and the member chooser go through a Teller. Leaving, being lost
 * and dying all end the same way: members are stamped with a final place, then the party slots and
 * scalars are emptied, in that order, because the stamping loops walk Party.
 */
#include "maze/maze_rules.h"

#include <algorithm>
#include <cmath>

#include "core/party.h"
#include "core/rules.h"
#include "core/saturate.h"

namespace zar {

namespace {

// Stoned, dead, ashes or lost: no regeneration.
constexpr int kNoRegeneration = 0x630;
// Afraid, asleep and silenced wear off on a party out of action.
constexpr int kWearsOff = status::Afraid | status::Asleep | status::Silenced;

// All four side bits (1 north, 2 east, 4 south, 8 west) set in FloorWalls; with no door bits in
// FloorCells the square is closed rock.
constexpr int kSolidRock = 15;

int16_t Coordinate(int v) { return static_cast<int16_t>(v); }

// The party's members' roster indices, in party order.
std::vector<int> MemberIndices(const GameState& s) {
    std::vector<int> indices;
    // Slots whose Member lookup fails are left out, so the copy can be shorter than PartyCount.
    for (int p = 1; p <= s.PartyCount(); ++p) {
        if (s.Member(p)) indices.push_back(s.Party[p]);
    }
    return indices;
}

void ClearParty(GameState& s) {
    // Slot 0 is never touched; only slots 1..kMaxPartySize are zeroed.
    for (int p = 1; p <= kMaxPartySize; ++p) s.Party[p] = 0;
}

// The party, its floor, its group and its effects are emptied.
void EmptyPartyScalars(GameState& s) {
    s.PartySize = 0;
    s.Floor = 0;
    s.CurrentGroup = 0;
    s.PartyEffects = 0;
}

}  // namespace

void WrapPosition(int& x, int& y) {
    // Each axis gets one correction. For example, stepping east from x 19 gives 20, which becomes
    // 0; stepping west from x 0 gives -1, which becomes 19.
    if (y < 0) y += kFloorSize;
    if (x >= kFloorSize) x -= kFloorSize;
    if (y >= kFloorSize) y -= kFloorSize;
    if (x < 0) x += kFloorSize;
}

bool WallAhead(const GameState& s) {
    return (s.FloorWalls.at(s.PartyX, s.PartyY) & SideBit(s.Facing)) != 0;
}

bool DoorAhead(const GameState& s) {
    return (s.FloorCells.at(s.PartyX, s.PartyY) & SideBit(s.Facing)) != 0;
}

void TurnParty(GameState& s, int direction) {
    // The double modulo keeps negative directions in range: Facing 0 with direction -1 gives (-1 %
    // 4) = -1, then +4 = 3, which is west.
    s.Facing = static_cast<int16_t>((((s.Facing + direction) % 4) + 4) % 4);
}

void StepParty(GameState& s) {
    s.PrevX = s.PartyX;
    s.PrevY = s.PartyY;
    int x = s.PartyX;
    int y = s.PartyY;
    // Any facing that does not normalise to north, east or south moves west.
    switch (((s.Facing % 4) + 4) % 4) {
    case facing::North:
        --y;
        break;
    case facing::East:
        ++x;
        break;
    case facing::South:
        ++y;
        break;
    default:
        --x;
        break;
    }
    WrapPosition(x, y);
    s.PartyX = Coordinate(x);
    s.PartyY = Coordinate(y);
}

bool EncounterDrawn(Random& rng) {
    // Comparing floats exactly is sound here because floor yields an integral value.
    const float r = std::floor(rng.Rnd() * 50.0f);
    return r == 10.0f;
}

bool PartyCannotAct(const GameState& s) {
    for (int p = 1; p <= s.PartyCount(); ++p) {
        const CharacterRecord* c = s.Member(p);
        if (c && (c->Status & status::CannotAct) == 0) return false;
    }
    // An empty party, or one with no member found, also counts as unable to act.
    return true;
}

StepEffects ApplyStepEffects(GameState& s, Teller& teller) {
    StepEffects result;
    // The loop runs over a copy of the indices, so the RebuildParty call below cannot shift which
    // members are visited.
    for (const int index : MemberIndices(s)) {
        CharacterRecord* c = s.RosterEntry(index);
        if (!c || c->Id <= 0) continue;
        // The party table marks a member that regenerates and is not poisoned
        // with "+"; the others are only looked at for poison.
        const bool poisoned = (c->Status & status::Poisoned) != 0;
        const bool regenerating = !poisoned && c->Regen > 0;
        const std::string state = StatusName(c->Status);
        // A member that does not regenerate, or one whose status name is the dead one, takes the
        // poison path. Only the exact poisoned name goes on to lose HP; every other state leaves
        // the member untouched and unmarked.
        if (!regenerating || state == "死んでいる") {
            if (state != "毒") continue;
            // The subtraction is done in 64 bits and narrowed through SaturateLong.
            c->HP = SaturateLong(static_cast<int64_t>(c->HP) - 1);
            if (c->HP < 1) {
                teller.Tell("", c->Name + "は\n死にました");
                c->HP = 0;
                c->Status = static_cast<int16_t>(c->Status | status::Dead);
                s.PartySize = RebuildParty(s, s.Floor, s.CurrentGroup);
                result.partyRebuilt = true;
                // Returning here leaves later members of this step neither poisoned nor healed,
                // and none of their marks are recorded.
                if (PartyCannotAct(s)) {
                    result.wiped = true;
                    return result;
                }
                continue;
            }
            result.marks.push_back({index, '-'});
        } else {
            // HP is raised by Regen but capped at MaxHP: HP 8, Regen 3, MaxHP 10 gives 10. The '+'
            // mark is recorded even when HP is already full or regeneration is blocked.
            if (c->HP < c->MaxHP && (c->Status & kNoRegeneration) == 0) {
                c->HP = SaturateLong(
                    std::min<int64_t>(static_cast<int64_t>(c->HP) + c->Regen, c->MaxHP));
            }
            result.marks.push_back({index, '+'});
        }
    }
    return result;
}

void ReturnDeadParty(GameState& s) {
    for (int p = 1; p <= s.PartyCount(); ++p) {
        if (CharacterRecord* c = s.Member(p)) {
            c->Status = static_cast<int16_t>(c->Status & ~kWearsOff);
            c->LocX = s.PartyX;
            c->LocY = s.PartyY;
            c->LocFloor = s.Floor;
            c->AC = c->BaseAC;
        }
    }
    ClearParty(s);
    EmptyPartyScalars(s);
}

Landing LandingOf(const GameState& s) {
    // Out-of-range coordinates or floors are checked first, so the FloorCells and FloorWalls
    // lookups below only ever see in-range squares. Rock takes precedence over sky and moat.
    if (s.PartyX < 0 || s.PartyX >= kFloorSize || s.PartyY < 0 || s.PartyY >= kFloorSize ||
        s.Floor > kFloorCount - 1) {
        return Landing::Rock;
    }
    if (s.FloorCells.at(s.PartyX, s.PartyY) == 0 &&
        s.FloorWalls.at(s.PartyX, s.PartyY) == kSolidRock) {
        return Landing::Rock;
    }
    if (s.Floor < 0) return Landing::Sky;
    if (s.Floor == 0) return Landing::Moat;
    return Landing::Safe;
}

void LoseParty(GameState& s, Landing landing, Teller& teller) {
    if (landing == Landing::Safe) return;
    if (landing == Landing::Rock) {
        teller.Tell("", "\n石の中にいる");
        for (int p = 1; p <= s.PartyCount(); ++p) {
            // Each member's record becomes a copy of roster entry 0.
            if (CharacterRecord* c = s.Member(p)) *c = s.Roster[0];
        }
    } else {
        teller.Tell("",
                    landing == Landing::Sky
                        ? "パーティーは城の遥か上空に実体化し、重力に逆らうことができなかった\n\n"
                          "う～ん、空が飛べたら良かったのにねぇ～"
                        : "パーティーは城の堀の水中に実体化した\n\n最近，泳ぎは上手くなったかい？");
        for (int p = 1; p <= s.PartyCount(); ++p) {
            if (CharacterRecord* c = s.Member(p)) {
                c->Status = status::Dead;
                c->LocFloor = c->LocX = c->LocY = 0;
                c->AC = c->BaseAC;
            }
        }
    }
    // The party slots are cleared only after the member loops above, since those loops find
    // members through Party.
    ClearParty(s);
    EmptyPartyScalars(s);
}

void LeaveMaze(GameState& s) {
    for (int p = 1; p <= s.PartyCount(); ++p) {
        if (CharacterRecord* c = s.Member(p)) {
            c->LocX = s.PartyX;
            c->LocY = s.PartyY;
            c->LocFloor = s.Floor;
            c->AC = c->BaseAC;
        }
    }
    ClearParty(s);
    EmptyPartyScalars(s);
}

SearchResult SearchForCharacters(GameState& s, Teller& teller) {
    const int size = s.PartyCount();
    if (size >= kMaxPartySize) {
        teller.Tell("", "これ以上パーティーを増やせません");
        return SearchResult::Full;
    }
    // The current party is saved here because the chooser temporarily replaces Party and PartySize
    // with the finds.
    const std::array<int16_t, kRosterSize + 1> kept = s.Party;
    std::vector<int> found;
    for (int i = 1; i <= kRosterSize; ++i) {
        const CharacterRecord& c = s.Roster[i];
        // Empty roster entries are skipped, and so are characters in the current group, which
        // keeps the searching party's own members out of the finds.
        if (c.Id > 0 && c.LocFloor == s.Floor && c.LocX == s.PartyX && c.LocY == s.PartyY &&
            c.GroupTag != s.CurrentGroup) {
            found.push_back(i);
        }
    }
    if (found.empty()) {
        teller.Tell("", "誰もいない");
        return SearchResult::Nobody;
    }
    // The chooser offers the finds as the party for a moment.
    const int32_t oldSize = s.PartySize;
    for (int p = 1; p <= kMaxPartySize; ++p) {
        // At most kMaxPartySize finds are offered: with 8 finds, the first 6 fill the slots and
        // PartySize becomes 6.
        s.Party[p] = p <= static_cast<int>(found.size()) ? static_cast<int16_t>(found[p - 1]) : 0;
    }
    s.PartySize = static_cast<int32_t>(std::min<size_t>(found.size(), kMaxPartySize));
    const std::optional<int> chosen = teller.ChooseMember("見つかりました");
    s.Party = kept;
    s.PartySize = oldSize;
    for (int p = size + 1; p <= kMaxPartySize; ++p) s.Party[p] = 0;
    // A choice outside the finds counts the same as no choice, and the restored party is returned
    // unchanged.
    if (!chosen || std::find(found.begin(), found.end(), *chosen) == found.end()) {
        return SearchResult::Cancelled;
    }
    CharacterRecord& c = s.Roster[*chosen];
    // The new member takes slot size+1 and is given the current group, so the RebuildParty call
    // below picks it up with the others.
    s.Party[size + 1] = static_cast<int16_t>(*chosen);
    s.PartySize = size + 1;
    c.LocX = s.PartyX;
    c.LocY = s.PartyY;
    c.LocFloor = s.Floor;
    c.GroupTag = s.CurrentGroup;
    c.PartySlot = static_cast<int16_t>(s.PartySize);
    s.PartySize = RebuildParty(s, s.Floor, s.CurrentGroup);
    return SearchResult::Joined;
}

void ReorderParty(GameState& s, const std::vector<int>& order) {
    int slot = 0;
    for (const int index : order) {
        CharacterRecord* c = s.RosterEntry(index);
        // Missing entries, and any beyond the slot limit, use no slot. Slots after the last one
        // written keep their old values.
        if (!c || slot >= kMaxPartySize) continue;
        ++slot;
        s.Party[slot] = static_cast<int16_t>(index);
        c->PartySlot = static_cast<int16_t>(slot);
    }
}

std::string MazeStatusLine(int32_t effects) {
    std::string line = "Ｅ)再編成　Ｉ）調べる　Ｓ）探す　Ｗ）ウィンドウ　Ｑ）冒険の中断　";
    if (effects & 1) line += "【識別】";
    if (effects & 4) line += "【浮遊】";
    // The low byte counts as protection from 64 up: effects 0x41 shows both 【識別】 and 【保護】.
    if ((effects & 0xFF) >= 64) line += "【保護】";
    return line;
}

std::string ResumeRefusal(const GameState& s, int picked) {
    const CharacterRecord* c = s.RosterEntry(picked);
    if (!c || c->Id <= 0) return "そのキャラクターはいません";
    // Only floors 1..kFloorCount-1 with in-range coordinates are accepted; an empty string means
    // the party may resume.
    if (c->LocFloor < 1 || c->LocFloor > kFloorCount - 1 || c->LocX < 0 || c->LocX >= kFloorSize ||
        c->LocY < 0 || c->LocY >= kFloorSize) {
        return c->Name + "のいる場所は迷宮の外です\n（データが壊れています）";
    }
    return {};
}

void ResumeParty(GameState& s, int picked) {
    // A copy is taken because the loop below zeroes the place of the town party's members, which
    // may include picked itself.
    const CharacterRecord c = s.Roster[picked];
    for (int p = 1; p <= s.PartyCount(); ++p) {
        if (CharacterRecord* m = s.Member(p)) m->LocFloor = m->GroupTag = m->LocX = m->LocY = 0;
    }
    s.PartyX = s.PrevX = c.LocX;
    s.PartyY = s.PrevY = c.LocY;
    s.Floor = c.LocFloor;
    s.CurrentGroup = c.GroupTag;
    s.Facing = facing::North;
    // The floor is loaded before the party is rebuilt, and the rebuilt members are then stamped
    // with the party's place and group.
    LoadFloor(s);
    s.PartySize = RebuildParty(s, s.Floor, s.CurrentGroup);
    for (int p = 1; p <= s.PartyCount(); ++p) {
        if (CharacterRecord* m = s.Member(p)) {
            m->LocFloor = s.Floor;
            m->GroupTag = s.CurrentGroup;
            m->LocX = s.PartyX;
            m->LocY = s.PartyY;
        }
    }
}

}  // namespace zar

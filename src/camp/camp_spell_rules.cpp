/*
 * Carries out spells cast outside combat on the shared GameState. A typed name is matched to a
 * spell number, and PayForSpell takes the cost from the caster's points or risks breaking the item
 * in use. CastCampEffect then applies the spell's Effect code; targeted effects ask for a member
 * through the Teller and change that record's Status, HP, Vitality and Rip. Locate and teleport
 * come back to the caller as CampCast values, which then runs LocateList and LocateReport, or
 * TeleportFieldValue and TeleportParty. Party armour is kept as bits in PartyEffects and turned
 * into each member's AC by ArmouredAC.
 */
#include "camp/camp_spell_rules.h"

#include <algorithm>
#include <optional>

#include "camp/equipment_rules.h"
#include "core/party.h"
#include "core/rules.h"
#include "core/saturate.h"
#include "core/text_format.h"

namespace zar {

namespace {

// Lost, ashes or dead: beyond ordinary healing.
constexpr int kBeyondHealing = 1568;
// What the full cure takes away: afraid, asleep, poisoned, paralysed, stoned
// and 4096.
constexpr int kFullCure = 1 | 2 | 4 | 8 | 16 | 4096;

// Camp effect codes.
namespace code {
// Values of SpellRecord::Effect that CastCampEffect switches on; Locate, Return and Teleport come
// from campeffect in the header instead.
constexpr int Position = 3;
constexpr int PartyArmour = 5;
constexpr int Levitation = 6;
constexpr int Heal = 7;
constexpr int CureParalysis = 10;
constexpr int Identify = 11;
constexpr int CurePoison = 12;
constexpr int Raise = 13;
constexpr int FullCure = 15;
constexpr int Resurrect = 16;
}  // namespace code

// Indexed by Facing reduced to 0..3, in the order north, east, south, west.
const char* const kFacingTexts[] = {"北を向いています", "東を向いています", "南を向いています",
                                    "西を向いています"};

// The member chosen with "誰に？", or nullptr when the player backs out.
CharacterRecord* Target(GameState& s, Teller& teller) {
    const std::optional<int> picked = teller.ChooseMember("誰に？");
    // ChooseMember gives a roster index; no answer or one below 1 means no target, and an entry
    // whose Id is not positive is refused too.
    if (!picked || *picked < 1) return nullptr;
    CharacterRecord* c = s.RosterEntry(*picked);
    return c != nullptr && c->Id > 0 ? c : nullptr;
}

// A raising that works: every status but the curse ends, Vitality falls by
// one (not below 1), the death is counted.
void Raised(CharacterRecord& c) {
    // Masking with status::Cursed keeps only that bit, so every other status, death included, is
    // cleared in one step.
    c.Status = static_cast<int16_t>(c.Status & status::Cursed);
    if (c.Vitality > 1) --c.Vitality;
    c.Rip = SaturateLong(int64_t{c.Rip} + 1);
}

void PartyArmour(GameState& s, Teller& teller, const SpellRecord& spell) {
    const int32_t bit = spell.AmountN == 5 ? effect::ArmourBy5 : effect::ArmourBy2;
    // Only the same bit counts as already in effect, so the 2-point spell still sets its bit while
    // the 5-point one is on; ArmouredAC then uses the 5.
    if ((s.PartyEffects & bit) != 0) {
        teller.Tell("", "すでに効いている");
        return;
    }
    s.PartyEffects |= bit;
    teller.Tell("", "唱えた");
    for (int p = 1; p <= s.PartyCount(); ++p) {
        if (CharacterRecord* c = s.Member(p)) c->AC = ArmouredAC(c->BaseAC, s.PartyEffects);
    }
}

void Heal(Random& rng, Teller& teller, CharacterRecord& c, const SpellRecord& spell) {
    if ((c.Status & kBeyondHealing) != 0) {
        teller.Tell("", "効果がなかった");
        return;
    }
    const int h = RollDice(rng, spell.AmountN, spell.AmountS, spell.AmountA);
    // The sum is taken in 64 bits so a large roll cannot overflow; HP 8 of 10 with a roll of 5 is
    // capped at 10 and reported as full recovery.
    if (int64_t{c.HP} + h >= c.MaxHP) {
        c.HP = c.MaxHP;
        teller.Tell("", c.Name + "は全快した");
        return;
    }
    c.HP = SaturateLong(int64_t{c.HP} + h);
    teller.Tell("", c.Name + "は\n" + WideNumber(h) + "ポイント回復した\n" + std::to_string(c.HP) +
                        "/" + std::to_string(c.MaxHP));
}

void ReturnToEntrance(GameState& s, Teller& teller) {
    teller.Tell("", "唱えた");
    s.PartyX = s.PartyY = 0;
    s.PrevX = s.PrevY = 0;
    s.Floor = 1;
    for (int p = 1; p <= s.PartyCount(); ++p) {
        if (CharacterRecord* c = s.Member(p)) {
            c->LocX = c->LocY = 0;
            c->LocFloor = 1;
            c->Gold = 0;
        }
    }
    LoadFloor(s);
}

}  // namespace

int SpellNumberNamed(const GameState& s, std::string_view typed) {
    // Only the typed text is upper-cased; table names are compared as stored, and the lowest
    // matching number wins.
    const std::string name = UpperCase(typed);
    for (int n = 1; n <= kSpellCount; ++n) {
        if (s.SpellTable[n].Name == name) return n;
    }
    return 0;
}

int PayForSpell(GameState& s, Random& rng, Teller& teller, int caster, const std::string& typed,
                bool fromPoints) {
    CharacterRecord* c = s.RosterEntry(caster);
    if (c == nullptr || caster < 1 || c->Id <= 0) return 0;
    const int number = SpellNumberNamed(s, typed);
    const SpellRecord* spell = s.Spell(number);
    // A spell without the Camp usage bit gets the same message as an unknown name.
    if (number == 0 || spell == nullptr || (spell->Usage & spellusage::Camp) == 0) {
        teller.Tell("", "なに？");
        return 0;
    }
    if (fromPoints) {
        if (c->KnownSpell(spell->School, spell->SpellLevel, spell->Slot) == 0) {
            teller.Tell("", "おや？");
            return 0;
        }
        int16_t* points = c->SpellPointsRef(spell->School, spell->SpellLevel);
        if (points == nullptr || *points < 1) {
            teller.Tell("", "無理だ");
            return 0;
        }
        --*points;
        return number;
    }
    // Casting through an item spends no points and skips KnownSpell; the number is returned
    // whether or not the item breaks, and only the first place holding that item number is broken.
    if (const ItemRecord* item = s.Item(s.SheetItem); item != nullptr && s.SheetItem > 0) {
        if (RollDice(rng, 1, 100, 0) < item->UseBreakChance) {
            for (int place = 0; place < kItemPlaces; ++place) {
                if (c->Items[place] == item->Id) {
                    BreakItem(*c, place, *item);
                    break;
                }
            }
        }
    }
    return number;
}

int32_t ArmouredAC(int32_t baseAC, int32_t partyEffects) {
    // ArmourBy5 wins when both bits are set: BaseAC 3 under both gives 3 - 5 = -2, under ArmourBy2
    // alone 1.
    const int64_t less = (partyEffects & effect::ArmourBy5)   ? 5
                         : (partyEffects & effect::ArmourBy2) ? 2
                                                              : 0;
    return SaturateLong(int64_t{baseAC} - less);
}

CampCast CastCampEffect(GameState& s, Random& rng, Teller& teller, int number) {
    const SpellRecord* found = s.Spell(number);
    if (found == nullptr) return CampCast::Done;
    const SpellRecord spell = *found;
    switch (spell.Effect) {
    case code::Position: {
        // Reduces any Facing, negative included, to 0..3: Facing -1 gives ((-1 % 4) + 4) % 4 = 3,
        // west.
        const int f = ((s.Facing % 4) + 4) % 4;
        teller.Tell("現在位置", std::string("パーティーは現在　") + kFacingTexts[f] +
                                    "\n城から東に　" + WideNumber(s.PartyX) + "南に" +
                                    WideNumber(s.PartyY) + "\n地下" + WideNumber(s.Floor) +
                                    "階にいます");
        break;
    }
    case code::PartyArmour:
        PartyArmour(s, teller, spell);
        break;
    case code::Levitation:
        teller.Tell("", "浮かんだ");
        s.PartyEffects |= effect::Levitation;
        break;
    case code::Heal:
        if (CharacterRecord* c = Target(s, teller)) Heal(rng, teller, *c, spell);
        break;
    // Locate and Teleport do nothing here; the returned value tells the sheet which window to show
    // next.
    case campeffect::Locate:
        return CampCast::Locate;
    case code::CureParalysis:
        if (CharacterRecord* c = Target(s, teller)) {
            teller.Tell("", "回復した");
            c->Status = static_cast<int16_t>(c->Status & ~status::Paralysed);
        }
        break;
    case code::Identify:
        teller.Tell("", "唱えた");
        s.PartyEffects |= effect::Identify;
        break;
    case code::CurePoison:
        if (CharacterRecord* c = Target(s, teller)) {
            teller.Tell("", "回復した");
            c->Status = static_cast<int16_t>(c->Status & ~status::Poisoned);
        }
        break;
    case code::Raise:
        if (CharacterRecord* c = Target(s, teller)) {
            if ((c->Status & status::Lost) != 0) {
                teller.Tell("", "効果がなかった");
            } else if (RollDice(rng, 1, c->Vitality, 0) < 5) {
                c->Status = status::Ashes;
                teller.Tell("", c->Name + "は\n灰塵と化した！！");
            } else {
                teller.Tell("", "回復した");
                Raised(*c);
                c->HP = 1;
            }
        }
        break;
    case campeffect::Return:
        ReturnToEntrance(s, teller);
        return CampCast::Closed;
    case code::FullCure:
        if (CharacterRecord* c = Target(s, teller)) {
            if ((c->Status & kBeyondHealing) != 0) {
                teller.Tell("", "効果がなかった");
            } else {
                // Only the kFullCure bits are cleared; any other bit, such as the curse, stays.
                c->Status = static_cast<int16_t>(c->Status & ~kFullCure);
                c->HP = c->MaxHP;
                teller.Tell("", c->Name + "は全快した");
            }
        }
        break;
    case code::Resurrect:
        if (CharacterRecord* c = Target(s, teller)) {
            if ((c->Status & status::Lost) != 0) {
                teller.Tell("", "効果がなかった");
            } else if (RollDice(rng, 1, c->Vitality, 0) < 4) {
                if ((c->Status & status::Ashes) != 0) {
                    // The name is copied first because the record holding it is overwritten next.
                    const std::string name = c->Name;
                    *c = s.Roster[0];
                    teller.Tell("", name + "は消滅した！！！");
                } else {
                    c->Status = status::Ashes;
                    teller.Tell("", c->Name + "は\n灰塵と化した！！");
                }
            } else {
                teller.Tell("", "回復した");
                Raised(*c);
                c->HP = c->MaxHP;
            }
        }
        break;
    case campeffect::Teleport:
        return CampCast::Teleport;
    default:  // 4, 9 and codes outside 3..17: nothing
        break;
    }
    return CampCast::Done;
}

void LocateList(GameState& s) {
    // TownList is 1-based: entries 1..TownListCount hold roster indexes in roster order, and the
    // rest up to kRosterSize are zeroed.
    s.TownListCount = 0;
    for (int i = 1; i <= kRosterSize; ++i) {
        if (s.Roster[i].Id < 1) {
            s.Roster[i] = s.Roster[0];
        } else {
            s.TownList[++s.TownListCount] = static_cast<int16_t>(i);
        }
    }
    for (int i = s.TownListCount + 1; i <= kRosterSize; ++i) s.TownList[i] = 0;
}

void LocateReport(const GameState& s, Teller& teller, int picked) {
    const CharacterRecord* c = picked >= 1 ? s.RosterEntry(picked) : nullptr;
    if (c == nullptr) {
        teller.Tell("", "おおっと！");
        return;
    }
    // A LocFloor of 0 or below is reported as inside the castle.
    if (c->LocFloor > 0) {
        teller.Tell("現在位置", c->Name + "は現在\n城から東に　" + WideNumber(c->LocX) + "南に" +
                                    WideNumber(c->LocY) + "\n地下" + WideNumber(c->LocFloor) +
                                    "階にいます");
    } else {
        teller.Tell("現在位置", c->Name + "は現在\n城内にいます");
    }
}

int TeleportFieldValue(std::string_view text) {
    size_t i = 0;
    bool negative = false;
    if (i < text.size() && text[i] == '-') {
        negative = true;
        ++i;
    }
    int64_t v = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        // Clamping at kIntegerMax + 1 keeps v * 10 from overflowing and lets a negative field
        // reach the lowest Integer; "-12ab" gives -12, and "-" alone gives 0.
        v = std::min<int64_t>(v * 10 + (text[i] - '0'), kIntegerMax + 1);
    }
    return SaturateInteger(negative ? -v : v);
}

bool TeleportParty(GameState& s, Teller& teller, int dx, int dy, int dz) {
    const CharacterRecord* first = s.Member(1);
    // The target floor is the first member's LocFloor plus dz, or the party's Floor when there is
    // no first member; only a result above 9 is refused, before anything changes.
    const int64_t z = int64_t{first != nullptr ? first->LocFloor : s.Floor} + dz;
    if (z > 9) {
        teller.Tell("", "パーティーは元の位置に戻された\n");
        return false;
    }
    // C++ % keeps the sign, so the sum is reduced, shifted by kFloorSize and reduced again: PartyX
    // 2 with dx -5 gives -3, then kFloorSize - 3.
    const int x =
        static_cast<int>(((int64_t{s.PartyX} + dx) % kFloorSize + kFloorSize) % kFloorSize);
    const int y =
        static_cast<int>(((int64_t{s.PartyY} + dy) % kFloorSize + kFloorSize) % kFloorSize);
    for (int p = 1; p <= s.PartyCount(); ++p) {
        if (CharacterRecord* c = s.Member(p)) {
            c->LocFloor = SaturateInteger(z);
            c->LocX = static_cast<int16_t>(x);
            c->LocY = static_cast<int16_t>(y);
        }
    }
    s.Floor = SaturateInteger(int64_t{s.Floor} + dz);
    s.PartyX = static_cast<int16_t>(x);
    s.PartyY = static_cast<int16_t>(y);
    s.PrevX = s.PartyX;
    s.PrevY = s.PartyY;
    // A floor is loaded only in 1..kFloorCount - 1; the move is kept and true is returned either
    // way.
    if (s.Floor >= 1 && s.Floor <= kFloorCount - 1) LoadFloor(s);
    return true;
}

}  // namespace zar

/*
 * Rolls and applies the treasure chest's rules without a window. The chest level comes from the
 * monsters slain in the fight, and the trap record comes from the game state. Inspection and
 * disarming odds depend on class, Agility and Level. The code also finds the DISBA spell and
 * spends its point, applies each trap's effect to the opener or the party, and hands out loot.
 * Every random choice goes through RollDice on the caller's Random, and every message goes out
 * through the Teller in the order it is told. TriggerChestTrap applies the effect, rebuilds the
 * party, decides from the result whether loot follows, and reports the ending as a ChestEnd.
 */
#include "maze/chest_rules.h"

#include <algorithm>
#include <vector>

#include "camp/equipment_rules.h"
#include "core/party.h"
#include "core/rules.h"
#include "core/saturate.h"
#include "core/text_format.h"
#include "maze/maze_rules.h"

namespace zar {

namespace {

// Paralysed, stoned, dead, ashes or lost: cannot act on a chest.
constexpr int kCannotOpen = 0x638;

// The DISBA spell's effect code.
constexpr int kDisbaEffect = 18;

// A square of solid rock: no doors and all four walls.
constexpr int kSolidRock = 15;

// The line break puts the member's name on a line of its own above the text.
std::string Said(const CharacterRecord& c, const std::string& text) {
    return c.Name + "は\n" + text;
}

// The member of the party at a position drawn by RollDice(1, PartySize, 0).
CharacterRecord* DrawnMember(GameState& s, Random& rng) {
    // The result can be null for an empty slot, so each caller checks it before acting.
    return s.Member(RollDice(rng, 1, s.PartyCount(), 0));
}

// The roster indices of the party, in party order, taken before an effect
// runs over them.
std::vector<int> Members(const GameState& s) {
    // A position whose Member is null is skipped; each kept entry is the roster index stored in
    // Party at that position.
    std::vector<int> indices;
    for (int p = 1; p <= s.PartyCount(); ++p) {
        if (s.Member(p)) indices.push_back(s.Party[p]);
    }
    return indices;
}

bool Rock(const GameState& s, int x, int y) {
    return s.FloorCells.at(x, y) == 0 && s.FloorWalls.at(x, y) == kSolidRock;
}

// The teleporter: a square of the same floor and a facing, drawn again while
// the square is solid rock (a floor that is rock throughout keeps the party
// where it is).
void Teleport(GameState& s, Random& rng) {
    // This scan ensures the do-while below can end; on a floor with no open square it would loop
    // for ever.
    bool open = false;
    for (int x = 0; x < kFloorSize && !open; ++x) {
        for (int y = 0; y < kFloorSize && !open; ++y) open = !Rock(s, x, y);
    }
    if (!open) return;
    int x = 0;
    int y = 0;
    do {
        // A roll of kFloorSize wraps to 0, so each coordinate from 0 to kFloorSize-1 can come up.
        x = RollDice(rng, 1, kFloorSize, 0) % kFloorSize;
        y = RollDice(rng, 1, kFloorSize, 0) % kFloorSize;
    } while (Rock(s, x, y));
    s.PartyX = static_cast<int16_t>(x);
    s.PartyY = static_cast<int16_t>(y);
    // The facing works the same way: a roll of 4 wraps to 0, giving 0..3.
    s.Facing = static_cast<int16_t>(RollDice(rng, 1, 4, 0) % 4);
}

// A magic blast that paralyses the members of some classes unless they are
// lucky; the others escape.
void ClassBlast(GameState& s, Random& rng, Teller& teller, std::initializer_list<int> classes) {
    for (const int index : Members(s)) {
        CharacterRecord* c = s.RosterEntry(index);
        if (c == nullptr) continue;
        // A member with Luck 9 or less is always unlucky. With Luck 20, rolls 1..9 out of 20
        // count, a 45% chance.
        const bool unlucky = RollDice(rng, 1, c->Luck, 0) < 10;
        const bool hit = std::find(classes.begin(), classes.end(), c->Class) != classes.end();
        // A member whose class is not listed always gets the avoided message, whatever the roll.
        if (unlucky && hit) {
            teller.Tell("", Said(*c, "麻痺した"));
            c->Status = static_cast<int16_t>(c->Status | status::Paralysed);
        } else {
            teller.Tell("", Said(*c, "罠を回避した"));
        }
    }
}

// Up to half the hit points, less one: a member with 1 hit point loses none.
int32_t UpToHalf(Random& rng, int32_t hp) {
    // The roll of 1..hp/2 minus one gives, for 20 hit points, a loss of 0..9. Negative hit points
    // count as zero sides, and the outer max keeps the result at 0 or more.
    return std::max(0, RollDice(rng, 1, std::max<int32_t>(hp / 2, 0), -1));
}

}  // namespace

int32_t ChestLevelFor(int64_t levelSum, int64_t slain) {
    // Without this guard the division below would divide by zero.
    if (slain < 1) return 1;
    // Integer division: a level sum of 17 over 4 slain gives 4, plus 1 makes 5, and anything above
    // 26 is clamped.
    const int64_t level = levelSum / slain + 1;
    return static_cast<int32_t>(std::clamp<int64_t>(level, 1, kMaxChestLevel));
}

Chest NewChest(const GameState& s, Random& rng, int32_t chestLevel) {
    Chest chest;
    chest.ChestLevel = chestLevel;
    // The trap record is copied into the chest. If ChestTrap yields null, the default record
    // stays. Record 15 is never drawn here, but it can show up as a false name when the chest is
    // inspected.
    if (const ChestTrapRecord* trap = s.ChestTrap(RollDice(rng, 1, 14, 0))) chest.ChestTrap = *trap;
    return chest;
}

bool CanActOnChest(const CharacterRecord& member) { return (member.Status & kCannotOpen) == 0; }

Inspection InspectChest(const GameState& s, Random& rng, const Chest& chest,
                        const CharacterRecord& member) {
    const int a = member.Agility;
    bool trueName = false;
    bool sprung = false;
    if (member.Class == cls::Thief) {
        // A thief fails only on a roll of 1, and that failure sets the trap off only on a 1 out of
        // 100.
        if (RollDice(rng, 1, a, 0) >= 2) {
            trueName = true;
        } else {
            sprung = RollDice(rng, 1, 100, 0) < 2;
        }
    } else if (member.Class == cls::Ninja) {
        // A ninja fails on a 1 or a 2, and that failure sets the trap off on a 1 out of 50.
        if (RollDice(rng, 1, a, 0) <= 2) {
            sprung = RollDice(rng, 1, 50, 0) < 2;
        } else {
            trueName = true;
        }
    } else {
        // Other classes need a roll above 16, so an Agility of 16 or less never shows the true
        // name. An Agility of 18 succeeds on 2 rolls out of 18, and a failure sets the trap off on
        // a 1 out of 10.
        if (RollDice(rng, 1, a, 0) > 16) {
            trueName = true;
        } else {
            sprung = RollDice(rng, 1, 10, 0) < 2;
        }
    }
    Inspection result;
    if (sprung) {
        result.sprung = true;
    } else if (trueName) {
        result.name = chest.ChestTrap.TrapName;
    } else if (const ChestTrapRecord* other = s.ChestTrap(RollDice(rng, 1, 15, 0))) {
        result.name = other->TrapName;
    }
    return result;
}

const SpellRecord* DisbaSpell(const GameState& s) {
    // The first spell with the DISBA effect wins.
    for (int n = 1; n <= kSpellCount; ++n) {
        if (const SpellRecord* spell = s.Spell(n); spell && spell->Effect == kDisbaEffect) {
            return spell;
        }
    }
    return nullptr;
}

bool CastDisba(const GameState& s, CharacterRecord& member) {
    const SpellRecord* spell = DisbaSpell(s);
    if (spell == nullptr) return false;
    // KnownSpell returning zero means the member has not learned the spell.
    if (member.KnownSpell(spell->School, spell->SpellLevel, spell->Slot) == 0) return false;
    int16_t* points = member.SpellPointsRef(spell->School, spell->SpellLevel);
    if (points == nullptr || *points <= 0) return false;
    // The point is spent only after every check has passed.
    --*points;
    return true;
}

DisarmResult DisarmChest(Random& rng, const Chest& chest, const CharacterRecord& member,
                         const std::string& typed) {
    // An empty answer cancels before any comparison and uses no roll.
    if (typed.empty()) return DisarmResult::Cancelled;
    // The name matches only when the upper-cased text equals TrapName exactly.
    if (UpperCase(typed) != chest.ChestTrap.TrapName) return DisarmResult::Sprung;
    // The sides are ChestLevel + 50, capped at kIntegerMax. At level 5 the roll is 1..55; with
    // Agility 15 and Level 10, rolls 2..24 disarm, 25..55 fail and 1 sets the trap off.
    const int h = RollDice(
        rng, 1, static_cast<int>(std::min<int64_t>(int64_t{chest.ChestLevel} + 50, kIntegerMax)),
        0);
    if (h == 1) return DisarmResult::Sprung;
    if (h < int64_t{member.Agility} + member.Level) return DisarmResult::Disarmed;
    return DisarmResult::Failed;
}

void ApplyTrapEffect(GameState& s, Random& rng, Teller& teller, int trapEffect, int opener) {
    CharacterRecord* o = s.RosterEntry(opener);
    // An opener index below 1, or a record whose Id is 0 or less, is treated as no opener. Effects
    // that hit only the opener then tell their trap text and harm nobody.
    if (o != nullptr && (opener < 1 || o->Id <= 0)) o = nullptr;
    switch (trapEffect) {
    case 1:
        teller.Tell("", "おっと！ 矢が飛んできた");
        if (o) {
            teller.Tell("", Said(*o, "ダメージを受けた"));
            // Subtracting in 64 bits and saturating keeps HP within its range.
            o->HP = SaturateLong(int64_t{o->HP} - UpToHalf(rng, o->HP));
        }
        break;
    case 2:
        teller.Tell("", "しまった！ エナジーブラスト");
        if (o) {
            teller.Tell("", Said(*o, "ダメージを受けた"));
            // Half the hit points, rounded down: 1 hit point becomes 0.
            o->HP = o->HP / 2;
        }
        break;
    case 3:
        teller.Tell("", "げっ！ 毒針が飛んできた");
        if (o) {
            // The needle is avoided on a Luck roll of 10 or more, the same threshold that case 6
            // writes as >= 10.
            if (RollDice(rng, 1, o->Luck, 0) > 9) {
                teller.Tell("", Said(*o, "罠を回避した"));
            } else {
                teller.Tell("", Said(*o, "毒に犯された"));
                o->Status = static_cast<int16_t>(o->Status | status::Poisoned);
            }
        }
        break;
    case 4:
        teller.Tell("", "うわ！ マジックミサイル");
        // Every member is hit, and each message carries that member's own damage number.
        for (const int index : Members(s)) {
            CharacterRecord* c = s.RosterEntry(index);
            if (c == nullptr) continue;
            const int32_t d = UpToHalf(rng, c->HP);
            teller.Tell("", Said(*c, WideNumber(d) + "のダメージを受けた"));
            c->HP = SaturateLong(int64_t{c->HP} - d);
        }
        break;
    case 6:
        teller.Tell("", "ぎょっ　硬直の目");
        if (o) {
            if (RollDice(rng, 1, o->Luck, 0) >= 10) {
                teller.Tell("", Said(*o, "罠を回避した"));
            } else {
                teller.Tell("", Said(*o, "麻痺した"));
                o->Status = static_cast<int16_t>(o->Status | status::Paralysed);
            }
        }
        break;
    case 7:
        teller.Tell("", "うげっ　毒ガス");
        for (const int index : Members(s)) {
            CharacterRecord* c = s.RosterEntry(index);
            if (c == nullptr) continue;
            if (RollDice(rng, 1, c->Luck, 0) > 9) {
                teller.Tell("", Said(*c, "罠を回避した"));
            } else {
                teller.Tell("", Said(*c, "毒に犯された"));
                c->Status = static_cast<int16_t>(c->Status | status::Poisoned);
            }
        }
        break;
    case 8:
        teller.Tell("", "おおっと　テレポーター");
        Teleport(s, rng);
        break;
    case 9:
        teller.Tell("", "ひゃぁっ　クレリックブラスト");
        ClassBlast(s, rng, teller, {cls::Cleric, cls::Valkyrie, cls::Lord});
        break;
    case 10:
        teller.Tell("", "ありゃ　ウィザードブラスト");
        ClassBlast(s, rng, teller, {cls::Wizard, cls::Sage, cls::Samurai});
        break;
    case 11: {
        teller.Tell("", "ぐえっ　マジックドレイン");
        if (CharacterRecord* c = DrawnMember(s, rng)) {
            // Each pool of spell levels 1..7 in both schools drops to a roll of 1..points, minus
            // one. A pool of 5 becomes 0..4, and an empty pool stays 0.
            for (int school : {school::Wizard, school::Cleric}) {
                for (int level = 1; level <= 7; ++level) {
                    int16_t* points = c->SpellPointsRef(school, level);
                    if (points == nullptr) continue;
                    *points = static_cast<int16_t>(
                        std::max(0, RollDice(rng, 1, std::max<int>(*points, 0), 0) - 1));
                }
            }
            teller.Tell("", Said(*c, "魔力が減った"));
        }
        break;
    }
    case 12:
        teller.Tell("", "あ・・・　レインボーレインボー");
        if (o) {
            o->Status = static_cast<int16_t>(o->Status | status::Stoned);
            teller.Tell("", Said(*o, "石化した"));
        }
        break;
    case 13:
        teller.Tell("", "がびーん　エナジードレイン");
        if (CharacterRecord* c = DrawnMember(s, rng)) {
            // A member at Level 1 loses nothing and gets the avoided message.
            if (c->Level > 1) {
                DrainLevels(*c, 1, rng);
                teller.Tell("", Said(*c, "ＬＶが１つ落ちた"));
            } else {
                teller.Tell("", Said(*c, "罠を回避した"));
            }
        }
        break;
    case 14:
        teller.Tell("", "はうっ　アッシュミスト");
        if (CharacterRecord* c = DrawnMember(s, rng)) {
            // The member ages by 1..5.
            c->Age = SaturateInteger(int64_t{c->Age} + RollDice(rng, 1, 5, 0));
            teller.Tell("", Said(*c, "年老いた"));
        }
        break;
    case 15:
        teller.Tell("", "やっちまった・・・・　エンドオブライフ・・・・");
        if (o) {
            // The name is copied first because the record is overwritten by roster entry 0 below.
            const std::string name = o->Name;
            teller.Tell("", "さようなら " + name);
            teller.Tell("", "さらば\nそしてありがとう");
            teller.Tell("", "君の事は忘れない");
            teller.Tell("", name + "は消滅した！！");
            *o = s.Roster[0];
        }
        break;
    default:  // 5, the surprise box, and codes outside 1..15: nothing more
        break;
    }
}

ChestEnd TriggerChestTrap(GameState& s, Random& rng, Teller& teller, const Chest& chest, int opener,
                          bool trapGoesOff) {
    // A chest opened safely skips straight to the rebuild and the loot.
    if (trapGoesOff) {
        teller.Tell("", "罠に引っ掛かった");
        ApplyTrapEffect(s, rng, teller, chest.ChestTrap.TrapEffect, opener);
        // An erased member drops out; a party with nobody left, or nobody
        // able to act, gets no loot.
        s.PartySize = RebuildParty(s, s.Floor, s.CurrentGroup);
        // With nobody left, the party slots and the party's floor, group and effects are all
        // zeroed before Erased is returned.
        if (s.PartyCount() == 0) {
            for (int p = 1; p <= kMaxPartySize; ++p) s.Party[p] = 0;
            s.PartySize = 0;
            s.Floor = 0;
            s.CurrentGroup = 0;
            s.PartyEffects = 0;
            return ChestEnd::Erased;
        }
        // The survivors remain, but the loot is not handed out.
        if (PartyCannotAct(s)) return ChestEnd::Wiped;
    }
    // The party is rebuilt on both paths, so the loot goes only to members still in it.
    s.PartySize = RebuildParty(s, s.Floor, s.CurrentGroup);
    HandOutLoot(s, rng, teller, chest.ChestLevel);
    return ChestEnd::Looted;
}

void HandOutLoot(GameState& s, Random& rng, Teller& teller, int32_t chestLevel) {
    std::vector<int> candidates;
    // Candidates are catalogue positions whose IdentifyLevel lies in 1..chestLevel: a level-3
    // chest can draw items of IdentifyLevel 1, 2 or 3.
    for (int n = 1; n <= kCatalogueSize; ++n) {
        const ItemRecord& item = s.ItemCatalogue[n];
        // Only items that name a catalogue entry are handed out.
        if (item.IdentifyLevel > 0 && item.IdentifyLevel <= chestLevel && s.Item(item.Id) &&
            item.Id > 0) {
            candidates.push_back(n);
        }
    }
    // The count is rolled before the empty check, so a chest with no candidates still uses this
    // roll.
    const int count = RollDice(rng, 1, 3, 0);
    if (candidates.empty()) return;
    bool given = false;
    for (int i = 0; i < count; ++i) {
        // Each draw is made with replacement, so the same item can come up more than once.
        const int pick = RollDice(rng, 1, static_cast<int>(candidates.size()), 0);
        ItemRecord& item =
            s.ItemCatalogue[candidates[std::clamp<size_t>(pick, 1, candidates.size()) - 1]];
        // Each drawn item goes to the first member in party order with an empty place; after that
        // member, nobody else is tried.
        for (int p = 1; p <= s.PartyCount(); ++p) {
            CharacterRecord* c = s.Member(p);
            if (c == nullptr) continue;
            const auto empty = std::find(c->Items.begin(), c->Items.end(), 0);
            if (empty == c->Items.end()) continue;
            const size_t place = static_cast<size_t>(empty - c->Items.begin());
            c->Items[place] = item.Id;
            // Every item arrives unidentified, and it is also marked unusable when MayUse rejects
            // the member.
            c->ItemFlags[place] = static_cast<int16_t>(itemflag::Unidentified |
                                                       (MayUse(item, *c) ? 0 : itemflag::Unusable));
            teller.Tell("", c->Name + "は\n" + item.UnknownName + "を手に入れた");
            // FoundCount rises by one for each item given.
            item.FoundCount = SaturateInteger(int64_t{item.FoundCount} + 1);
            given = true;
            break;
        }
    }
    // The message appears only when no draw could be given to anyone.
    if (!given) teller.Tell("", "パーティーの持ち物はいっぱいだった");
}

}  // namespace zar

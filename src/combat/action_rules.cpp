/*
 * Resolves single actions of a fight: the party's melee, spells and item use, spell resistance and
 * damage, dispelling, and the monsters' melee, spells, breath, flight and calls for help. Each
 * function takes a Combat that bundles the game state, the fight, the random source and the
 * teller. A party actor is found through SheetCharacter and ActingSlot, a monster actor through
 * ActingGroup and ActingMember, and targets come from the fight's act table. Results go straight
 * into roster records and Foes, where row 0 of a group is its header and rows 1 to kGroupMembers
 * are its members. Stored fields are changed through the saturating helpers.
 */
#include "combat/action_rules.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <vector>

#include "core/rules.h"
#include "core/saturate.h"
#include "core/text_format.h"

namespace zar {

namespace {

// Lost, ashes or dead: no longer standing against the monsters.
constexpr int kFallen = status::Lost | status::Ashes | status::Dead;

// A member's weapon: the item of the first place equipped as a weapon.
constexpr int16_t kWeaponFlag = 1;

// Only the fallen bits count. A member who is asleep, paralysed or stoned still stands.
bool Standing(const CharacterRecord& m) { return m.Id > 0 && (m.Status & kFallen) == 0; }

// The header's name, so a rewrite of the header by the identify effect changes what every message
// shows.
const std::string& GroupName(const Combat& c, int g) { return c.fight.Foes[g][0].Name; }

// SheetCharacter picks the actor. An empty record (Id <= 0) gives nullptr.
CharacterRecord* Caster(Combat& c) {
    CharacterRecord* m = c.state.RosterEntry(c.state.SheetCharacter);
    return m && m->Id > 0 ? m : nullptr;
}

// The party's cast line: caster, spell.
std::string CastLine(Combat& c) {
    const CharacterRecord* m = Caster(c);
    return (m ? m->Name : std::string()) + "は\n" + c.fight.CastSpell.Name + "の呪文を唱えた";
}

// The monster's cast line.
std::string MonsterCastLine(const Combat& c) {
    return GroupName(c, c.fight.ActingGroup) + "は\n" + c.fight.CastSpell.Name + "の呪文を唱えた";
}

// The sum is formed in 64 bits and clamped before storing, so adding to a field near its limit
// cannot wrap.
void AddLong(int32_t& field, int64_t n) { field = SaturateLong(int64_t{field} + n); }
void AddInteger(int16_t& field, int64_t n) { field = SaturateInteger(int64_t{field} + n); }

// Monster k of group g is slain by the member `killer`: the pools grow, the
// kill is booked on the header and the killer's marks.
void Slay(Combat& c, int g, int k, CharacterRecord* killer) {
    // The kill count grows on the group header, not on the slain member. A null killer books no
    // mark.
    Fight& f = c.fight;
    MonsterRecord& m = f.Foes[g][k];
    AddLong(f.GoldPool, m.GoldValue);
    AddLong(f.ExpPool, m.ExpValue);
    AddLong(f.LevelSum, m.Level);
    AddLong(f.FoesKilled, 1);
    m.State = monsterstate::Gone;
    AddInteger(f.Foes[g][0].KillsThisFight, 1);
    if (killer) AddLong(killer->Marks, 1);
}

// The roster record of a member chosen as the spell's target, or nullptr.
CharacterRecord* TargetMember(Combat& c) {
    // The Target column of the acting slot is read as a roster index here. PartyMeleeAttack reads
    // the same column as a group number.
    CharacterRecord* m = c.state.RosterEntry(c.fight.Act(c.fight.ActingSlot, actcol::Target));
    return m && m->Id > 0 ? m : nullptr;
}

bool ValidGroup(int g) { return g >= 1 && g <= kFoeGroups; }

}  // namespace

// Level divided by the class step, plus a base, then capped. A fighter of level 23 gets 23/5+1 = 5
// swings. A ninja of level 50 gets 50/5+2 = 12, the cap. Other classes get 0.
int SwingCount(int cls, int32_t level) {
    const int64_t l = level;
    switch (cls) {
    case cls::Fighter:
    case cls::Thief:
    case cls::Valkyrie:
    case cls::Lord:
        return static_cast<int>(std::min<int64_t>(l / 5 + 1, 10));
    case cls::Wizard:
    case cls::Sage:
        return static_cast<int>(std::min<int64_t>(l / 7 + 1, 6));
    case cls::Cleric:
        return static_cast<int>(std::min<int64_t>(l / 6 + 1, 7));
    case cls::Samurai:
        return static_cast<int>(std::min<int64_t>(l / 5 + 1, 12));
    case cls::Ninja:
        return static_cast<int>(std::min<int64_t>(l / 5 + 2, 12));
    default:
        return 0;
    }
}

// Values up to 12 give 0, 13 to 15 give 1, and 16 to 17 give 2. Above that the bonus is value-15,
// so 18 gives 3 and 20 gives 5.
int StrengthBonus(int value) {
    if (value <= 12) return 0;
    if (value <= 15) return 1;
    if (value <= 17) return 2;
    return value - 15;
}

// Parses the KindBits text as a whole decimal number after trimming spaces and one leading plus,
// so " +1024 " gives 1024. Blank text or trailing junk gives 0, and large values are clamped.
int32_t KindBitsOf(const MonsterRecord& m) {
    const std::string& t = m.KindBits;
    size_t b = t.find_first_not_of(' ');
    if (b == std::string::npos) return 0;
    size_t e = t.find_last_not_of(' ') + 1;
    if (t[b] == '+') ++b;
    int64_t v = 0;
    auto [end, ec] = std::from_chars(t.data() + b, t.data() + e, v);
    if (ec != std::errc() || end != t.data() + e) return 0;
    return SaturateLong(v);
}

// Returns a member index from 1. Returns 0 for an invalid group or a group with no one present.
int FirstPresent(const Fight& f, int g) {
    if (!ValidGroup(g)) return 0;
    for (int k = 1; k <= kGroupMembers; ++k) {
        if (Present(f.Foes[g][k])) return k;
    }
    return 0;
}

// --- Melee -------------------------------------------------------------------------

int64_t PartyToHit(const CharacterRecord& a, const ItemRecord* weapon, const MonsterRecord& t) {
    const int bonus = weapon ? weapon->HitBonus : 0;
    return 50 - int64_t{a.Level} - StrengthBonus(a.Str + bonus) - t.AC;
}

int64_t MonsterToHit(const MonsterRecord& m, const CharacterRecord& t, bool parrying) {
    return 50 - int64_t{m.Level} - StrengthBonus(m.Strength) - t.AC - (parrying ? 20 : 0);
}

// 100 is checked first, so it hits even above the threshold. Then rolls below 3 fumble, and other
// rolls hit only when at or above the threshold.
Swing SwingResult(int roll, int64_t threshold) {
    if (roll == 100) return Swing::Hit;
    if (roll < 3) return Swing::Fumble;
    if (roll < threshold) return Swing::Miss;
    return Swing::Hit;
}

// Up to level 100 this is level+22-3*worn, so level 20 with 2 worn items gives 36. Above level 100
// it is 100-5*worn. The result is clamped to the integer range.
int NinjaCriticalSides(int32_t level, int worn) {
    const int64_t sides = level <= 100 ? int64_t{level} - 3 * worn + 22 : 100 - 5 * int64_t{worn};
    return static_cast<int>(std::clamp<int64_t>(sides, kIntegerMin, kIntegerMax));
}

// Half the HP, truncated. When HP is odd and the half is odd, the half moves one away from zero.
// HP 7 gives 3, then 4. HP 5 gives 2, and HP 6 gives 3.
int64_t BreathDamage(int hp) {
    int64_t b = hp / 2;
    if (hp % 2 != 0 && b % 2 != 0) b += hp > 0 ? 1 : -1;
    return b;
}

// The flag must equal kWeaponFlag exactly, so a place with further flag bits set does not count.
// An id missing from the catalogue gives nullptr.
const ItemRecord* WeaponOf(const GameState& s, const CharacterRecord& m) {
    for (int p = 0; p < kItemPlaces; ++p) {
        if (m.ItemFlags[p] == kWeaponFlag) return s.Item(m.Items[p]);
    }
    return nullptr;
}

// The target group comes from the act table, and its first present member takes the whole attack.
// Damage is totalled before the hit roll.
void PartyMeleeAttack(Combat& c) {
    Fight& f = c.fight;
    CharacterRecord* a = Caster(c);
    const int g = f.Act(f.ActingSlot, actcol::Target);
    const int k = FirstPresent(f, g);
    if (!a || k == 0) return;
    MonsterRecord& t = f.Foes[g][k];
    const std::string& gname = GroupName(c, g);

    const ItemRecord* weapon = WeaponOf(c.state, *a);
    const int swings = SwingCount(a->Class, a->Level);
    int hits = 0;
    int64_t damage = 0;
    // Without a weapon every swing lands: 1d4 each, or 1d8 for a ninja, plus the strength bonus.
    if (!weapon) {
        hits = swings;
        const int sides = a->Class == cls::Ninja ? 8 : 4;
        for (int i = 0; i < hits; ++i)
            damage += RollDice(c.rng, 1, sides, 0) + StrengthBonus(a->Str);
    } else {
        // With a weapon, the hits are 1d(swings) but at least MinSwings, each with the weapon's
        // dice. Damage doubles when the monster's kind bits share a bit with EquipBitsC.
        hits = std::max<int>(RollDice(c.rng, 1, swings, 0), weapon->MinSwings);
        for (int i = 0; i < hits; ++i) {
            damage +=
                RollDice(c.rng, weapon->WeaponCount, weapon->WeaponSides, weapon->WeaponPlus) +
                StrengthBonus(a->Str + weapon->HitBonus);
        }
        if (KindBitsOf(t) & weapon->EquipBitsC) damage *= 2;
    }
    // Sleep doubles the damage again. A hit then wakes the monster.
    if (t.State & monsterstate::Asleep) damage *= 2;
    // This one roll serves the hit check, the ninja's beheading test and the 99-or-more critical.
    const int roll = RollDice(c.rng, 1, 100, 1);
    const Swing swing = SwingResult(roll, PartyToHit(*a, weapon, t));
    std::string msg = a->Name + "の攻撃！！\n";
    if (swing == Swing::Fumble) {
        c.teller.Tell("", msg + a->Name + "は　ころんだ・・・");
        return;
    }
    if (swing == Swing::Miss) {
        c.teller.Tell("", msg + gname + "に ダメージをあたえられない！");
        return;
    }
    msg += gname + "に " + WideNumber(hits) + "あたり" + WideNumber(damage) + "のダメージ";
    t.HP = SaturateInteger(int64_t{t.HP} - damage);
    t.State &= ~monsterstate::Asleep;
    const int crit = RollDice(c.rng, 1, 100, 0);
    // A critical needs a second d100 above the target's CritResist and a non-zero Powers. It sets
    // HP to 0 whatever the damage was.
    if (t.CritResist < crit && a->Powers != 0) {
        bool critical = false;
        if (a->Class == cls::Ninja) {
            int worn = 0;
            for (int p = 0; p < kItemPlaces; ++p) {
                if (a->ItemFlags[p] & itemflag::Worn) ++worn;
            }
            const int v = RollDice(c.rng, 1, NinjaCriticalSides(a->Level, worn), 1);
            if (roll < v) {
                msg += "\n" + gname + "はくびをはねられた！！";
                critical = true;
            }
        } else if (roll >= 99) {
            msg += "\n" + gname + "は致命傷をうけた！";
            critical = true;
        }
        if (critical) {
            t.HP = 0;
            AddLong(a->Criticals, 1);
        }
    }
    c.teller.Tell("", msg);
    // The death message follows the damage message. Slay books the kill and the attacker's mark.
    if (t.HP <= 0) {
        c.teller.Tell("", gname + "は\n死んだ・・・");
        Slay(c, g, k, a);
    }
}

void MonsterMeleeAttack(Combat& c) {
    Fight& f = c.fight;
    GameState& s = c.state;
    MonsterRecord& m = f.Foes[f.ActingGroup][f.ActingMember];
    const std::string& gname = GroupName(c, f.ActingGroup);
    // The target is one of the first three party slots, or fewer when the party is smaller.
    const int t = RollDice(c.rng, 1, std::min(s.PartyCount(), 3), 0);
    CharacterRecord* target = s.RosterEntry(f.Act(t, actcol::Member));
    if (!target || target->Id < 1) return;
    // A target whose EquipBitsB shares a bit with the monster's kind bits, or one already fallen,
    // is passed over without a message.
    if ((KindBitsOf(m) & target->EquipBitsB) != 0 || (target->Status & kFallen) != 0) return;
    const int hits = RollDice(c.rng, 1, m.MaxHits, 0);
    int64_t damage = 0;
    for (int i = 0; i < hits; ++i)
        damage += RollDice(c.rng, m.DamageCount, m.DamageSides, m.DamagePlus);
    const Swing swing =
        SwingResult(RollDice(c.rng, 1, 100, 1),
                    MonsterToHit(m, *target, f.Act(t, actcol::Command) == command::Parry));
    const std::string head = gname + "の攻撃！！\n";
    if (swing == Swing::Fumble) {
        c.teller.Tell("", head + gname + "は　攻撃してこなかった");
        return;
    }
    if (swing == Swing::Miss) {
        c.teller.Tell("", head + target->Name + "に ダメージをあたえられない！");
        return;
    }
    c.teller.Tell("", head + target->Name + "に " + WideNumber(hits) + "あたり" +
                          WideNumber(damage) + "のダメージ");
    // HP below 1 marks the member dead. HP is set to 0 only by the final death check.
    target->HP = SaturateLong(int64_t{target->HP} - damage);
    target->Status &= ~status::Asleep;
    if (target->HP < 1) target->Status |= status::Dead;

    // After a hit, each row is rolled in order with its own d100. It takes effect when the roll is
    // below the monster's chance and the target's EquipBitsA lacks the resist bit. The rolls
    // happen even when the damage has just killed the target.
    struct SideEffect {
        int16_t MonsterRecord::*chance;
        int32_t resist;
        const char* text;
        int16_t bit;  // 0: level drain
    };
    static const SideEffect kSideEffects[] = {
        {&MonsterRecord::FearChance, resist::Fear, "は\n恐怖におかされた", status::Afraid},
        {&MonsterRecord::SleepChance, resist::Sleep, "は\n眠らされた", status::Asleep},
        {&MonsterRecord::PoisonChance, resist::Poison, "は\n毒に犯された", status::Poisoned},
        {&MonsterRecord::ParalyseChance, resist::Paralysis, "は\n麻痺した", status::Paralysed},
        {&MonsterRecord::StoneChance, resist::Stoning, "は\n石化した", status::Stoned},
        {&MonsterRecord::DrainChance, resist::LevelDrain, nullptr, 0},
        {&MonsterRecord::BeheadChance, resist::Beheading, "は\nくびをはねられた", status::Dead},
    };
    for (const SideEffect& e : kSideEffects) {
        const int r = RollDice(c.rng, 1, 100, 0);
        if (r >= m.*e.chance || (target->EquipBitsA & e.resist) != 0) continue;
        if (e.text) {
            c.teller.Tell("", target->Name + e.text);
            target->Status |= e.bit;
        } else if (hits < target->Level) {
            c.teller.Tell("", target->Name + "は\nレベルを" + WideNumber(hits) + "下げられた");
            DrainLevels(*target, hits, c.rng);
        }
    }
    if (target->Status & status::Dead) {
        c.teller.Tell("", target->Name + "は\n死んだ・・・");
        target->HP = 0;
    }
}

// --- The party's spells and items ------------------------------------------------------

namespace {

// Applies the effect of CastSpell for the caster acting.
void ApplyPartySpell(Combat& c) {
    // Effects: 1 sleep, 2 damage, 4 worse monster defence, 5 better party AC, 7 heal, 15 full
    // cure, 9 silence, 10 and 12 cure paralysis and poison, 11 identify a group, 13 and 16 raise
    // the dead. Other codes do nothing.
    Fight& f = c.fight;
    GameState& s = c.state;
    const SpellRecord& sp = f.CastSpell;
    const std::string a = CastLine(c);
    const int g = f.Act(f.ActingSlot, actcol::Target);
    auto eachPresent = [&](int group, auto&& act) {
        if (!ValidGroup(group)) return;
        for (int k = 1; k <= kGroupMembers; ++k) {
            if (Present(f.Foes[group][k])) act(group, k);
        }
    };
    // Each present member of the target group resists or falls on its own. Every member affected
    // gives its own message.
    auto groupState = [&](int32_t bit, const char* text) {
        eachPresent(g, [&](int group, int k) {
            if (SpellResisted(c, group, k)) return;
            f.Foes[group][k].State |= bit;
            c.teller.Tell("", a + "\n" + GroupName(c, group) + text);
        });
    };
    switch (sp.Effect) {
    case 1:
        groupState(monsterstate::Asleep, "は\n眠りに落ちた");
        break;
    case 2: {
        auto damage = [&](int group, int k) {
            if (!SpellResisted(c, group, k)) SpellDamageFoe(c, group, k);
        };
        // Target 1 hits the group's first present member, 2 hits the whole group, and 3 hits every
        // group whose header has an Id.
        if (sp.Target == 1) {
            if (const int k = FirstPresent(f, g)) damage(g, k);
        } else if (sp.Target == 2) {
            eachPresent(g, damage);
        } else if (sp.Target == 3) {
            for (int group = 1; group <= kFoeGroups; ++group) {
                if (f.Foes[group][0].Id > 0) eachPresent(group, damage);
            }
        }
        break;
    }
    case 4:
        eachPresent(g, [&](int group, int k) {
            if (SpellResisted(c, group, k)) return;
            AddInteger(f.Foes[group][k].AC, sp.AmountN);
            c.teller.Tell("", a + "\n" + GroupName(c, group) + "は\n防御力が落ちた");
        });
        break;
    case 5:
        c.teller.Tell("", a);
        if (sp.Target == 4) {
            if (CharacterRecord* m = TargetMember(c)) {
                AddLong(m->AC, -int64_t{sp.AmountN});
                c.teller.Tell(
                    "", m->Name + "の\nアーマークラスが" + WideNumber(sp.AmountN) + "下がった");
            }
        } else {
            c.teller.Tell("", "全員のアーマークラスが" + WideNumber(sp.AmountN) + "下がった");
            for (int p = 1; p <= s.PartyCount(); ++p) {
                if (CharacterRecord* m = s.Member(p)) AddLong(m->AC, -int64_t{sp.AmountN});
            }
        }
        break;
    case 7:
    case 15: {
        c.teller.Tell("", a);
        CharacterRecord* m = TargetMember(c);
        if (!m) break;
        // From here SheetCharacter holds the target's Id, so Caster and CastLine then refer to the
        // target.
        s.SheetCharacter = static_cast<int16_t>(m->Id);
        if (m->Status & kFallen) {
            c.teller.Tell("", "しかし何もおこらなかった");
        } else if (sp.Effect == 7) {
            const int h = RollDice(c.rng, sp.AmountN, sp.AmountS, sp.AmountA);
            c.teller.Tell("", m->Name + "は\n" + WideNumber(h) + "ポイント回復した");
            // Healing is capped at MaxHP.
            m->HP = SaturateLong(std::min<int64_t>(int64_t{m->HP} + h, m->MaxHP));
        } else {
            c.teller.Tell("", m->Name + "は\n全快した");
            // Only these ailments are cleared. Dead and the other fallen bits stay.
            m->Status &= ~(status::Afraid | status::Asleep | status::Poisoned | status::Paralysed |
                           status::Stoned | status::Silenced);
            m->HP = m->MaxHP;
        }
        break;
    }
    case 9:
        groupState(monsterstate::Silenced, "は\n沈黙した");
        break;
    case 10:
    case 12: {
        c.teller.Tell("", a);
        CharacterRecord* m = TargetMember(c);
        if (!m) break;
        s.SheetCharacter = static_cast<int16_t>(m->Id);
        m->Status &= ~(sp.Effect == 10 ? status::Paralysed : status::Poisoned);
        c.teller.Tell("", m->Name + "は\n回復した");
        break;
    }
    case 11:
        c.teller.Tell("", a);
        // The header takes member 1's name, which GroupName shows from then on. The party's
        // Identify effect is set.
        if (MonsterRecord* header = f.Header(g)) {
            header->Identified = -1;
            header->Name = f.Foes[g][1].Name;
            s.PartyEffects |= effect::Identify;
        }
        break;
    case 13: {
        c.teller.Tell("", a);
        CharacterRecord* m = TargetMember(c);
        if (!m) break;
        if (m->Status & (status::Lost | status::Ashes)) {
            c.teller.Tell("", "しかし何もおこらなかった");
            break;
        }
        // A d(Vitality) below 6 turns the dead to ashes. Otherwise the Dead bit is cleared, HP
        // becomes 1, Rip grows, and Vitality drops by one but stays at least 1.
        if (RollDice(c.rng, 1, m->Vitality, 0) < 6) {
            m->Status = status::Ashes | status::Dead;
            c.teller.Tell("", m->Name + "は\n灰塵と化した！！");
        } else {
            AddLong(m->Rip, 1);
            m->Status &= ~status::Dead;
            m->HP = 1;
            if (m->Vitality > 1) --m->Vitality;
            c.teller.Tell("", m->Name + "は\n生き返った");
        }
        break;
    }
    case 16: {
        c.teller.Tell("", a);
        CharacterRecord* m = TargetMember(c);
        if (!m) break;
        if (m->Status & status::Lost) {
            c.teller.Tell("", "しかし何もおこらなかった");
            break;
        }
        // On failure ashes become lost, and anything else becomes ashes. On success HP is full,
        // and of the status only the cursed bit stays.
        if (RollDice(c.rng, 1, m->Vitality, 0) < 5) {
            if (m->Status & status::Ashes) {
                m->Status = status::Lost | status::Dead;
                c.teller.Tell("", m->Name + "は\n消滅した！！");
            } else {
                m->Status = status::Ashes | status::Dead;
                c.teller.Tell("", m->Name + "は\n灰塵と化した！！");
            }
        } else {
            m->HP = m->MaxHP;
            AddLong(m->Rip, 1);
            m->Status &= status::Cursed;
            if (m->Vitality > 1) --m->Vitality;
            c.teller.Tell("", m->Name + "は\n生き返った");
        }
        break;
    }
    default:
        break;
    }
}

std::string NothingHappened(const CharacterRecord& caster, const SpellRecord& sp) {
    return caster.Name + "は" + WideText(sp.Name) + "の呪文を唱えた\nしかし何もおこらなかった";
}

}  // namespace

// There are two paths. An item uses the act's spell without points or a silence check. A known
// spell costs a point first, so a spell without combat usage still spends one.
void PartyCast(Combat& c) {
    Fight& f = c.fight;
    GameState& s = c.state;
    CharacterRecord* caster = Caster(c);
    if (!caster) return;
    const int a = f.ActingSlot;
    const SpellRecord* spell = s.Spell(f.Act(a, actcol::Spell));
    if (f.Act(a, actcol::Command) == command::Item) {
        const ItemRecord* item = s.Item(f.Act(a, actcol::Item));
        f.UsedItem = item ? *item : ItemRecord{};
        f.CastSpell = spell ? *spell : SpellRecord{};
        if ((f.CastSpell.Usage & spellusage::Combat) == 0) {
            c.teller.Tell("", NothingHappened(*caster, f.CastSpell));
            return;
        }
        // A d100 below the item's UseBreakChance replaces the first place holding that item id
        // with BreaksInto.
        if (RollDice(c.rng, 1, 100, 0) < f.UsedItem.UseBreakChance && f.UsedItem.Id > 0) {
            for (int p = 0; p < kItemPlaces; ++p) {
                if (caster->Items[p] == f.UsedItem.Id) {
                    caster->Items[p] = f.UsedItem.BreaksInto;
                    break;
                }
            }
        }
        ApplyPartySpell(c);
        return;
    }
    if (f.Act(a, actcol::Spell) == 0 || !spell) {
        c.teller.Tell("", caster->Name + "は呪文に失敗した");
        return;
    }
    f.CastSpell = *spell;
    const SpellRecord& sp = f.CastSpell;
    if (caster->Status & status::Silenced) {
        c.teller.Tell("", caster->Name + "は" + WideText(sp.Name) +
                              "の呪文を唱えた\nしかし呪文は音にならなかった");
        return;
    }
    int16_t* points = caster->SpellPointsRef(sp.School, sp.SpellLevel);
    if (caster->KnownSpell(sp.School, sp.SpellLevel, sp.Slot) == 0 || !points || *points < 1) {
        c.teller.Tell("", caster->Name + "には\n" + WideText(sp.Name) + "を唱える魔力がなかった");
        return;
    }
    *points = static_cast<int16_t>(*points - 1);
    if ((sp.Usage & spellusage::Combat) == 0) {
        c.teller.Tell("", NothingHappened(*caster, sp));
        return;
    }
    ApplyPartySpell(c);
}

// Nullification is tried first. Then all six resist fields are rolled every time, but only a field
// whose code equals the spell's Effect can make it resist.
bool SpellResisted(Combat& c, int g, int k) {
    const MonsterRecord& m = c.fight.Foes[g][k];
    const std::string head = CastLine(c) + "\n" + GroupName(c, g) + "は\n";
    if (RollDice(c.rng, 1, 100, 0) < m.NullifyChance) {
        c.teller.Tell("", head + "呪文を無効化した");
        return true;
    }
    const std::pair<int16_t, int> kResists[] = {{m.Resist4, 4}, {m.Resist1, 1},   {m.Resist8, 8},
                                                {m.Resist2, 2}, {m.Resist64, 64}, {m.Resist16, 16}};
    bool resisted = false;
    for (const auto& [field, code] : kResists) {
        if (RollDice(c.rng, 1, 100, 0) < field && c.fight.CastSpell.Effect == code) resisted = true;
    }
    if (resisted) c.teller.Tell("", head + "呪文に抵抗した");
    return resisted;
}

void SpellDamageFoe(Combat& c, int g, int k) {
    const SpellRecord& sp = c.fight.CastSpell;
    MonsterRecord& m = c.fight.Foes[g][k];
    const int d = RollDice(c.rng, sp.AmountN, sp.AmountS, sp.AmountA);
    std::string msg =
        CastLine(c) + "\n" + GroupName(c, g) + "は\n" + WideNumber(d) + "のダメージをうけた";
    m.HP = SaturateInteger(int64_t{m.HP} - d);
    const bool slain = m.HP <= 0;
    if (slain) {
        msg += "\n" + GroupName(c, g) + "は\n死んだ・・・";
        // The kill is booked to the caster. With no caster, no mark is added.
        Slay(c, g, k, Caster(c));
    }
    c.teller.Tell("", msg);
}

void Dispel(Combat& c, int g) {
    CharacterRecord* caster = Caster(c);
    if (!caster) return;
    MonsterRecord* header = c.fight.Header(g);
    // Only a group whose header kind bits are exactly 1024, whose header is identified, and whose
    // level is no higher than the caster's can be dispelled.
    if (!header || KindBitsOf(*header) != 1024 || caster->Level < header->Level ||
        header->Identified == 0) {
        c.teller.Tell("", caster->Name + "は呪いを解けなかった");
        return;
    }
    int count = 0;
    for (int k = 1; k <= kGroupMembers; ++k) {
        MonsterRecord& m = c.fight.Foes[g][k];
        if (!Present(m)) continue;
        // Each present member is removed when 1d(Piety) plus 1 exceeds 6.
        if (RollDice(c.rng, 1, caster->Piety, 1) > 6) {
            m.State = monsterstate::Gone;
            ++count;
        }
    }
    c.teller.Tell("", caster->Name + "は" + WideNumber(count) + "体のモンスターをディスペルした");
}

// --- The monsters' specials ------------------------------------------------------------

void MonsterCast(Combat& c) {
    Fight& f = c.fight;
    GameState& s = c.state;
    MonsterRecord& me = f.Foes[f.ActingGroup][f.ActingMember];
    std::vector<int> castable;
    // Candidates are spells usable by monsters in a school whose level the monster reaches. One is
    // picked by a roll over the candidates, and SpellTable[0] stands when none qualify.
    for (int i = 1; i <= kSpellCount; ++i) {
        const SpellRecord& sp = s.SpellTable[i];
        if ((sp.Usage & spellusage::Monsters) == 0) continue;
        if ((sp.School == school::Wizard && sp.SpellLevel <= me.WizardLevel) ||
            (sp.School == school::Cleric && sp.SpellLevel <= me.ClericLevel)) {
            castable.push_back(sp.SpellId);
        }
    }
    const int pick = RollDice(c.rng, 1, static_cast<int>(castable.size()), 0);
    f.CastSpell = s.SpellTable[0];
    if (pick >= 1 && pick <= static_cast<int>(castable.size())) {
        for (int i = 1; i <= kSpellCount; ++i) {
            if (s.SpellTable[i].SpellId == castable[pick - 1]) {
                f.CastSpell = s.SpellTable[i];
                break;
            }
        }
    }
    const SpellRecord& sp = f.CastSpell;
    const std::string m = MonsterCastLine(c);
    if (me.State & monsterstate::Silenced) {
        c.teller.Tell("", m + "\nしかし呪文は音にならなかった");
        return;
    }
    auto eachStanding = [&](auto&& act) {
        for (int p = 1; p <= s.PartyCount(); ++p) {
            CharacterRecord* t = s.Member(p);
            if (t && Standing(*t)) act(*t);
        }
    };
    // Each standing member is affected on a d(Luck) below 7. The armour form raises AC by AmountN
    // and sets no status.
    auto luckyOrNot = [&](int16_t bit, const char* text, bool armour) {
        eachStanding([&](CharacterRecord& t) {
            if (RollDice(c.rng, 1, t.Luck, 0) < 7) {
                if (armour) {
                    AddLong(t.AC, sp.AmountN);
                } else {
                    t.Status |= bit;
                }
                c.teller.Tell("", m + "\n" + t.Name + text);
            } else {
                c.teller.Tell("", m + "\n" + t.Name + "に\n呪文は効かなかった");
            }
        });
    };
    // The first present monster of the fight.
    auto firstPresent = [&](int& group, int& member) {
        for (group = 1; group <= kFoeGroups; ++group) {
            if ((member = FirstPresent(f, group)) != 0) return true;
        }
        return false;
    };
    switch (sp.Effect) {
    case 1:
        luckyOrNot(status::Asleep, "は\n眠りに落ちた", false);
        break;
    case 2:
        if (sp.Target == 1) {
            // The slot is Rnd()*count+1 truncated. With 4 members, Rnd 0.5 gives slot 3.
            // SheetCharacter is set before SpellDamageMember reads it.
            const int p = static_cast<int>(c.rng.Rnd() * static_cast<float>(s.PartyCount()) + 1.0f);
            s.SheetCharacter = static_cast<int16_t>(f.Act(p, actcol::Member));
            const CharacterRecord* t = s.RosterEntry(s.SheetCharacter);
            if (t && Standing(*t)) SpellDamageMember(c);
        } else if (sp.Target == 2 || sp.Target == 3) {
            // Group and all-target spells hit every standing member in turn.
            for (int p = 1; p <= s.PartyCount(); ++p) {
                s.SheetCharacter = s.Party[p];
                const CharacterRecord* t = s.Member(p);
                if (t && Standing(*t)) SpellDamageMember(c);
            }
        }
        break;
    case 4:
        luckyOrNot(0, "は\n防御力が落ちた", true);
        break;
    case 5: {
        const std::string& gname = GroupName(c, f.ActingGroup);
        const std::string amount = WideNumber(sp.AmountN);
        // The caster's own group gains: target 4 lowers only its first present member's AC, and
        // any other target lowers every present member's AC.
        if (sp.Target == 4) {
            c.teller.Tell("", m + gname + "は\nアーマクラスが" + amount + "下がった");
            if (const int k = FirstPresent(f, f.ActingGroup)) {
                AddInteger(f.Foes[f.ActingGroup][k].AC, -int64_t{sp.AmountN});
            }
        } else {
            c.teller.Tell("", m + gname + "達は\nアーマクラスが" + amount + "下がった");
            for (int k = 1; k <= kGroupMembers; ++k) {
                MonsterRecord& o = f.Foes[f.ActingGroup][k];
                if (Present(o)) AddInteger(o.AC, -int64_t{sp.AmountN});
            }
        }
        break;
    }
    case 7:
    case 15: {
        // Healing goes to the first present monster of the whole fight, not of the caster's group.
        // A full cure sets HP to the header's HP, and a heal is not capped.
        int g = 0;
        int k = 0;
        if (!firstPresent(g, k)) break;
        c.teller.Tell("", m);
        MonsterRecord& o = f.Foes[g][k];
        if (sp.Effect == 7) {
            const int h = RollDice(c.rng, sp.AmountN, sp.AmountS, sp.AmountA);
            AddInteger(o.HP, h);
            c.teller.Tell("", GroupName(c, g) + "は\n" + WideNumber(h) + "ポイント回復した");
        } else {
            c.teller.Tell("", GroupName(c, g) + "は\n全快した");
            o.HP = f.Foes[g][0].HP;
        }
        break;
    }
    case 9:
        luckyOrNot(status::Silenced, "は\n沈黙した", false);
        break;
    default:
        break;
    }
}

void SpellDamageMember(Combat& c) {
    CharacterRecord* t = c.state.RosterEntry(c.state.SheetCharacter);
    if (!t || t->Id < 1) return;
    const SpellRecord& sp = c.fight.CastSpell;
    const std::string m = MonsterCastLine(c);
    std::string msg;
    // A d(Luck) below 17 takes the damage. A higher roll dodges it.
    if (RollDice(c.rng, 1, t->Luck, 0) < 17) {
        const int d = RollDice(c.rng, sp.AmountN, sp.AmountS, sp.AmountA);
        msg = m + "\n" + t->Name + "は\n" + WideNumber(d) + "のダメージをうけた";
        t->HP = SaturateLong(int64_t{t->HP} - d);
        if (t->HP < 1) {
            t->Status |= status::Dead;
            t->HP = 0;
            msg += "\n" + t->Name + "は\n死んだ・・・";
        }
    } else {
        msg = m + "\n" + t->Name + "は呪文を回避した";
    }
    c.teller.Tell("", msg);
}

void Breathe(Combat& c) {
    Fight& f = c.fight;
    GameState& s = c.state;
    const MonsterRecord& me = f.Foes[f.ActingGroup][f.ActingMember];
    int64_t b = BreathDamage(me.HP);
    const std::string& gname = GroupName(c, f.ActingGroup);
    for (int p = 1; p <= s.PartyCount(); ++p) {
        CharacterRecord* t = s.Member(p);
        if (!t || !Standing(*t)) continue;
        std::string msg = gname + "は\nブレスを吐いた";
        // A d(Luck) of 17 or more avoids the breath. Otherwise a ninja or thief with d(Agility)
        // above 10 halves it, and a d(Luck) above 10 halves it again.
        if (RollDice(c.rng, 1, t->Luck, 0) >= 17) {
            msg += "\n" + t->Name + "は\nダメージをうけなかった";
        } else {
            if (RollDice(c.rng, 1, t->Agility, 0) > 10 &&
                (t->Class == cls::Ninja || t->Class == cls::Thief)) {
                b /= 2;
            }
            if (RollDice(c.rng, 1, t->Luck, 0) > 10) b /= 2;
            t->HP = SaturateLong(int64_t{t->HP} - b);
            msg += "\n" + t->Name + "は\n" + WideNumber(b) + "のダメージをうけた";
            if (t->HP < 1) {
                t->Status |= status::Dead;
                t->HP = 0;
                msg += "\n" + t->Name + "は\n死んだ・・・";
            }
        }
        c.teller.Tell("", msg);
    }
}

void MonsterFlees(Combat& c) {
    Fight& f = c.fight;
    c.teller.Tell("", GroupName(c, f.ActingGroup) + "は\n逃げた・・・");
    // A fleeing monster adds nothing to the pools, unlike Slay.
    f.Foes[f.ActingGroup][f.ActingMember].State = monsterstate::Gone;
}

void CallForHelp(Combat& c) {
    Fight& f = c.fight;
    const int g = f.ActingGroup;
    std::string msg = GroupName(c, g) + "は\n助けを呼んだ";
    bool came = false;
    // Help comes on a d2 other than 1. It fills at most one Gone slot with a copy of the header,
    // under the catalogue name, with initiative, state and kill count cleared.
    if (RollDice(c.rng, 1, 2, 0) != 1) {
        for (int k = 1; k <= kGroupMembers; ++k) {
            MonsterRecord& slot = f.Foes[g][k];
            if ((slot.State & monsterstate::Gone) == 0) continue;
            const MonsterRecord& header = f.Foes[g][0];
            slot = header;
            if (const MonsterRecord* kind = c.state.Monster(header.Id)) slot.Name = kind->Name;
            slot.Initiative = 0;
            slot.State = 0;
            slot.KillsThisFight = 0;
            msg += "\n仲間が１体あらわれた";
            came = true;
            break;
        }
    }
    if (!came) msg += "\nしかし助けは来なかった・・・";
    c.teller.Tell("", msg);
}

}  // namespace zar

/*
 * Plays whole fights automatically through the combat rules and tallies how a party fares.
 * PlayPracticeFight rolls an encounter, readies the party, resolves the opening, then repeats
 * rounds until PartyRound or MonstersRound returns something other than NextInput. In each round
 * the anonymous Player either has the party run or fills every member's command through the same
 * menus a player uses. Player reads and writes the shared GameState and Fight, and its healed_
 * list lasts one round. PracticeOnFloor runs many seeded fights on a heap copy of the world,
 * reseating or rebuilding the party between fights.
 */
#include "combat/practice_rules.h"

#include <algorithm>
#include <memory>

#include "combat/action_rules.h"
#include "combat/command_rules.h"
#include "maze/chest_rules.h"
#include "core/party.h"
#include "core/random.h"
#include "core/rules.h"

namespace zar {

namespace {

// The rounds after which the party runs, and after which a fight counts as
// stalled.
constexpr int kRunAfterRounds = 50;
// Checked against r.rounds, which counts monster-only rounds as well as party rounds.
constexpr int kRoundLimit = 1000;

bool Fallen(const CharacterRecord& m) {
    // Counts Stoned as fallen, unlike kGone in PracticeOnFloor, so TryHeal never picks a stoned
    // member.
    return (m.Status & (status::Dead | status::Ashes | status::Lost | status::Stoned)) != 0;
}

// With AmountN=2, AmountS=8 and AmountA=1 this gives 2*9/2+1 = 10; the 2.0 keeps the half when
// AmountN*(AmountS+1) is odd.
double MeanRoll(const SpellRecord& sp) { return sp.AmountN * (sp.AmountS + 1) / 2.0 + sp.AmountA; }

int PresentCount(const Fight& f, int g) {
    int n = 0;
    // Slot 0 is left out of the count; TryDispel reads that slot for the group's kind and level.
    for (int k = 1; k <= kGroupMembers; ++k) n += Present(f.Foes[g][k]);
    return n;
}

int AbleCount(const Fight& f, int g) {
    int n = 0;
    for (int k = 1; k <= kGroupMembers; ++k) {
        const MonsterRecord& m = f.Foes[g][k];
        // A present member that is asleep, paralysed or stoned is not counted.
        n += Present(m) && (m.State & (monsterstate::Asleep | monsterstate::Paralysed |
                                       monsterstate::Stoned)) == 0;
    }
    return n;
}

// The sim's player: chooses each member's command the way a careful player
// would, through the same choices the command menu offers.
class Player {
public:
    Player(GameState& s, Fight& f) : s_(s), f_(f) {}

    // True when the party should run this round.
    bool Desperate(int startSize, int64_t startHP, int round) const {
        int able = 0;
        int64_t hp = 0;
        for (int p = 1; p <= s_.PartyCount(); ++p) {
            const CharacterRecord* m = s_.Member(p);
            if (!m || !CanChooseCommand(*m)) continue;
            ++able;
            hp += std::max(0, m->HP);
        }
        // Against 6 starting members, 2 able runs (4 < 6) but 3 does not (6 < 6 is false). Against
        // 100 starting MaxHP, 19 current HP runs (95 < 100) and 20 does not. The round rule first
        // applies in round 51.
        return round > kRunAfterRounds || able * 2 < startSize || hp * 5 < startHP;
    }

    // Fills each able member's command for the round.
    void ChooseCommands() {
        // Cleared each round, so one target is healed by at most one member per round.
        healed_.clear();
        f_.InputSlot = 1;
        for (;;) {
            // The menu is rebuilt for each slot, and Choose only picks commands that this menu
            // offers.
            const CommandMenu menu = SetUpCommands(s_, f_, Direction::Forward);
            if (f_.InputSlot > s_.PartyCount()) return;
            Choose(*s_.Member(f_.InputSlot), menu.entries);
            ++f_.InputSlot;
        }
    }

private:
    bool Has(const std::vector<Cmd>& menu, Cmd cmd) const {
        return std::find(menu.begin(), menu.end(), cmd) != menu.end();
    }

    // Returns 0 when no groups are listed; callers treat 0 as having no target.
    int FirstGroup() const { return f_.MonsterList.empty() ? 0 : f_.MonsterList.front().group; }

    int BiggestGroup() const {
        int best = 0;
        for (const MonsterLine& line : f_.MonsterList) {
            // Ties keep the earlier listed group: with able counts 3, 5 and 5 the second line
            // wins. An empty list returns 0.
            if (!best || AbleCount(f_, line.group) > AbleCount(f_, best)) best = line.group;
        }
        return best;
    }

    // The member's castable spells of an effect: known, with a point left.
    std::vector<int> Castable(const CharacterRecord& m, std::initializer_list<int> effects) const {
        std::vector<int> out;
        for (int i = 1; i <= kSpellCount; ++i) {
            const SpellRecord& sp = s_.SpellTable[i];
            // Only spells usable in combat with a slot of at least 1 qualify. The member must also
            // know the spell and have a point at its school and level. Results come out in table
            // order.
            if ((sp.Usage & spellusage::Combat) == 0 || sp.Slot < 1) continue;
            if (std::find(effects.begin(), effects.end(), sp.Effect) == effects.end()) continue;
            if (m.KnownSpell(sp.School, sp.SpellLevel, sp.Slot) == 0) continue;
            if (m.SpellPointsAt(sp.School, sp.SpellLevel) < 1) continue;
            out.push_back(i);
        }
        return out;
    }

    void Cast(int spell, int target) {
        // ChooseSpell sets the command from the spell's name; the target is then written over it.
        ChooseSpell(s_, f_, s_.SpellTable[spell].Name);
        f_.SetAct(f_.InputSlot, actcol::Target, target);
    }

    bool TryHeal(const CharacterRecord& m) {
        const CharacterRecord* worst = nullptr;
        for (int p = 1; p <= s_.PartyCount(); ++p) {
            const CharacterRecord* o = s_.Member(p);
            // Only members at or below a third of MaxHP qualify: with MaxHP 30, HP 10 qualifies
            // (30 > 30 is false) and HP 11 does not.
            if (!o || Fallen(*o) || o->HP * 3 > o->MaxHP) continue;
            if (std::find(healed_.begin(), healed_.end(), o->Id) != healed_.end()) continue;
            // Compares HP/MaxHP fractions by cross-multiplying in int64. For 5/30 against 4/20,
            // 5*20=100 < 4*30=120, so 5/30 is worse off. Ties keep the earlier slot.
            if (!worst || o->HP * int64_t{worst->MaxHP} < worst->HP * int64_t{o->MaxHP}) worst = o;
        }
        if (!worst) return false;
        int best = 0;
        // Only Target 4 spells count. Effect 15 is valued at the target's full MaxHP, and others
        // at MeanRoll. bestAmount starts at -1, so even a zero-valued spell is taken, and a
        // strictly greater value is needed to replace one.
        for (int i : Castable(m, {7, 15})) {
            const SpellRecord& sp = s_.SpellTable[i];
            if (sp.Target != 4) continue;
            const double amount = sp.Effect == 15 ? worst->MaxHP : MeanRoll(sp);
            const double bestAmount = best == 0                              ? -1
                                      : s_.SpellTable[best].Effect == 15 ? worst->MaxHP
                                                                          : MeanRoll(s_.SpellTable[best]);
            if (amount > bestAmount) best = i;
        }
        if (!best) return false;
        // Recorded before casting, so later members this round pass this target over.
        healed_.push_back(worst->Id);
        Cast(best, worst->Id);
        return true;
    }

    bool TryAttackSpell(const CharacterRecord& m) {
        int best = 0;
        int bestTarget = 0;
        double bestValue = 0;
        // Effect 1 is worth 4 per able foe in the biggest group, but only when at least 3 are able
        // (4 able gives 16). Target 1 is worth MeanRoll on the first group, Target 2 is MeanRoll
        // times those present in the biggest group, and Target 3 is MeanRoll times every present
        // foe. Any other target scores 0, and because bestValue starts at 0 such a spell is never
        // chosen.
        for (int i : Castable(m, {1, 2})) {
            const SpellRecord& sp = s_.SpellTable[i];
            double value = 0;
            int target = 0;
            if (sp.Effect == 1) {
                target = BiggestGroup();
                const int able = target ? AbleCount(f_, target) : 0;
                value = able >= 3 ? 4.0 * able : 0;
            } else if (sp.Target == 1) {
                target = FirstGroup();
                value = target ? MeanRoll(sp) : 0;
            } else if (sp.Target == 2) {
                target = BiggestGroup();
                value = target ? MeanRoll(sp) * PresentCount(f_, target) : 0;
            } else if (sp.Target == 3) {
                target = FirstGroup();
                int all = 0;
                // Counts every group slot, not just listed groups; the cast is still aimed at the
                // first group.
                for (int g = 1; g <= kFoeGroups; ++g) all += PresentCount(f_, g);
                value = MeanRoll(sp) * all;
            }
            if (value > bestValue) {
                best = i;
                bestTarget = target;
                bestValue = value;
            }
        }
        if (!best) return false;
        Cast(best, bestTarget);
        return true;
    }

    bool TryDispel(const CharacterRecord& m) {
        for (const MonsterLine& line : f_.MonsterList) {
            const MonsterRecord& h = f_.Foes[line.group][0];
            // The first listed group wins when its slot-0 record has kind bits 1024 and is
            // identified, the caster's level is at least its level, and at least two of its
            // members are present.
            if (KindBitsOf(h) == 1024 && h.Identified != 0 && m.Level >= h.Level &&
                PresentCount(f_, line.group) >= 2) {
                f_.SetAct(f_.InputSlot, actcol::Command, command::Dispel);
                f_.SetAct(f_.InputSlot, actcol::Target, line.group);
                return true;
            }
        }
        return false;
    }

    // Order of preference: heal, dispel, attack spell, fight the first group, and parry as a last
    // resort. Each option is tried only when the menu offers its command.
    void Choose(const CharacterRecord& m, const std::vector<Cmd>& menu) {
        if (Has(menu, Cmd::Spell) && TryHeal(m)) return;
        if (Has(menu, Cmd::Dispel) && TryDispel(m)) return;
        if (Has(menu, Cmd::Spell) && TryAttackSpell(m)) return;
        if (Has(menu, Cmd::Fight) && FirstGroup()) {
            f_.SetAct(f_.InputSlot, actcol::Command, command::Fight);
            f_.SetAct(f_.InputSlot, actcol::Target, FirstGroup());
            return;
        }
        f_.SetAct(f_.InputSlot, actcol::Command, command::Parry);
    }

    GameState& s_;
    Fight& f_;
    std::vector<int> healed_;
};

}  // namespace

// One fight from the encounter to its end, in the order the maze's fight
// takes it: the groups, the party readied, the opening roll (monsters
// first, party first, friends, or neither), then rounds of commands.
PracticeFight PlayPracticeFight(Combat& c, int key) {
    GameState& s = c.state;
    Fight& f = c.fight;
    PracticeFight r;
    ResetFight(f);
    f.Key = key;
    const int row = EncounterRow(s, c.rng, key);
    // An empty encounter roll leaves the outcome as NoFight, and the party is never readied.
    if (row == 0) return r;
    RollGroups(c, row);
    ReadyParty(c);
    const int startSize = s.PartyCount();
    int64_t startHP = 0;
    // Summed after ReadyParty, as the baseline for Desperate's hit-point rule.
    for (int p = 1; p <= startSize; ++p) startHP += s.Member(p)->MaxHP;

    auto monstersAlone = [&] {
        ++r.rounds;
        return MonstersRound(c);
    };
    RoundEnd end = RoundEnd::NextInput;
    switch (RollOpening(c.rng)) {
    case Opening::MonstersFirst:
        end = monstersAlone();
        break;
    case Opening::PartyFirst:
        f.PartyFirst = true;
        break;
    case Opening::Friendly:
        // QuietTeller answers yes, so with it friends are always fought. Parting returns with the
        // outcome still NoFight.
        if (!c.teller.AskYesNo("", "")) {
            PartWithFriends(c);
            EndEncounterQuietly(s);
            return r;
        }
        FightFriends(c);
        break;
    case Opening::Neither:
        break;
    }
    Player player(s, f);
    while (end == RoundEnd::NextInput) {
        // Tested before each round, so no more than kRoundLimit rounds are played.
        if (r.rounds >= kRoundLimit) {
            r.outcome = PracticeOutcome::Stalled;
            return r;
        }
        if (player.Desperate(startSize, startHP, r.rounds)) {
            // The command menu is set up from slot 1 before the flee roll. A failed flee gives the
            // monsters a round of their own.
            f.InputSlot = 1;
            SetUpCommands(s, f, Direction::Forward);
            if (FleeSucceeds(c)) {
                EndEncounterQuietly(s);
                r.outcome = PracticeOutcome::Fled;
                return r;
            }
            end = monstersAlone();
            continue;
        }
        player.ChooseCommands();
        ++r.rounds;
        end = PartyRound(c);
    }
    if (end == RoundEnd::Wiped) {
        r.outcome = PracticeOutcome::Wiped;
        return r;
    }
    r.outcome = PracticeOutcome::Won;
    // Exp and gold are snapshotted before Victory, so the sums hold only what Victory added to
    // roster places that still have an Id.
    std::array<int64_t, kRosterSize + 1> exp{}, gold{};
    for (int k = 1; k <= kRosterSize; ++k) {
        exp[k] = s.Roster[k].Exp;
        gold[k] = s.Roster[k].Gold;
    }
    r.chest = Victory(c);
    // The lost are erased by the victory and take nothing home.
    for (int k = 1; k <= kRosterSize; ++k) {
        if (s.Roster[k].Id == 0) continue;
        r.exp += s.Roster[k].Exp - exp[k];
        r.gold += s.Roster[k].Gold - gold[k];
    }
    // chestLevel stays 0 unless Victory reports a chest.
    if (r.chest) r.chestLevel = ChestLevelFor(f.LevelSum, f.FoesKilled);
    return r;
}

void SeatPracticeParty(GameState& s, std::vector<CharacterRecord> members) {
    // Every roster Id is cleared first, so only the seated members exist afterwards.
    for (int k = 1; k <= kRosterSize; ++k) s.Roster[k].Id = 0;
    const size_t size = std::min<size_t>(members.size(), kMaxPartySize);
    for (size_t k = 0; k < size; ++k) {
        const int id = static_cast<int>(k) + 1;
        CharacterRecord& m = members[k];
        m.Id = id;
        m.LocFloor = s.Floor;
        m.GroupTag = 1;
        m.PartySlot = static_cast<int16_t>(id);
        s.Roster[id] = std::move(m);
    }
    s.PartyEffects = 0;
    // PartySize comes from RebuildParty on the current floor and group, not from the number
    // seated.
    s.PartySize = static_cast<int16_t>(RebuildParty(s, s.Floor, s.CurrentGroup));
}

PracticeTally PracticeOnFloor(const GameState& world, const std::vector<CharacterRecord>& members,
                              int floor, int fights, uint64_t seed, int chain, int key) {
    // A heap copy, so the fights never change world.
    auto state = std::make_unique<GameState>(world);
    GameState& s = *state;
    PracticeTally t;
    // Floor is clamped to 1..kFloorCount-1.
    s.Floor = static_cast<int16_t>(std::clamp(floor, 1, kFloorCount - 1));
    LoadFloor(s);
    s.CurrentGroup = 1;
    QuietTeller teller;
    Random rng;
    Fight fight;
    Combat c{s, fight, rng, teller, {}};
    const size_t size = std::min<size_t>(members.size(), kMaxPartySize);
    bool wiped = false;
    for (int i = 0; i < fights; ++i) {
        // Reseeded for each fight from seed and index, so a fight's draws do not depend on how
        // much earlier fights consumed.
        rng.Seed(seed * 0x9E3779B97F4A7C15ull + static_cast<uint64_t>(i) + 1);
        // A chain goes on from where the last fight left the party; a new
        // one (or one after a wipe) starts from the members as given.
        if (chain > 1 && i % chain != 0 && !wiped) {
            s.PartyEffects = 0;
            s.PartySize = static_cast<int16_t>(RebuildParty(s, s.Floor, s.CurrentGroup));
        } else {
            SeatPracticeParty(s, {members.begin(), members.begin() + static_cast<long>(size)});
        }
        wiped = false;
        constexpr int16_t kGone = status::Dead | status::Ashes | status::Lost;
        // Recorded before the fight. Only members standing at the start and then erased or gone
        // count as deaths; stoned members do not.
        std::vector<bool> standing(size + 1);
        for (size_t k = 1; k <= size; ++k) standing[k] = (s.Roster[k].Status & kGone) == 0;
        const PracticeFight r = PlayPracticeFight(c, key);
        // Fights that never start are not counted. A Stalled fight counts in fights but not in
        // wins, flees or wipes.
        if (r.outcome == PracticeOutcome::NoFight) continue;
        ++t.fights;
        t.wins += r.outcome == PracticeOutcome::Won;
        t.flees += r.outcome == PracticeOutcome::Fled;
        t.wipes += r.outcome == PracticeOutcome::Wiped;
        wiped = r.outcome == PracticeOutcome::Wiped;
        for (size_t k = 1; k <= size; ++k) {
            const CharacterRecord& m = s.Roster[k];
            if (standing[k] && (m.Id == 0 || (m.Status & kGone))) ++t.deaths;
        }
    }
    return t;
}

}  // namespace zar

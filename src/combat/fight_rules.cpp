/*
 * Runs a fight's rules over the GameState and Fight bundled in Combat, drawing from one Random in
 * a fixed order. An encounter picks a table row, rolls the groups into Foes with a header in slot
 * 0, lists them, readies the party and rolls the opening. Each round rolls initiatives, then
 * RunRound counts down from 30 to 1 and lets a member or a monster act at each value until none is
 * left there. EndOfRound then rebuilds the list, applies regeneration and poison, and chooses
 * between next input, win and wipe. Victory, FleeSucceeds and EndEncounterQuietly finish a fight.
 */
#include "combat/fight_rules.h"

#include <algorithm>

#include "combat/action_rules.h"
#include "core/ending.h"
#include "core/party.h"
#include "core/rules.h"
#include "core/saturate.h"
#include "core/text_format.h"

namespace zar {

namespace {

// Music scenes the fight asks for.
constexpr int kSceneWipedOut = 17;
constexpr int kSceneTown = 2;
constexpr int kSceneVictory = 16;

// A member kept from acting in the round: afraid, asleep, paralysed, stoned,
// dead (and, whatever else its status says, ashes or lost).
constexpr int kCannotActInRound = 0x01 | 0x02 | 0x08 | 0x10 | 0x20 | 0x200 | 0x400;
// A monster kept from acting: asleep, paralysed, stoned, dead or gone.
constexpr int32_t kMonsterCannotAct = 0x02 | 0x08 | 0x10 | 0x20;
// Out of action at the end of a round: paralysed, stoned, dead, ashes, lost.
constexpr int kOutOfAction = 0x638;
// Not sharing the rewards: lost, ashes, dead, stoned, paralysed.
constexpr int kNotStanding = 0x400 | 0x200 | 0x20 | 0x10 | 0x08;
// Fear, sleep and silence end with the fight.
constexpr int kWearsOff = status::Afraid | status::Asleep | status::Silenced;

// RunRound starts its countdown here; it never reaches initiative 0, so 0 marks a combatant that
// does not act this round.
constexpr int kFirstInitiative = 30;

// The number as written by the conversion that puts a space in front of a
// number that is not negative.
std::string SpacedNumber(int64_t n) { return (n >= 0 ? " " : "") + std::to_string(n); }

// Code points of a UTF-8 text.
int CodePoints(const std::string& text) {
    // Bytes of the form 10xxxxxx continue a character and are not counted: a three-byte kanji
    // counts as 1, and " 1 " counts as 3.
    int n = 0;
    for (unsigned char ch : text) {
        if ((ch & 0xC0) != 0x80) ++n;
    }
    return n;
}

// An even chance, drawn as Int(r + 0.5) <> 0.
bool EvenChance(Random& rng) { return static_cast<int>(rng.Rnd() + 0.5f) != 0; }

// The fight being won is the last fight, and its boss, ルイ, is among the slain.
bool EndsTheStory(const Combat& c) {
    // Key 0 means no last fight is set; the story ends only when a group header of the boss kind
    // records a kill in this fight.
    const int key = LastFightKey();
    if (key == 0 || c.fight.Key != key) return false;
    const int boss = FixedFightBoss(c.state, key);
    if (boss <= 0) return false;
    for (int g = 1; g <= kFoeGroups; ++g) {
        const MonsterRecord& header = c.fight.Foes[g][0];
        if (header.Id == boss && header.KillsThisFight > 0) return true;
    }
    return false;
}

}  // namespace

MonsterRecord* Fight::Header(int g) {
    if (g < 1 || g > kFoeGroups) return nullptr;
    return &Foes[g][0];
}

// Out-of-range reads give 0 instead of touching the array.
int32_t Fight::Act(int position, int column) const {
    if (position < 0 || position > kMaxPartySize || column < 0 || column >= kActionColumns)
        return 0;
    return Actions[position][column];
}

void Fight::SetAct(int position, int column, int64_t value) {
    if (position < 0 || position > kMaxPartySize || column < 0 || column >= kActionColumns) return;
    // The 64-bit value goes through SaturateLong before it is stored in the 32-bit cell.
    Actions[position][column] = SaturateLong(value);
}

bool Present(const MonsterRecord& m) { return m.Id > 0 && (m.State & monsterstate::Gone) == 0; }

void Combat::RefreshParty() const {
    // Also updates PartySize; the hook is optional.
    state.PartySize = RebuildParty(state, state.Floor, state.CurrentGroup);
    if (hooks.partyChanged) hooks.partyChanged();
}

std::string WideText(const std::string& text) {
    std::string out;
    for (unsigned char ch : text) {
        if (ch == ' ') {
            // A space becomes the ideographic space U+3000.
            out += "\u3000";
        } else if (ch >= 0x21 && ch <= 0x7E) {
            // Printable ASCII maps onto the full-width forms: 'A' (0x41) gives U+FF21, written as
            // the three UTF-8 bytes 0xEF 0xBC 0xA1.
            const char32_t wide = 0xFF01 + (ch - 0x21);
            out += static_cast<char>(0xE0 | (wide >> 12));
            out += static_cast<char>(0x80 | ((wide >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (wide & 0x3F));
        } else {
            // Other bytes, including those of multibyte UTF-8 characters, are copied unchanged.
            out += static_cast<char>(ch);
        }
    }
    return out;
}

// --- The encounter -------------------------------------------------------------

void ResetFight(Fight& fight) { fight = Fight{}; }

int EncounterRow(const GameState& s, Random& rng, int key) {
    // A fixed fight takes its row by key, without drawing from the generator.
    if (key != 0) return FixedEncounterRow(s, key);
    // At most 100 entries of the floor list are used; an empty list means no encounter and no
    // draw.
    const int count = std::clamp<int>(s.FloorEncounterCount, 0, 100);
    if (count == 0) return 0;
    const int row = s.FloorEncounterRows[RollDice(rng, 1, count, 0)];
    // A drawn row outside the table also yields 0.
    return row >= 1 && row < kEncounterRows ? row : 0;
}

void RollGroups(Combat& c, int row) {
    Fight& f = c.fight;
    for (int g = 1; g <= kFoeGroups; ++g) {
        // Columns 3 to 6 of the row hold the monster numbers of groups 1 to 4; a number of 0 or
        // below leaves the group empty.
        const int m = c.state.EncounterTable.at(row, g + 2);
        if (m <= 0) continue;
        const MonsterRecord* kind = c.state.Monster(m);
        if (!kind) continue;
        const int n = std::clamp(
            RollDice(c.rng, kind->GroupCount, kind->GroupSides, kind->GroupPlus), 0, kGroupMembers);
        // Every slot is first marked gone, so members left from an earlier fight or a larger group
        // do not show.
        for (int k = 0; k <= kGroupMembers; ++k) f.Foes[g][k].State = monsterstate::Gone;
        // Slots 0 to n are filled, so the header also gets a catalogue copy and its own rolled hit
        // points, which MonsterActs compares against for regeneration; with n = 0 only the header
        // is filled and no member is present.
        for (int k = 0; k <= n; ++k) {
            f.Foes[g][k] = *kind;
            f.Foes[g][k].HP =
                static_cast<int16_t>(RollDice(c.rng, kind->HPCount, kind->HPSides, kind->HPPlus));
        }
        MonsterRecord& header = f.Foes[g][0];
        // Identified is -1 when the group shows its true name and 0 otherwise.
        if (c.state.PartyEffects & effect::Identify) {
            header.Identified = -1;
        } else {
            header.Identified = EvenChance(c.rng) ? -1 : 0;
        }
        // The group is listed even when it rolled no members.
        GroupLine(c, g);
    }
}

void ReadyParty(Combat& c) {
    GameState& s = c.state;
    for (int p = 1; p <= s.PartyCount(); ++p) {
        if (CharacterRecord* m = s.Member(p)) m->Status &= ~status::Afraid;
        // The Member column of each position takes the roster index from Party.
        c.fight.SetAct(p, actcol::Member, s.Party[p]);
    }
}

Opening RollOpening(Random& rng) {
    // One roll of 1 to 25: each of the three special openings has one chance in 25, and Neither
    // has the other 22.
    switch (RollDice(rng, 1, 25, 0)) {
    case 1:
        return Opening::MonstersFirst;
    case 2:
        return Opening::PartyFirst;
    case 3:
        return Opening::Friendly;
    default:
        return Opening::Neither;
    }
}

void PartWithFriends(Combat& c) {
    GameState& s = c.state;
    for (int p = 1; p <= s.PartyCount(); ++p) {
        CharacterRecord* m = s.Member(p);
        if (!m) continue;
        // Only a roll of 2 on twenty turns an evil member good.
        if (RollDice(c.rng, 1, 20, 0) == 2 && m->Alignment == align::Evil)
            m->Alignment = align::Good;
    }
}

void FightFriends(Combat& c) {
    GameState& s = c.state;
    for (int p = 1; p <= s.PartyCount(); ++p) {
        CharacterRecord* m = s.Member(p);
        if (!m) continue;
        if (RollDice(c.rng, 1, 20, 0) == 2 && m->Alignment == align::Good)
            m->Alignment = align::Evil;
    }
    // The party strikes first once: the next PartyRound skips the monsters' initiative roll.
    c.fight.PartyFirst = true;
    c.RefreshParty();
}

// --- The monster list ------------------------------------------------------------

void WakeGroup(Combat& c, int g) {
    MonsterRecord* header = c.fight.Header(g);
    if (!header) return;
    const MonsterRecord& first = c.fight.Foes[g][1];
    // The display name comes from member 1's names, whatever state that member is in.
    header->Name = header->Identified == -1 ? first.Name : first.UnknownName;
    for (int k = 1; k <= kGroupMembers; ++k) {
        MonsterRecord& m = c.fight.Foes[g][k];
        if (!Present(m)) continue;
        m.State &= ~monsterstate::Afraid;
        // The coin is drawn for every present member, asleep or not.
        if (RollDice(c.rng, 1, 2, 0) == 1 && (m.State & monsterstate::Asleep)) {
            m.State &= ~monsterstate::Asleep;
        }
    }
}

std::string GroupLineText(const Fight& f, int g) {
    if (g < 1 || g > kFoeGroups) return {};
    std::string line = SpacedNumber(g) + " " + f.Foes[g][0].Name;
    // Each code point is counted as two columns when padding to column 60: " 1 " plus a
    // four-character name is 7 code points, which gives 46 spaces; a longer line gets none.
    const int pad = 60 - 2 * CodePoints(line);
    if (pad > 0) line.append(static_cast<size_t>(pad), ' ');
    int present = 0;
    int able = 0;
    for (int k = 1; k <= kGroupMembers; ++k) {
        const MonsterRecord& m = f.Foes[g][k];
        if (!Present(m)) continue;
        ++present;
        // Able means present and not asleep, paralysed or stoned: three present with one asleep
        // gives " 3( 2)".
        if ((m.State & (monsterstate::Asleep | monsterstate::Paralysed | monsterstate::Stoned)) ==
            0)
            ++able;
    }
    return line + SpacedNumber(present) + "(" + SpacedNumber(able) + ")";
}

void GroupLine(Combat& c, int g) {
    WakeGroup(c, g);
    c.fight.MonsterList.push_back({g, GroupLineText(c.fight, g)});
}

// --- The round -------------------------------------------------------------------

void RollMonsterInitiative(Combat& c) {
    for (int g = 1; g <= kFoeGroups; ++g) {
        for (int k = 1; k <= kGroupMembers; ++k) {
            MonsterRecord& m = c.fight.Foes[g][k];
            // Only a State exactly equal to Gone gets 0; any other slot rolls from 1 to its Speed,
            // and MonsterCandidate still requires Id above 0.
            m.Initiative = m.State == monsterstate::Gone
                               ? int16_t{0}
                               : static_cast<int16_t>(RollDice(c.rng, 1, m.Speed, 0));
        }
    }
}

void RollPartyInitiative(Combat& c) {
    GameState& s = c.state;
    for (int p = 1; p <= s.PartyCount(); ++p) {
        const CharacterRecord* m = s.Member(p);
        if (!m) continue;
        // The cells are indexed by the member's PartySlot, not by the loop's position.
        const int slot = m->PartySlot;
        if (slot < 1 || slot > kMaxPartySize) continue;
        c.fight.SetAct(
            slot, actcol::Initiative,
            c.fight.Act(slot, actcol::Command) >= 1 ? RollDice(c.rng, 1, m->Agility, 0) : 0);
    }
}

namespace {

// The party member who acts at initiative v: its position, or 0.
int PartyCandidate(const Combat& c, int v) {
    for (int a = 1; a <= c.state.PartyCount(); ++a) {
        // Positions are searched in order; the first one at this value whose roster entry exists
        // and is free of the barring statuses acts.
        if (c.fight.Act(a, actcol::Initiative) != v) continue;
        const CharacterRecord* m = c.state.RosterEntry(c.fight.Act(a, actcol::Member));
        if (!m || m->Id < 1) continue;
        if ((m->Status & kCannotActInRound) == 0) return a;
    }
    return 0;
}

// The monster who acts at initiative v: true with ActingGroup and ActingMember set.
bool MonsterCandidate(Combat& c, int v, int& group, int& member) {
    for (int g = 1; g <= kFoeGroups; ++g) {
        for (int k = 1; k <= kGroupMembers; ++k) {
            const MonsterRecord& m = c.fight.Foes[g][k];
            // Groups and members are searched in order, so a tie between monsters goes to the
            // lowest group and member.
            if (m.Id > 0 && m.Initiative == v && (m.State & kMonsterCannotAct) == 0) {
                group = g;
                member = k;
                return true;
            }
        }
    }
    return false;
}

void MemberActs(Combat& c, int a) {
    Fight& f = c.fight;
    // SheetCharacter tells the action rules which roster entry acts.
    c.state.SheetCharacter = static_cast<int16_t>(f.Act(a, actcol::Member));
    f.ActingSlot = a;
    switch (f.Act(a, actcol::Command)) {
    case command::Fight:
        PartyMeleeAttack(c);
        break;
    case command::Spell:
    case command::Item:
        PartyCast(c);
        break;
    case command::Dispel:
        Dispel(c, f.Act(a, actcol::Target));
        break;
    // Parry and no command do nothing here.
    default:
        break;
    }
    // Clearing the command and the initiative removes the member from this value's search, which
    // lets RunRound move on.
    f.SetAct(a, actcol::Command, command::None);
    f.SetAct(a, actcol::Initiative, 0);
}

void MonsterActs(Combat& c, int g, int k) {
    Fight& f = c.fight;
    f.ActingGroup = g;
    f.ActingMember = k;
    MonsterRecord& m = f.Foes[g][k];
    // Each check draws a new roll of 1 to 100 and passes when the roll is below the field: a
    // SpellChance of 30 passes on any roll below 30.
    auto below = [&c](int field) { return RollDice(c.rng, 1, 100, 0) < field; };
    // The first check that passes decides, so a later chance is tried only after every earlier one
    // fails.
    if (below(m.SpellChance)) {
        MonsterCast(c);
    } else if (below(m.BreathChance)) {
        Breathe(c);
    } else if (below(m.FleeChance)) {
        MonsterFlees(c);
    } else if (below(m.HelpChance)) {
        CallForHelp(c);
    } else {
        MonsterMeleeAttack(c);
    }
    // Regeneration applies only while HP is below the header's rolled HP, and it may carry HP past
    // that value.
    if (m.HP < f.Foes[g][0].HP) m.HP = SaturateInteger(int64_t{m.HP} + m.Regen);
    // Zeroed like a member's initiative, so the loop can move on.
    m.Initiative = 0;
}

// The checks at the end of a round.
RoundEnd EndOfRound(Combat& c) {
    GameState& s = c.state;
    Fight& f = c.fight;
    for (int g = 1; g <= kFoeGroups; ++g) {
        MonsterRecord& header = f.Foes[g][0];
        // Each group that is still unidentified has an even chance to become identified.
        if (header.Identified == 0 && EvenChance(c.rng)) header.Identified = -1;
    }
    f.MonsterList.clear();
    for (int g = 1; g <= kFoeGroups; ++g) {
        for (int k = 1; k <= kGroupMembers; ++k) {
            // One line goes to each group with a present member; GroupLine runs WakeGroup again,
            // so sleepers get another chance to wake.
            if (Present(f.Foes[g][k])) {
                GroupLine(c, g);
                break;
            }
        }
    }
    bool allOut = true;
    for (int p = 1; p <= s.PartyCount(); ++p) {
        CharacterRecord* m = s.Member(p);
        if (!m) continue;
        const bool down = (m->Status & (status::Dead | status::Ashes)) != 0;
        // Dead members and ashes neither regenerate nor take poison damage; regeneration stops at
        // MaxHP.
        if (m->Regen > 0 && !down) {
            m->HP = SaturateLong(std::min<int64_t>(int64_t{m->HP} + m->Regen, m->MaxHP));
        }
        if (!down && (m->Status & status::Poisoned)) {
            // Poison costs 1 HP per round; falling below 1 kills the member, and the death is
            // told.
            m->HP = SaturateLong(int64_t{m->HP} - 1);
            if (m->HP < 1) {
                c.teller.Tell("", m->Name + "は\n死んだ・・・");
                m->Status |= status::Dead;
            }
        }
        // Members out of action keep their fear and sleep; any other member means the party is not
        // wiped.
        if (m->Status & kOutOfAction) continue;
        allOut = false;
        m->Status &= ~status::Afraid;
        if (RollDice(c.rng, 1, 2, 0) == 1) m->Status &= ~status::Asleep;
    }
    // The wipe is checked before the win, so a round that ends both ways counts as a wipe.
    if (allOut) {
        c.PlayScene(kSceneWipedOut);
        c.teller.Tell("", "パーティーは全滅した");
        c.PlayScene(kSceneTown);
        return RoundEnd::Wiped;
    }
    if (f.MonsterList.empty()) return RoundEnd::Won;
    c.RefreshParty();
    // Positions past the party are set to 0, so the next round reads no member left over there.
    for (int p = 1; p <= kMaxPartySize; ++p) {
        f.SetAct(p, actcol::Member, p <= s.PartyCount() ? s.Party[p] : 0);
    }
    f.InputSlot = 1;
    s.SheetCharacter = s.Party[1];
    return RoundEnd::NextInput;
}

}  // namespace

RoundEnd RunRound(Combat& c) {
    // v drops only when neither side has a candidate at it; each actor zeroes its initiative, so
    // the same value is searched again until nobody is left at it.
    for (int v = kFirstInitiative; v >= 1;) {
        const int a = PartyCandidate(c, v);
        int g = 0;
        int k = 0;
        const bool monster = MonsterCandidate(c, v, g, k);
        if (a == 0 && !monster) {
            --v;
            continue;
        }
        if (a != 0 && monster) {
            const CharacterRecord* m = c.state.RosterEntry(c.fight.Act(a, actcol::Member));
            // A tie at one value goes to the monster only when the member's Luck is strictly
            // lower; the other side stays a candidate and acts on the next pass at this value.
            if (m && m->Luck < c.fight.Foes[g][k].Luck) {
                MonsterActs(c, g, k);
            } else {
                MemberActs(c, a);
            }
        } else if (a != 0) {
            MemberActs(c, a);
        } else {
            MonsterActs(c, g, k);
        }
    }
    return EndOfRound(c);
}

RoundEnd PartyRound(Combat& c) {
    RollPartyInitiative(c);
    // When the party strikes first, the monsters keep their current initiatives instead of rolling
    // new ones.
    if (c.fight.PartyFirst) {
        c.fight.PartyFirst = false;
    } else {
        RollMonsterInitiative(c);
    }
    return RunRound(c);
}

RoundEnd MonstersRound(Combat& c) {
    RollMonsterInitiative(c);
    // Every position up to kMaxPartySize takes its roster index from Party.
    for (int p = 1; p <= kMaxPartySize; ++p) c.fight.SetAct(p, actcol::Member, c.state.Party[p]);
    return RunRound(c);
}

bool FleeSucceeds(Combat& c) {
    const CharacterRecord* m = c.state.Member(c.fight.InputSlot);
    if (!m) return false;
    // Agility roll with RollDice's plus of 1, then the class bonuses: a thief whose roll comes to
    // 3 reaches 5 and gets away.
    int f = RollDice(c.rng, 1, m->Agility, 1);
    if (m->Class == cls::Ninja) f += 1;
    if (m->Class == cls::Thief) f += 2;
    return f >= 5;
}

int32_t ArmourAfterFight(const GameState& s, const CharacterRecord& c) {
    // ArmourBy5 is tested first, so it wins when both effects are set: a BaseAC of 10 becomes 5.
    if (s.PartyEffects & effect::ArmourBy5) return SaturateLong(int64_t{c.BaseAC} - 5);
    if (s.PartyEffects & effect::ArmourBy2) return SaturateLong(int64_t{c.BaseAC} - 2);
    return c.BaseAC;
}

void EndEncounterQuietly(GameState& s) {
    for (int p = 1; p <= s.PartyCount(); ++p) {
        CharacterRecord* m = s.Member(p);
        if (!m) continue;
        // Fear, sleep and silence end and AC is reset for every member, standing or not.
        m->Status &= ~kWearsOff;
        m->AC = ArmourAfterFight(s, *m);
    }
}

bool PartyOutOfAction(const GameState& s) {
    for (int p = 1; p <= s.PartyCount(); ++p) {
        // An empty party counts as out of action, because the loop never finds an able member.
        const CharacterRecord* m = s.Member(p);
        if (m && (m->Status & kOutOfAction) == 0) return false;
    }
    return true;
}

bool Victory(Combat& c) {
    GameState& s = c.state;
    Fight& f = c.fight;
    // The last fight won ends the story; the epilogue calls every member who
    // stood in it, the lost too.
    std::vector<std::string> names;
    const bool storyEnds = EndsTheStory(c);
    // Names are gathered before lost members are erased below, so the epilogue still names them.
    for (int p = 1; storyEnds && p <= s.PartyCount(); ++p) {
        if (const CharacterRecord* m = s.Member(p)) names.push_back(m->Name);
    }
    int standing = 0;
    for (int p = 1; p <= s.PartyCount(); ++p) {
        const CharacterRecord* m = s.Member(p);
        if (m && (m->Status & kNotStanding) == 0) ++standing;
    }
    // Shares use integer division: an ExpPool of 1000 among 3 standing gives 333 each; with nobody
    // standing the divisor is 1 and nobody receives a share.
    const int32_t expShare = f.ExpPool / std::max(standing, 1);
    const int32_t goldShare = f.GoldPool / std::max(standing, 1);
    c.PlayScene(kSceneVictory);
    if (c.hooks.hidePicture) c.hooks.hidePicture();
    c.teller.Tell("", "モンスターを倒した\n経験値" + WideNumber(expShare) + "ＥＸＰ獲得");
    for (int g = 1; g <= kFoeGroups; ++g) {
        const MonsterRecord& header = f.Foes[g][0];
        if (header.KillsThisFight <= 0) continue;
        // Kills this fight are added to the catalogue entry's KillCount.
        if (MonsterRecord* kind = s.Monster(header.Id)) {
            kind->KillCount = SaturateInteger(int64_t{kind->KillCount} + header.KillsThisFight);
        }
    }
    c.teller.Tell("", "パーティーはそれぞれ\n" + WideNumber(goldShare) + "Ｇ手に入れた");
    for (int p = 1; p <= s.PartyCount(); ++p) {
        CharacterRecord* m = s.Member(p);
        if (!m) continue;
        // Only standing members get the shares; AC and the statuses that wear off are reset for
        // every member.
        if ((m->Status & kNotStanding) == 0) {
            m->Exp = SaturateLong(int64_t{m->Exp} + expShare);
            m->Gold = SaturateLong(int64_t{m->Gold} + goldShare);
        }
        m->AC = ArmourAfterFight(s, *m);
        m->Status &= ~kWearsOff;
        // A lost member's record is overwritten with roster entry 0.
        if (m->Status & status::Lost) *m = s.Roster[0];
    }
    c.RefreshParty();
    // The epilogue, while the victory's music plays on.
    if (storyEnds) {
        for (const std::string& box : EpilogueBoxes(names)) c.teller.Tell("", box);
    }
    // The chest roll is drawn even when nothing was killed, so the generator advances the same way
    // either way.
    const bool chest = RollDice(c.rng, 1, 3, 0) == 1 && f.FoesKilled > 0;
    if (chest) c.teller.Tell("", "モンスターは宝箱を持っていた");
    return chest;
}

}  // namespace zar

/*
 * Builds each member's command menu before a round and records the choices in the fight's Actions
 * table. SetUpCommands moves InputSlot through the party, clearing the command of each member who
 * cannot act. It returns either that member's entries with a caption, or the final start/back/over
 * menu. UsableItems, ChooseItem and ChooseSpell then write the item, the spell index and CastSpell
 * for the same InputSlot. AimOf tells the caller whether a group or a member must be picked next.
 */
#include "combat/command_rules.h"

#include "core/text_format.h"

namespace zar {

namespace {

struct CommandEntry {
    Cmd cmd;
    std::string text;
    char key;
};

const CommandEntry kCommands[] = {
    {Cmd::Start, "G)戦　闘　開　始", 'G'},
    {Cmd::Back, "B)戻　る", 'B'},
    {Cmd::Over, "C)や　り　直　す", 'C'},
    {Cmd::Fight, "F)戦　う", 'F'},
    {Cmd::Parry, "P)身　を　守　る", 'P'},
    {Cmd::Spell, "S)呪　文　を　唱　え　る", 'S'},
    {Cmd::Dispel, "D)呪　い　を　解　く", 'D'},
    {Cmd::Item, "U)ア　イ　テ　ム　を　使　う", 'U'},
    {Cmd::Run, "R)逃　げ　る", 'R'},
    {Cmd::Reorder, "E)再　編　成", 'E'},
    {Cmd::Status, "T)ス　テ　ー　タ　ス", 'T'},
};

// Searches the table in order; a command that is not in it falls back to the first entry, the
// start command's text and key.
const CommandEntry& Entry(Cmd cmd) {
    for (const CommandEntry& e : kCommands) {
        if (e.cmd == cmd) return e;
    }
    return kCommands[0];
}

constexpr int kNoCommand = status::NoCommand;

const std::vector<Cmd> kFinalMenu{Cmd::Start, Cmd::Back, Cmd::Over};

// An empty position counts as unable to act, so both walks in SetUpCommands step over it.
bool CanAct(const GameState& s, int position) {
    const CharacterRecord* m = s.Member(position);
    return m && CanChooseCommand(*m);
}

// A member passed over has nothing left to do from an earlier round.
void PassOver(Fight& f, int position) { f.SetAct(position, actcol::Command, command::None); }

}  // namespace

const std::string& CommandText(Cmd cmd) { return Entry(cmd).text; }
char CommandKey(Cmd cmd) { return Entry(cmd).key; }

bool CanChooseCommand(const CharacterRecord& m) { return m.Id > 0 && (m.Status & kNoCommand) == 0; }

CommandMenu SetUpCommands(GameState& s, Fight& f, Direction direction) {
    const int size = s.PartyCount();
    if (f.InputSlot < 1) f.InputSlot = 1;
    if (f.InputSlot <= size) {
        // Forward: each unable member is cleared and skipped; passing the last one leaves
        // InputSlot at size + 1, which the check below turns into the final menu.
        if (direction == Direction::Forward) {
            while (f.InputSlot <= size && !CanAct(s, f.InputSlot)) {
                PassOver(f, f.InputSlot);
                ++f.InputSlot;
            }
        } else {
            // Backward: from slot 3 with members 3 and 2 unable, 3 is cleared and left, then 2 is
            // cleared and the walk lands on 1; if member 1 cannot act either, the final menu is
            // returned.
            while (!CanAct(s, f.InputSlot)) {
                PassOver(f, f.InputSlot);
                if (f.InputSlot - 1 < 2) {
                    f.InputSlot = 1;
                    if (!CanAct(s, 1)) {
                        PassOver(f, 1);
                        return {kFinalMenu, ""};
                    }
                    break;
                }
                --f.InputSlot;
            }
        }
    }
    if (f.InputSlot > size) return {kFinalMenu, ""};
    const CharacterRecord& m = *s.Member(f.InputSlot);
    f.SetAct(f.InputSlot, actcol::Member, m.Id);
    CommandMenu menu;
    // Only members in party slots below 4 get the fight entry.
    if (m.PartySlot < 4) menu.entries.push_back(Cmd::Fight);
    menu.entries.push_back(Cmd::Parry);
    bool knowsFirstLevel = false;
    // Any known first-level spell, in school 0 or 1 and slots 1 to 3, opens the spell entry.
    for (int school = 0; school <= 1; ++school) {
        for (int slot = 1; slot <= 3; ++slot) {
            if (m.KnownSpell(school, 1, slot) != 0) knowsFirstLevel = true;
        }
    }
    if (knowsFirstLevel) menu.entries.push_back(Cmd::Spell);
    if (m.Class == cls::Cleric ||
        ((m.Class == cls::Valkyrie || m.Class == cls::Lord) && m.Level > 9)) {
        menu.entries.push_back(Cmd::Dispel);
    }
    menu.entries.push_back(Cmd::Item);
    menu.entries.push_back(Cmd::Run);
    menu.entries.push_back(Cmd::Status);
    // The member in party slot 1 gets reorder in place of back.
    menu.entries.push_back(m.PartySlot == 1 ? Cmd::Reorder : Cmd::Back);
    menu.caption = m.Name + "はどうしますか？";
    return menu;
}

std::vector<ItemChoice> UsableItems(const GameState& s, const CharacterRecord& m) {
    std::vector<ItemChoice> list;
    for (int p = 0; p < kItemPlaces; ++p) {
        const ItemRecord* item = m.Items[p] != 0 ? s.Item(m.Items[p]) : nullptr;
        // Empty places, unknown catalogue numbers and items without a spell are left out;
        // unidentified items show their unknown name.
        if (!item || item->ItemSpell == 0) continue;
        list.push_back({(m.ItemFlags[p] & itemflag::Unidentified) ? item->UnknownName : item->Name,
                        m.Items[p]});
    }
    return list;
}

Aim AimOf(const SpellRecord& spell) {
    // Target values 1 and 2 call for a group to be picked and 4 for a member; any other value
    // needs no pick.
    if (spell.Target == 1 || spell.Target == 2) return Aim::Group;
    if (spell.Target == 4) return Aim::Member;
    return Aim::None;
}

Aim ChooseItem(GameState& s, Fight& f, int item) {
    const int slot = f.InputSlot;
    f.SetAct(slot, actcol::Item, item);
    const ItemRecord* record = s.Item(item);
    // The first SpellTable entry, counting from 1, whose SpellId equals the item's spell wins;
    // with no match or no record, the spell column keeps its earlier value.
    for (int i = 1; record && i <= kSpellCount; ++i) {
        if (s.SpellTable[i].SpellId == record->ItemSpell) {
            f.SetAct(slot, actcol::Spell, i);
            break;
        }
    }
    const SpellRecord* spell = s.Spell(f.Act(slot, actcol::Spell));
    // An index with no spell record leaves CastSpell default-constructed.
    f.CastSpell = spell ? *spell : SpellRecord{};
    return AimOf(f.CastSpell);
}

Aim ChooseSpell(GameState& s, Fight& f, const std::string& typed) {
    const int slot = f.InputSlot;
    const std::string name = UpperCase(typed);
    f.SetAct(slot, actcol::Command, command::Spell);
    // Entry 0 is the fallback when no name matches.
    f.CastSpell = s.SpellTable[0];
    f.SetAct(slot, actcol::Spell, 0);
    // There is no break: every entry is compared, so the last of equal names is kept.
    for (int i = 1; i <= kSpellCount; ++i) {
        if (name == s.SpellTable[i].Name) {
            f.CastSpell = s.SpellTable[i];
            f.SetAct(slot, actcol::Spell, i);
        }
    }
    return AimOf(f.CastSpell);
}

}  // namespace zar

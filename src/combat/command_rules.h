// The choice of commands before a round, without a window: which member
// chooses next and which entries its menu holds, the items it can use, a
// spell taken from its typed name, and what each choice is aimed at.
#pragma once

#include <string>
#include <vector>

#include "combat/fight_rules.h"

namespace zar {

// The entries of the command menu.
enum class Cmd { Start, Back, Over, Fight, Parry, Spell, Dispel, Item, Run, Reorder, Status };

// The entry's text ("F)戦　う" ...) and its hot key letter.
const std::string& CommandText(Cmd cmd);
char CommandKey(Cmd cmd);

// True when the member can take a command: not lost, ashes, dead, stoned,
// paralysed, asleep or afraid.
bool CanChooseCommand(const CharacterRecord& m);

enum class Direction { Forward, Backward };

// The menu for the member at InputSlot: its entries and the frame's caption
// (empty for the final menu of start, back and start over).
struct CommandMenu {
    std::vector<Cmd> entries;
    std::string caption;
    bool operator==(const CommandMenu&) const = default;
};

// Finds the next member who can act from InputSlot on (forward) or back
// (backward) and gives its menu, or the final menu when every member has
// chosen. A member passed over keeps no command from an earlier round.
CommandMenu SetUpCommands(GameState& state, Fight& fight, Direction direction);

// One entry of the item list: the name shown and the catalogue number.
struct ItemChoice {
    std::string name;
    int item = 0;
    bool operator==(const ItemChoice&) const = default;
};
// The member's items that cast a spell, in place order.
std::vector<ItemChoice> UsableItems(const GameState& state, const CharacterRecord& m);

// What a chosen spell or item is aimed at.
enum class Aim { Group, Member, None };
Aim AimOf(const SpellRecord& spell);

// The member at InputSlot uses catalogue item `item`: its spell is looked up
// by SpellId (the index recorded before stays when none matches).
Aim ChooseItem(GameState& state, Fight& fight, int item);

// The member at InputSlot casts the spell typed: command 2, the spell whose
// name equals the text in upper case (the last of equal names), index 0 when
// none matches.
Aim ChooseSpell(GameState& state, Fight& fight, const std::string& typed);

}  // namespace zar

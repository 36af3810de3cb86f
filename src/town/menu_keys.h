// The key and mouse handling shared by the town's menus: a hot key selects its
// entry and carries it out at once, Esc or Backspace do the same for the way
// back, Enter carries out the selected entry, and so does a click.
#pragma once

#include <functional>
#include <string>

#include "ui/controls.h"

namespace zar {

// Sets `list`'s onKeyDown, onKeyPress and onMouseUp for a menu.
// `hotKeys` holds the key code of each entry in menu order (letters 'A'..'Z',
// digits '0'..'9'); entries past its end have no key. `backEntry` is the entry
// Esc and Backspace pick. `perform` carries out an entry (for Enter and a
// click, whatever entry is selected, -1 for none). `otherKey`, when given,
// sees every other key-down and may consume it by zeroing its code.
void WireMenuKeys(ui::ListBox& list, std::string hotKeys, int backEntry,
                  std::function<void(int)> perform,
                  std::function<void(ui::KeyEvent&)> otherKey = {});

}  // namespace zar

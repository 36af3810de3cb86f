#include "town/menu_keys.h"

#include <utility>

#include "ui/keys.h"

namespace zar {

namespace {

// The entry whose hot key is `code`, or -1. The code is compared whole, so
// that a code beyond the character range never passes for a letter.
int HotKeyEntry(const std::string& hotKeys, int code) {
    for (size_t i = 0; i < hotKeys.size(); ++i) {
        if (code == static_cast<unsigned char>(hotKeys[i])) return static_cast<int>(i);
    }
    return -1;
}

}  // namespace

void WireMenuKeys(ui::ListBox& list, std::string hotKeys, int backEntry,
                  std::function<void(int)> perform, std::function<void(ui::KeyEvent&)> otherKey) {
    ui::ListBox* menu = &list;
    list.onKeyDown = [menu, hotKeys = std::move(hotKeys), backEntry, perform,
                      otherKey = std::move(otherKey)](ui::KeyEvent& e) {
        int entry = -1;
        if (e.code == ui::key::Esc || e.code == ui::key::Backspace) {
            entry = backEntry;
        } else {
            entry = HotKeyEntry(hotKeys, e.code);
        }
        if (entry < 0) {
            if (otherKey) otherKey(e);
            return;
        }
        e.code = 0;
        menu->SetListIndex(entry);
        perform(entry);
    };
    list.onKeyPress = [menu, perform](ui::CharEvent& e) {
        if (e.ch != ui::ch::Enter) return;
        e.ch = 0;
        perform(menu->listIndex());
    };
    list.onMouseUp = [menu, perform = std::move(perform)] { perform(menu->listIndex()); };
}

}  // namespace zar

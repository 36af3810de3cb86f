// Qt key events turned into the classic key codes and typed characters of the
// control layer's input events.
#pragma once

#include <QString>
#include <Qt>
#include <vector>

namespace zar::ui::qt {

// The classic key code of a Qt key (Enter 13, Esc 27, arrows 37..40, digits
// 48..57 and letters 65..90 whatever the shift state, F1 112...), or 0 when it
// has none. A shifted digit key gives its digit: the X11 key code of the digit
// row (10..19 for 1..9, 0) tells it when Qt reports the shifted symbol. The
// number pad's digits give the digit codes too.
int ClassicKeyCode(int qtKey, Qt::KeyboardModifiers modifiers, quint32 nativeScanCode);

// The characters a key press types, for key-press events: the key's text, with
// Enter as 13, Esc 27, Backspace 8; nothing for Delete or while Alt is held.
std::vector<char32_t> TypedCharacters(int qtKey, const QString& text,
                                      Qt::KeyboardModifiers modifiers);

}  // namespace zar::ui::qt

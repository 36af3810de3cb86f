// Qt key events turned into classic key codes and typed characters.
#include "ui/qt/qt_keys.h"

#include <QList>

#include "ui/keys.h"

namespace zar::ui::qt {

// Qt gives a letter key the same value with or without Shift, so letters map by offset alone:
// Qt::Key_C gives key::A + 2.
int ClassicKeyCode(int qtKey, Qt::KeyboardModifiers modifiers, quint32 nativeScanCode) {
    if (qtKey >= Qt::Key_A && qtKey <= Qt::Key_Z) return key::A + (qtKey - Qt::Key_A);
    if (qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9) return key::Digit0 + (qtKey - Qt::Key_0);
    // Qt numbers F1..F24 in a row, so each maps by offset: F5 gives key::F1 + 4.
    if (qtKey >= Qt::Key_F1 && qtKey <= Qt::Key_F24) return key::F1 + (qtKey - Qt::Key_F1);
    switch (qtKey) {
    // Both Enter keys share one code, and so do Tab and Shift+Tab (Backtab).
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return key::Enter;
    case Qt::Key_Escape:
        return key::Esc;
    case Qt::Key_Backspace:
        return key::Backspace;
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
        return key::Tab;
    case Qt::Key_Space:
        return key::Space;
    case Qt::Key_PageUp:
        return key::PageUp;
    case Qt::Key_PageDown:
        return key::PageDown;
    case Qt::Key_End:
        return key::End;
    case Qt::Key_Home:
        return key::Home;
    case Qt::Key_Left:
        return key::Left;
    case Qt::Key_Up:
        return key::Up;
    case Qt::Key_Right:
        return key::Right;
    case Qt::Key_Down:
        return key::Down;
    case Qt::Key_Insert:
        return 45;
    case Qt::Key_Delete:
        return key::Delete;
    case Qt::Key_Shift:
        return key::Shift;
    case Qt::Key_Control:
        return key::Ctrl;
    case Qt::Key_Alt:
        return key::Alt;
    case Qt::Key_Pause:
        return 19;
    case Qt::Key_CapsLock:
        return 20;
    default:
        break;
    }
    // A digit key typed with Shift reports its symbol, which differs between
    // keyboard layouts; the digit row's X11 key codes do not.
    if ((modifiers & Qt::ShiftModifier) && nativeScanCode >= 10 && nativeScanCode <= 19) {
        // X11 key codes 10..18 are the keys 1..9 and 19 is 0: code 12 gives key::Digit0 + 3, the 3
        // key, and code 19 gives key::Digit0.
        return nativeScanCode == 19 ? key::Digit0 : key::Digit0 + int(nativeScanCode) - 9;
    }
    // Any other key, such as a shifted symbol outside the digit row, has no classic code.
    return 0;
}

std::vector<char32_t> TypedCharacters(int qtKey, const QString& text,
                                      Qt::KeyboardModifiers modifiers) {
    // Enter, Esc and Backspace type their control codes whatever text Qt attached to the event,
    // and Delete types nothing.
    switch (qtKey) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return {13};
    case Qt::Key_Escape:
        return {27};
    case Qt::Key_Backspace:
        return {8};
    case Qt::Key_Delete:
        return {};
    default:
        break;
    }
    // Alt held alone stops typing, but Alt together with Ctrl lets the text through.
    if ((modifiers & Qt::AltModifier) && !(modifiers & Qt::ControlModifier)) return {};
    std::vector<char32_t> out;
    for (char32_t c : text.toUcs4()) {
        // Only DEL and NUL are dropped from the text; every other character, other control codes
        // included, passes as given.
        if (c == 0x7F || c == 0) continue;
        out.push_back(c);
    }
    return out;
}

}  // namespace zar::ui::qt

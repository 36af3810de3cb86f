// dlgInpBox2, the message box of fights on the maze screen. It acts on keys
// going down, leaves DialogResult alone for plain messages, and saves the game
// when Ctrl goes down.
#include "dialogs/dialog_windows.h"
#include "ui/keys.h"

namespace zar::dialogs {

InpBox2::InpBox2(ui::Ui& ui, GameState& state, const DialogHooks& hooks)
    : MessageBox(ui, "dlgInpBox2", state, hooks) {}

void InpBox2::KeyDown(ui::KeyEvent& e) {
    // Saving comes before anything else the key does.
    if (e.code == ui::key::Ctrl && hooks_.save) hooks_.save();
    const int code = e.code;
    switch (mode_) {
    case BoxMode::Question:
        if (code == 'Y' || code == ui::key::Enter) {
            Answer(-1);
        } else if (code == 'N' || code == ui::key::Backspace || code == ui::key::Esc) {
            Answer(0);
        }
        break;
    case BoxMode::Message:
        if (code == ui::key::Backspace || code == ui::key::Space || code == ui::key::Enter ||
            code == ui::key::Esc) {
            Close();
        }
        break;
    case BoxMode::Input:
        if (code == ui::key::Enter) {
            Close();
        } else if (code == ui::key::Esc) {
            txtMsg.SetText("");
            Close();
        }
        break;
    }
    if (closed_) e.code = 0;
}

void InpBox2::KeyPress(ui::CharEvent&) {}

void InpBox2::BackOut() {
    switch (mode_) {
    case BoxMode::Question:
        Answer(0);
        break;
    case BoxMode::Input:
        txtMsg.SetText("");
        Close();
        break;
    case BoxMode::Message:
        Close();
        break;
    }
}

}  // namespace zar::dialogs

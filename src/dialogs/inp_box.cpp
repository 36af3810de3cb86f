// dlgInpBox, the ordinary message box, and the layout both message boxes share.
#include <string>
#include <utility>

#include "dialogs/dialog_windows.h"
#include "ui/keys.h"

namespace zar::dialogs {

namespace {
// Layout, in twips.
constexpr int kWidth = 7200;
constexpr int kHeight = 3900;
constexpr int kLeft = 2400;
constexpr int kTop = 2400;
}  // namespace

MessageBox::MessageBox(ui::Ui& ui, std::string name, GameState& state, const DialogHooks& hooks)
    : ui::Window(ui, std::move(name)),
      fraInpBox(Add<ui::Frame>("fraInpBox")),
      lblMsg(Add<ui::Label>("lblMsg", &fraInpBox)),
      txtMsg(Add<ui::TextBox>("txtMsg", &fraInpBox)),
      lblYes(Add<ui::Label>("lblYes", &fraInpBox)),
      lblNo(Add<ui::Label>("lblNo", &fraInpBox)),
      tmr(AddMusicTimer(*this, hooks)),
      state_(state),
      hooks_(hooks) {
    // The window takes the fixed layout: 7200 by 3900 twips, with its top-left corner at 2400,
    // 2400.
    Move(kLeft, kTop, kWidth, kHeight);
    fraInpBox.Move(120, 60, 6840, 3240);
    // Six lines: a fight's longest messages (a spell that kills, a breath
    // that kills) have that many.
    lblMsg.Move(240, 360, 6360, 1680);
    // The text box sits under the six-line message, and it shows only in Input mode, which Ask
    // sets on each call.
    txtMsg.Move(240, 2040, 6360, 390);
    // Yes and No share one row, each about half the frame's width; Ask shows them only in Question
    // mode.
    lblYes.Move(240, 2640, 3000, 330);
    lblNo.Move(3480, 2640, 3000, 330);
    lblYes.SetCaption("&Y)ES [Enter]");
    lblNo.SetCaption("&N)O [ESC or BS]");

    keyPreview = true;
    onKeyDown = [this](ui::KeyEvent& e) {
        // After Close, further keys are blanked and never reach KeyDown until the next Ask clears
        // closed_.
        if (closed_) {
            e.code = 0;
            return;
        }
        KeyDown(e);
    };
    onKeyPress = [this](ui::CharEvent& e) {
        if (closed_) {
            e.ch = 0;
            return;
        }
        KeyPress(e);
    };
    // Only Input mode moves focus to the text box; the other modes leave no control focused.
    onActivate = [this] {
        if (mode_ == BoxMode::Input) txtMsg.SetFocus();
    };
    // Yes stores -1 and No stores 0 in DialogResult, and Ask turns that value into text.
    lblYes.onClick = [this] { Answer(-1); };
    lblNo.onClick = [this] { Answer(0); };
    // A click on the frame dismisses a message or an input, but a question must be answered with
    // Yes or No.
    fraInpBox.onClick = [this] {
        if (mode_ != BoxMode::Question) Close();
    };
    // The user never unloads the window; BackOut hides it instead, so the same object serves the
    // next Ask.
    onQueryUnload = [this](ui::CloseReason reason, bool& cancel) {
        if (reason != ui::CloseReason::User) return;
        cancel = true;  // kept for the next question
        BackOut();
    };
}

// Ask resets mode_ and closed_ before anything shows, so a box closed by the last call takes keys
// again. Input mode returns the typed text. The other modes return DialogResult as decimal text,
// "-1" for Yes and "0" for No.
std::string MessageBox::Ask(const std::string& title, const std::string& message, BoxMode mode,
                            const std::string& text) {
    mode_ = mode;
    closed_ = false;
    fraInpBox.SetCaption(title);
    lblMsg.SetCaption(message);
    txtMsg.SetText("");
    const bool input = mode == BoxMode::Input;
    const bool question = mode == BoxMode::Question;
    txtMsg.SetVisible(input);
    lblYes.SetVisible(question);
    lblNo.SetVisible(question);
    if (input) {
        txtMsg.SetText(text);
        txtMsg.SelectAll();
        SetFocus(&txtMsg);
    } else {
        SetFocus(nullptr);
    }
    ShowModalWithTimer(*this, tmr);
    return input ? txtMsg.text() : std::to_string(state_.DialogResult);
}

// DialogResult is set before Close, so Ask can read it once the modal show returns.
void MessageBox::Answer(int16_t result) {
    state_.DialogResult = result;
    Close();
}

void MessageBox::Close() {
    closed_ = true;
    Hide();
}

InpBox::InpBox(ui::Ui& ui, GameState& state, const DialogHooks& hooks)
    : MessageBox(ui, "dlgInpBox", state, hooks) {}

void InpBox::KeyDown(ui::KeyEvent& e) {
    // Because of this, Ask in Message mode returns the code of the last key that went down, as
    // text.
    if (mode_ != BoxMode::Question) {
        // Every key going down is kept, for callers that ask which key closed
        // a message.
        state_.DialogResult = static_cast<int16_t>(e.code);
        return;
    }
    // Y and N answer on key-down; Enter, Esc and Backspace are left to KeyPress.
    if (e.code == 'Y') {
        Answer(-1);
    } else if (e.code == 'N') {
        Answer(0);
    }
}

void InpBox::KeyPress(ui::CharEvent& e) {
    switch (mode_) {
    case BoxMode::Question:
        if (e.ch == ui::ch::Enter) {
            Answer(-1);
        } else if (e.ch == ui::ch::Esc || e.ch == ui::ch::Backspace) {
            Answer(0);
        }
        break;
    case BoxMode::Input:
        // Esc keeps what was typed, as Enter does.
        if (e.ch == ui::ch::Enter || e.ch == ui::ch::Esc) Close();
        break;
    // Any character closes a plain message.
    case BoxMode::Message:
        Close();
        break;
    }
    // A character that closed the box is blanked.
    if (closed_) e.ch = 0;
}

// Backing out of a question counts as No.
void InpBox::BackOut() {
    if (mode_ == BoxMode::Question) {
        Answer(0);
    } else {
        Close();
    }
}

}  // namespace zar::dialogs

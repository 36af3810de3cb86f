// fdlgRank, the scrolling list window of the rank house. Its grid and label are
// filled by the caller; Backspace, Esc, Enter or a click on the grid closes it.
#include "dialogs/dialog_windows.h"
#include "ui/keys.h"

namespace zar::dialogs {

RankWindow::RankWindow(ui::Ui& ui, const DialogHooks& hooks)
    : ui::Window(ui, "fdlgRank"),
      grdCharacter(Add<ui::Grid>("grdCharacter")),
      lbl(Add<ui::Label>("lbl")),
      lblRemain(Add<ui::Label>("lblRemain")),
      lblKeys(Add<ui::Label>("lblKeys")),
      tmr(AddMusicTimer(*this, hooks)) {
    SetCaption("zuvade");
    Move(600, 600, 12900, 8100);
    grdCharacter.Move(120, 120, 12480, ui::WholeRowsHeight(grdCharacter.font(), 21));
    lbl.Move(120, 6600, 10800, 330);
    lblRemain.Move(11040, 6600, 1560, 330);
    lblRemain.SetCaption("残り");
    lblKeys.Move(120, 7020, 12480, 330);
    lblKeys.SetCaption("ＰａｇｅＵｐ　ＰａｇｅＤｏｗｎ "
                       "矢印キーでスクロール　Ｅｓｃで戻る");

    keyPreview = true;
    onKeyPress = [this](ui::CharEvent& e) {
        if (e.ch == ui::ch::Backspace || e.ch == ui::ch::Esc || e.ch == ui::ch::Enter) {
            Hide();
            e.ch = 0;
        }
    };
    grdCharacter.onClick = [this] { Hide(); };
    onActivate = [this] { grdCharacter.SetFocus(); };
    onQueryUnload = [this](ui::CloseReason reason, bool& cancel) {
        if (reason != ui::CloseReason::User) return;
        cancel = true;
        Hide();
    };
}

void RankWindow::Run() {
    SetFocus(&grdCharacter);
    ShowModalWithTimer(*this, tmr);
}

}  // namespace zar::dialogs

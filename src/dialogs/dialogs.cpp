// The routines through which every screen asks the player something, over the
// five dialog windows.
#include "dialogs/dialogs.h"

#include <utility>

#include "dialogs/dialog_windows.h"

namespace zar {

namespace dialogs {

ui::Timer& AddMusicTimer(ui::Window& window, const DialogHooks& hooks) {
    ui::Timer& tmr = window.Add<ui::Timer>("tmr");
    tmr.SetInterval(1000);
    // The lambda keeps a reference to hooks, so hooks must outlive the window; the hook is checked
    // on each tick, so an empty one is simply skipped.
    tmr.onTick = [&hooks] {
        if (hooks.keepMusicLooping) hooks.keepMusicLooping();
    };
    return tmr;
}

void ShowModalWithTimer(ui::Window& window, ui::Timer& timer) {
    // The guard is made before the timer starts, so any way out of ShowModal, a throw included,
    // stops the timer.
    struct Stop {
        ui::Timer& t;
        ~Stop() { t.SetRunning(false); }
    } stop{timer};
    timer.SetRunning(true);
    window.ShowModal();
}

}  // namespace dialogs

struct Dialogs::Impl {
    // Members are built in declaration order, so hooks is moved in before any window takes its
    // reference.
    Impl(ui::Ui& ui, GameState& state, DialogHooks h)
        : ui(ui),
          hooks(std::move(h)),
          inpBox(ui, state, hooks),
          inpBox2(ui, state, hooks),
          selectBox(ui, state, hooks),
          rank(ui, hooks),
          fileOpen(ui, hooks) {}

    ui::Ui& ui;
    DialogHooks hooks;  // before the windows, which keep a reference to it
    dialogs::InpBox inpBox;
    dialogs::InpBox2 inpBox2;
    dialogs::SelectBox selectBox;
    dialogs::RankWindow rank;
    dialogs::FileOpen fileOpen;
};

Dialogs::Dialogs(ui::Ui& ui, GameState& state, DialogHooks hooks)
    : impl_(std::make_unique<Impl>(ui, state, std::move(hooks))) {
    // The lambda captures this; the window belongs to impl_, which lives no longer than this
    // Dialogs.
    impl_->fileOpen.tell = [this](const std::string& text) { Tell("", text); };
}

Dialogs::~Dialogs() = default;

std::string Dialogs::Open(const std::string& title, const std::string& message, Box kind,
                          const std::string& text) {
    using dialogs::BoxMode;
    const BoxMode boxMode = kind == Box::Input      ? BoxMode::Input
                            : kind == Box::Question ? BoxMode::Question
                                                    : BoxMode::Message;
    // The hook is asked on every call, so the box follows whether a fight is on at that moment.
    ui::Window* fight = impl_->hooks.combatScreen ? impl_->hooks.combatScreen() : nullptr;
    dialogs::MessageBox* box = &impl_->inpBox;
    if (fight != nullptr) {
        box = &impl_->inpBox2;
        const ui::Rect& over = fight->geometry();
        const ui::Rect& g = box->geometry();
        // The box keeps its size and is centred across the screen, 500 units below its top: a
        // screen at left 0 and width 9600 with a box of width 4800 puts the box at left 2400.
        box->Move(over.left + (over.width - g.width) / 2, over.top + 500, g.width, g.height);
    }
    std::string answer = box->Ask(title, message, boxMode, text);
    const char* entry = kind == Box::Input      ? "input"
                        : kind == Box::Question ? "question"
                                                : "message";
    // Each exchange is recorded with its kind, title, message and answer after the box closes.
    impl_->ui.AddTranscript({entry, title, message, answer});
    return answer;
}

void Dialogs::Tell(const std::string& title, const std::string& message) {
    Open(title, message, Box::Message, "");
}

bool Dialogs::AskYesNo(const std::string& title, const std::string& question) {
    // The question box answers "-1" for yes, so any other text counts as no.
    return Open(title, question, Box::Question, "") == "-1";
}

std::string Dialogs::AskText(const std::string& title, const std::string& message,
                             const std::string& text) {
    return Open(title, message, Box::Input, text);
}

std::optional<int> Dialogs::ChooseMember(const std::string& prompt) {
    const int picked = impl_->selectBox.Choose(prompt);
    // The choice is recorded even when the player backs out, with an empty name.
    impl_->ui.AddTranscript({"choice", "", prompt, impl_->selectBox.pickedName()});
    if (picked < 0) return std::nullopt;
    return picked;
}

std::optional<int> Dialogs::ChooseCharacter(ChooserForm form) {
    // The form stays set, so later ChooseMember calls use it too.
    impl_->selectBox.SetWide(form == ChooserForm::Wide);
    return ChooseMember("キャラクターを選んでください");
}

ui::Grid& Dialogs::RankGrid() { return impl_->rank.grdCharacter; }

ui::Label& Dialogs::RankLabel() { return impl_->rank.lbl; }

void Dialogs::ShowRankWindow() { impl_->rank.Run(); }

std::string Dialogs::ChooseFile(const std::string& pattern, const std::string& current) {
    std::string path = impl_->fileOpen.Choose(pattern, current);
    // The transcript takes the window caption as its title and the pattern as its message.
    impl_->ui.AddTranscript({"file", impl_->fileOpen.caption(), pattern, path});
    return path;
}

const std::string& Dialogs::chosenFilePath() const { return impl_->fileOpen.chosenPath(); }

}  // namespace zar

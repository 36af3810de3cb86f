// The player bot's hands and eyes. The bot plays as a player sits at the
// game: it looks at the windows and at what the game shows, then gives one
// input event, which the game's loop takes through the one input funnel (the
// back end asks `NextEvent`). The bot's play runs on a stack of its own (a
// context switched to and from on the game's thread, no second thread): it
// runs from the game's asking until it gives its next event, and waits there
// until the game asks again. So whatever the bot reads between two events is
// the game at rest, and the switch costs no trip through the scheduler.
#pragma once

#include <ucontext.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/game_state.h"
#include "ui/input.h"
#include "ui/ui.h"

namespace zar::bot {

// Thrown on the bot thread when the game ended under it: the bot unwinds.
struct GameGone {};

// Thrown by the bot's own logic when it cannot go on (a screen it does not
// know, a loop without progress): the run ends as given up, with the reason.
struct GiveUp {
    std::string why;
};

class BotDriver {
public:
    explicit BotDriver(ui::Ui& ui);
    virtual ~BotDriver();
    BotDriver(const BotDriver&) = delete;
    BotDriver& operator=(const BotDriver&) = delete;

    // The game the bot reads (never writes). Set before the first event.
    void SetGame(const GameState& state) { state_ = &state; }

    // The back end's side: the next event, or nothing when the bot is done.
    std::optional<ui::InputEvent> NextEvent();
    // Unwinds the bot's play if it still waits for the game (the game ended
    // first).
    void Stop();

    // Set when the bot's play ended by itself: what it says happened.
    const std::string& endNote() const { return endNote_; }
    bool finished() const { return finished_; }
    // Events given so far.
    uint64_t eventsGiven() const { return given_; }

    // A line of the bot's own log (standard error when --bot-log is set).
    std::function<void(const std::string&)> log;

protected:
    // The bot's whole game, run on its thread; returns the end note.
    virtual std::string Play() = 0;

    // --- hands: each gives one event and returns when the game waits again.
    void Send(const ui::InputEvent& e);
    void Key(const std::string& name);  // e.g. "Enter", "A", "Up"
    void KeyCode(int code, bool shift = false, bool ctrl = false);
    void Type(const std::string& text);  // text into the focused text box
    void Click(const std::string& target, int row = -1);
    void Wait(int64_t ms);

    // --- eyes.
    ui::Ui& ui() const { return ui_; }
    const GameState& state() const { return *state_; }
    ui::Window* Active() const { return ui_.ActiveWindow(); }
    std::string ActiveName() const;
    // A control of a window by name (null when none).
    ui::Control* Find(const std::string& window, const std::string& control) const;
    // Whether the control is shown on the screen.
    bool Shown(const std::string& window, const std::string& control) const;
    // The caption of a label or frame, the text of a text box, else "".
    std::string TextOf(const std::string& window, const std::string& control) const;
    // The focused control's name in the active window ("" when none).
    std::string FocusName() const;
    // The entries of a list box.
    std::vector<std::string> ListEntries(const std::string& window, const std::string& control) const;
    void Note(const std::string& line) const {
        if (log) log(line);
    }

private:
    // The bot's stack runs this: Play, its end noted, back to the game.
    static void Entry(unsigned high, unsigned low);
    void RunPlay();
    // Switches from the game's stack to the bot's and back.
    void SwitchToBot();
    void SwitchToGame();

    ui::Ui& ui_;
    const GameState* state_ = nullptr;
    ucontext_t gameContext_{};
    ucontext_t botContext_{};
    std::unique_ptr<char[]> stack_;
    void* fakeStack_ = nullptr;  // the address sanitizer's bookkeeping of a switch
    const void* gameStackBottom_ = nullptr;
    size_t gameStackSize_ = 0;
    bool started_ = false;
    bool stopping_ = false;
    bool finished_ = false;
    std::optional<ui::InputEvent> pending_;
    std::string endNote_;
    uint64_t given_ = 0;
};

}  // namespace zar::bot

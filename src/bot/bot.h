// The player bot: plays a new game from the town to the last fight through
// the same input as a player (keys, text, clicks and waits given to the one
// funnel), reading the windows and the game only to decide. It makes a party
// at the training grounds, equips it at the shop, levels it up at the inn,
// raises its dead at the temple, explores each floor with a map of what it
// has seen, fights, opens chests, follows the story's hints to the seven
// keys and goes down to the last fight.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "bot/bot_driver.h"

namespace zar::bot {

// How a bot run ended (the program's exit status).
enum class BotOutcome {
    Won,       // the last fight was won
    Lost,      // the party is lost for good
    GaveUp,    // the bot could not go on
};

struct BotSettings {
    // Give up after this many input events (a bot that goes round in circles
    // must end).
    uint64_t eventLimit = 20'000'000;
};

class Bot : public BotDriver {
public:
    Bot(ui::Ui& ui, BotSettings settings = {});
    ~Bot() override;

    BotOutcome outcome() const { return outcome_; }

protected:
    std::string Play() override;

private:
    // --- the dialogs (bot.cpp) -------------------------------------------
    enum class Box { None, Message, Question, Input, Chooser };
    // What modal box is active now.
    Box ActiveBox() const;
    // The text of the active message box (its message label), its title.
    std::string BoxText() const;
    std::string BoxTitle() const;
    // Closes plain messages with Enter until none is open; returns how many.
    int DismissMessages();
    // Answers the active question.
    void Answer(bool yes);
    // Checks the event budget and that the game still runs.
    void Tick();

    // --- the town (town_skills.cpp) ---------------------------------------
    // Each starts and ends on the town's menu (frmCastle active, no box).
    void CreateParty();
    void FormParty();
    void BuyAndEquip();
    void RestAtInn();
    void VisitTemple();

    // --- the maze (maze_skills.cpp) -----------------------------------------
    void Expedition();

    BotSettings settings_;
    BotOutcome outcome_ = BotOutcome::GaveUp;
    // Roster indices of the bot's six, in marching order.
    std::vector<int> members_;
};

}  // namespace zar::bot

// How the game's rules speak to the player: they tell something, ask a yes/no
// question, ask for a text or have the player choose a party member. The
// screens answer through the dialogs; a rule that runs without a window (a
// test, a bot) answers through a teller of its own.
#pragma once

#include <optional>
#include <string>

namespace zar {

class Teller {
public:
    virtual ~Teller() = default;

    // Shows `message` under `title` (empty: no title) and waits until the player
    // has read it.
    virtual void Tell(const std::string& title, const std::string& message) = 0;

    // Asks a yes/no question; true when the player answers yes.
    virtual bool AskYesNo(const std::string& title, const std::string& question) = 0;

    // Asks for a text, the field holding `text` at first; returns what the field
    // holds when the player closes it.
    virtual std::string AskText(const std::string& title, const std::string& message,
                                const std::string& text = "") = 0;

    // Has the player choose one of the party members; returns the chosen
    // member's roster index, or nothing when the player backs out.
    virtual std::optional<int> ChooseMember(const std::string& prompt) = 0;
};

}  // namespace zar

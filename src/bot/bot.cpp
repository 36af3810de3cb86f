/*
 * Plays a whole game for the bot. Play clears opening messages, presses past the title and builds
 * and equips a party when the town has none. It then repeats trips, with inn, temple and shop
 * between them, until Expedition sets a win or a loss or the party is wiped out. The dialog
 * helpers judge boxes by the active window's name and which controls are shown. Tick bounds the
 * run by throwing GiveUp once the event budget is spent.
 */
#include "bot/bot.h"

#include "ui/controls.h"
#include "ui/window.h"

namespace zar::bot {

Bot::Bot(ui::Ui& ui, BotSettings settings) : BotDriver(ui), settings_(settings) {}

// Stopping here unwinds Play while Bot's own members still exist; the base destructor's Stop then
// returns at once because the play has finished.
Bot::~Bot() { Stop(); }

void Bot::Tick() {
    if (eventsGiven() > settings_.eventLimit) {
        throw GiveUp{"more than " + std::to_string(settings_.eventLimit) + " input events"};
    }
}

Bot::Box Bot::ActiveBox() const {
    const std::string name = ActiveName();
    if (name == "frmSelectBox") return Box::Chooser;
    if (name != "dlgInpBox" && name != "dlgInpBox2") return Box::None;
    // A yes label marks a question and a text field an input box; a box showing neither is taken
    // as a plain message.
    if (Shown(name, "lblYes")) return Box::Question;
    if (Shown(name, "txtMsg")) return Box::Input;
    return Box::Message;
}

std::string Bot::BoxText() const {
    const std::string name = ActiveName();
    if (name == "frmSelectBox") return TextOf(name, "lblMsg");
    return TextOf(name, "lblMsg");
}

std::string Bot::BoxTitle() const { return TextOf(ActiveName(), "fraInpBox"); }

int Bot::DismissMessages() {
    int n = 0;
    while (ActiveBox() == Box::Message) {
        Note("message: " + BoxText());
        Key("Enter");
        ++n;
        Tick();
    }
    return n;
}

void Bot::Answer(bool yes) {
    if (ActiveBox() != Box::Question) throw GiveUp{"no question to answer"};
    Note(std::string("question: ") + BoxText() + (yes ? " -> yes" : " -> no"));
    Key(yes ? "Y" : "N");
}

std::string Bot::Play() {
    DismissMessages();
    // The title: any key, then the town fades in.
    for (int i = 0; i < 20 && ActiveName() == "frmTitle"; ++i) {
        Key("Space");
        Wait(500);
    }
    if (ActiveName() != "frmCastle") throw GiveUp{"the game did not open on the town but on " + ActiveName()};
    Note("in town; party of " + std::to_string(state().PartyCount()));
    // A prepared game whose party stands in town is played as it is.
    if (state().PartyCount() == 0) {
        CreateParty();
        FormParty();
        BuyAndEquip();
    }
    for (int trip = 1;; ++trip) {
        Expedition();
        if (outcome_ == BotOutcome::Won) return "won the last fight";
        if (outcome_ == BotOutcome::Lost) return "the party is lost for good";
        // A party wiped out leaves its bodies below; nobody is left to play.
        if (state().PartyCount() == 0) {
            outcome_ = BotOutcome::Lost;
            return "the party was wiped out on trip " + std::to_string(trip);
        }
        RestAtInn();
        VisitTemple();
        BuyAndEquip();
        // The golden key's price, gathered into one purse for the merchant.
        if (!PartyCarries(kGoldenKey) && PartyGold() >= int64_t{kGoldenKeyPrice} + 100'000) {
            for (int m : members_) {
                if (Living(m)) {
                    GatherGoldTo(m);
                    break;
                }
            }
        }
        Tick();
    }
}

}  // namespace zar::bot

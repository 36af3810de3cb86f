// The bot in town: the training grounds, the tavern, the shop, the inn and
// the temple.
#include "bot/bot.h"

namespace zar::bot {

void Bot::CreateParty() { throw GiveUp{"cannot make a party yet"}; }
void Bot::FormParty() {}
void Bot::BuyAndEquip() {}
void Bot::RestAtInn() {}
void Bot::VisitTemple() {}

}  // namespace zar::bot

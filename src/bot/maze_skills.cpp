// The bot in the maze: walking with its map, the events, fights and chests.
#include "bot/bot.h"

namespace zar::bot {

void Bot::Expedition() { throw GiveUp{"cannot go into the maze yet"}; }

}  // namespace zar::bot

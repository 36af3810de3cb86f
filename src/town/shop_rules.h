// The shop's rules as plain functions over the game state: what each of its
// four lists offers and what buying, selling, uncursing and identifying do to
// the customer and to the shop's stock (the item catalogue's Stock, so the
// shop's goods are the same for every customer and are kept with the game).
// The shop screen adds the grid, the prompts and the shopkeeper's words.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/game_state.h"

namespace zar {

// One row of the shop's item grid: a mark or a place number, a name and a
// price; `key` is the catalogue number (buying) or the carried place 0..9.
struct ShopRow {
    int key = 0;
    std::string mark;
    std::string name;
    int32_t price = 0;
    bool operator==(const ShopRow&) const = default;
};

// What the shop pays for an item, and takes for identifying it: half the price,
// cut toward zero.
int32_t HalfPrice(int32_t price);

// Every catalogue item 1..500 with a Stock of at least 1, in catalogue order:
// "#" when the customer may not use it, its name and its price.
std::vector<ShopRow> BuyList(const GameState& state, const CharacterRecord& customer);
// Every occupied place whose item is in the catalogue: the place, the name
// shown (the unknown name while unidentified) and half the price.
std::vector<ShopRow> SellList(const GameState& state, const CharacterRecord& customer);
// Every place holding a cursed item (bit 16): the place, the name shown and the
// full price.
std::vector<ShopRow> UncurseList(const GameState& state, const CharacterRecord& customer);
// Every place holding an unidentified item (bit 32): the place, the unknown name
// and half the price.
std::vector<ShopRow> IdentifyList(const GameState& state, const CharacterRecord& customer);

enum class BuyResult {
    Bought,      // "まいどありっ" / "他にも何かいかがですか？"
    BoughtLast,  // "まいどありっ" / "これが最後の一つですよ": the stock is now 0
    NoGold,      // "お金が足りませんよ" / "もっと稼いできて下さい"
    PackFull,    // "アイテムが一杯ですよ" / "何か売って下さい"
    NotOffered,  // no such item, or none in stock: nothing happens
};
// Buys catalogue item `number`: the price is paid, the item goes identified and
// not worn into the first empty place (marked unusable when the customer may
// not use it), and the stock drops by one. Refusals change nothing.
BuyResult Buy(GameState& state, CharacterRecord& customer, int number);

enum class SellResult {
    Sold,
    Cursed,    // "呪われてますよ"
    Equipped,  // "装備してるものは引き取れませんよ"
    NotTaken,  // "それはうちじゃ引き取れないよ": an item of Kind 128
    NoItem,    // nothing (or nothing the catalogue knows) in that place
};
// Sells the item in `place` for half its price; the stock grows by one unless
// it is negative (such items are never offered). Refusals change nothing.
SellResult Sell(GameState& state, CharacterRecord& customer, int place);

enum class FeeResult {
    Done,
    NoGold,  // "お金が足りませんよ" / "もっと稼いできて下さい"
    NoItem,  // no cursed (or unidentified) catalogue item in that place
};
// Removes the cursed item in `place` for its full price: the item is destroyed,
// and when it was worn its armour class bonus and regeneration leave the
// customer (an item no longer worn changes neither).
FeeResult Uncurse(GameState& state, CharacterRecord& customer, int place);
// Identifies the item in `place` for half its price.
FeeResult IdentifyForFee(GameState& state, CharacterRecord& customer, int place);

}  // namespace zar

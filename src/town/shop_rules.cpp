/*
 * Computes the shop's four offer lists and carries out buying, selling, uncursing and paid
 * identification directly on the game state. The three carried-item lists come from one template
 * that walks the carried places, filters them by the place's flags and prices each row, while the
 * buy list walks the catalogue instead. Each action tests all of its refusals before it changes
 * anything. Every gold change is widened to 64 bits and passed through SaturateLong before it is
 * stored back.
 */
#include "town/shop_rules.h"

#include <algorithm>
#include <string>

#include "camp/equipment_rules.h"
#include "core/item_marks.h"
#include "core/saturate.h"

namespace zar {

namespace {

// The catalogue item in a carried place, or null for an empty place, a place
// outside 0..9 or a number the catalogue does not hold.
const ItemRecord* Carried(const GameState& state, const CharacterRecord& c, int place) {
    // The range check comes first so Items is never indexed out of bounds; a place holding 0 is
    // empty, and a null from state.Item is treated by every caller as no item.
    if (place < 0 || place >= kItemPlaces || c.Items[place] == 0) return nullptr;
    return state.Item(c.Items[place]);
}

// One row per carried place whose flags pass `wanted`.
template <class Wanted, class Price>
std::vector<ShopRow> PlaceList(const GameState& state, const CharacterRecord& c, Wanted wanted,
                               Price price) {
    std::vector<ShopRow> rows;
    for (int k = 0; k < kItemPlaces; ++k) {
        const ItemRecord* item = Carried(state, c, k);
        // Rows keep place order, and the key is the place itself, so the row for place 7 is sold
        // or served as place 7.
        if (item == nullptr || !wanted(c.ItemFlags[k])) continue;
        rows.push_back(
            {k, std::to_string(k), ShownItemName(*item, c.ItemFlags[k]), price(item->Price)});
    }
    return rows;
}

}  // namespace

// Integer division truncates toward zero: 7 gives 3, and -7 gives -3.
int32_t HalfPrice(int32_t price) { return price / 2; }

std::vector<ShopRow> BuyList(const GameState& state, const CharacterRecord& customer) {
    std::vector<ShopRow> rows;
    // Numbering starts at 1, so slot 0 of ItemCatalogue is never listed; a negative Stock is
    // skipped just like 0.
    for (int n = 1; n <= kCatalogueSize; ++n) {
        const ItemRecord& item = state.ItemCatalogue[n];
        if (item.Stock < 1) continue;
        // MayUse only sets the mark; an item the customer may not use is still offered and can be
        // bought.
        rows.push_back({n, MayUse(item, customer) ? "" : "#", item.Name, item.Price});
    }
    return rows;
}

std::vector<ShopRow> SellList(const GameState& state, const CharacterRecord& customer) {
    // Every carried catalogue item is listed at half price whatever its flags; cursed, worn and
    // key items are refused later by Sell.
    return PlaceList(
        state, customer, [](int16_t) { return true; }, HalfPrice);
}

std::vector<ShopRow> UncurseList(const GameState& state, const CharacterRecord& customer) {
    return PlaceList(
        state, customer, [](int16_t f) { return (f & itemflag::Cursed) != 0; },
        [](int32_t p) { return p; });
}

std::vector<ShopRow> IdentifyList(const GameState& state, const CharacterRecord& customer) {
    return PlaceList(
        state, customer, [](int16_t f) { return (f & itemflag::Unidentified) != 0; }, HalfPrice);
}

BuyResult Buy(GameState& state, CharacterRecord& customer, int number) {
    ItemRecord* item = state.Item(number);
    // The number < 1 test refuses slot 0 and negative numbers even when state.Item returns a
    // record for them.
    if (item == nullptr || number < 1 || item->Stock < 1) return BuyResult::NotOffered;
    // Gold is checked before space, so a customer who is both short of gold and fully packed is
    // told NoGold.
    if (customer.Gold < item->Price) return BuyResult::NoGold;
    // The first place holding 0 is taken: with places 0 to 2 filled, the item lands in place 3.
    const auto free = std::find(customer.Items.begin(), customer.Items.end(), 0);
    if (free == customer.Items.end()) return BuyResult::PackFull;
    const auto k = static_cast<size_t>(free - customer.Items.begin());
    customer.Gold = SaturateLong(int64_t{customer.Gold} - item->Price);
    // The catalogue number is the item's own number (its Id in sound data).
    customer.Items[k] = static_cast<int16_t>(number);
    // The flags are overwritten whole, so any bits left over from the place's earlier item are
    // gone.
    customer.ItemFlags[k] = MayUse(*item, customer) ? 0 : itemflag::Unusable;
    --item->Stock;
    // The test uses the stock after the decrement: buying at Stock 1 leaves 0, returns BoughtLast,
    // and drops the item from the next BuyList.
    return item->Stock > 0 ? BuyResult::Bought : BuyResult::BoughtLast;
}

SellResult Sell(GameState& state, CharacterRecord& customer, int place) {
    if (Carried(state, customer, place) == nullptr) return SellResult::NoItem;
    ItemRecord* item = state.Item(customer.Items[place]);
    const int16_t flags = customer.ItemFlags[place];
    // The order of these checks decides the answer: an item that is both cursed and worn reports
    // Cursed, not Equipped.
    if (flags & itemflag::Cursed) return SellResult::Cursed;
    if (flags & itemflag::Worn) return SellResult::Equipped;
    if (item->Kind == itemkind::Key) return SellResult::NotTaken;
    customer.Items[place] = 0;
    customer.ItemFlags[place] = 0;
    customer.Gold = SaturateLong(int64_t{customer.Gold} + HalfPrice(item->Price));
    // A stock of 0 becomes 1, so a sold item reappears in BuyList for every customer.
    if (item->Stock >= 0) item->Stock = SaturateInteger(int64_t{item->Stock} + 1);
    return SellResult::Sold;
}

FeeResult Uncurse(GameState& state, CharacterRecord& customer, int place) {
    const ItemRecord* item = Carried(state, customer, place);
    if (item == nullptr || (customer.ItemFlags[place] & itemflag::Cursed) == 0)
        return FeeResult::NoItem;
    // Uncursing costs the full price; a customer holding exactly the price can pay.
    if (item->Price > customer.Gold) return FeeResult::NoGold;
    // Only a worn item's armour class and regeneration are on the customer; a
    // cursed item that is carried but no longer worn (a class change takes
    // everything off) gave them back when it came off.
    const bool worn = (customer.ItemFlags[place] & itemflag::Worn) != 0;
    // The Worn bit has to be read into worn before the flags are zeroed here.
    customer.Items[place] = 0;
    customer.ItemFlags[place] = 0;
    customer.Gold = SaturateLong(int64_t{customer.Gold} - item->Price);
    if (worn) {
        // Subtracting reverses the bonus: BaseAC 5 with an ACBonus of -2 becomes 7.
        customer.BaseAC = SaturateLong(int64_t{customer.BaseAC} - item->ACBonus);
        customer.Regen = SaturateInteger(int64_t{customer.Regen} - item->Regen);
    }
    return FeeResult::Done;
}

FeeResult IdentifyForFee(GameState& state, CharacterRecord& customer, int place) {
    const ItemRecord* item = Carried(state, customer, place);
    if (item == nullptr || (customer.ItemFlags[place] & itemflag::Unidentified) == 0)
        return FeeResult::NoItem;
    // The fee matches the sale price: an item priced 101 costs 50 to identify.
    const int32_t fee = HalfPrice(item->Price);
    if (fee > customer.Gold) return FeeResult::NoGold;
    // Only the Unidentified bit is cleared; Cursed, Worn and Unusable stay as they were.
    customer.ItemFlags[place] &= ~itemflag::Unidentified;
    customer.Gold = SaturateLong(int64_t{customer.Gold} - fee);
    return FeeResult::Done;
}

}  // namespace zar

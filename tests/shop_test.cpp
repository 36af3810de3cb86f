// The shop on a bare town window: choosing the customer, buying down to the
// last of a stock, selling at half price, lifting curses, identifying,
// gathering the gold, every refusal with the shopkeeper's words, the prompts,
// the way back to the castle-town menu, and what is saved.
#include "town/shop.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <string>
#include <vector>

#include "core/data_files.h"
#include "core/party.h"
#include "screens/party_table.h"
#include "support/game_fixture.h"
#include "ui/input.h"
#include "ui/keys.h"

namespace zar {
namespace {

using Lines = std::vector<std::string>;

// Answers for n message boxes.
std::string Enters(int n) {
    std::string out;
    for (int i = 0; i < n; ++i) out += "key Enter\n";
    return out;
}

constexpr const char* kWhoEnters =
    "トロメア商店\n誰が入りますか？ 番号を選んで下さい\n\nＥＳＣ or ＢＳで抜ける";
constexpr const char* kGreetAlf = "いらっしゃい アルフ　さん   今日はどのようなご用件で？";
constexpr const char* kNoGold = "message:トロメア亭主:お金が足りませんよ\nもっと稼いできて下さい";

// The shop over a bare town window: the prompt label, a party table with the
// town's keys for it (a digit or Enter picks, Esc goes back), and the shop.
// `answers` is what the message boxes read.
struct Desk {
    explicit Desk(const std::string& answers = "") : f(answers) {
        SetupPartyGrid(party);
        party.SetEnabled(false);
        party.onKeyDown = [this](ui::KeyEvent& e) {
            if (e.code >= ui::key::Digit0 + 1 && e.code <= ui::key::Digit0 + kMaxPartySize) {
                party.SetRow(std::min(e.code - ui::key::Digit0, party.rows() - 1));
                e.code = 0;
                shop.GridPicked(party.row());
            } else if (e.code == ui::key::Esc || e.code == ui::key::Backspace) {
                e.code = 0;
                shop.GridBack();
            }
        };
        party.onKeyPress = [this](ui::CharEvent& e) {
            if (e.ch == ui::ch::Enter) shop.GridPicked(party.row());
        };
    }
    ~Desk() { EXPECT_EQ(f.backend.remaining(), 0u) << "a message box was not shown"; }

    // An item anybody may use.
    ItemRecord& Item(int n, const char* name, int32_t price, int16_t stock) {
        ItemRecord& it = s.ItemCatalogue[n];
        it.Id = static_cast<int16_t>(n);
        it.Name = name;
        it.UnknownName = std::string("？") + name;
        it.Kind = itemkind::Weapon;
        it.Price = price;
        it.Stock = stock;
        it.ClassMask = 0x7FFF;
        it.SexMask = 3;
        it.AlignMask = 7;
        it.RaceMask = 31;
        return it;
    }
    CharacterRecord& Member(int index, const char* name, int32_t gold) {
        CharacterRecord& c = s.Roster[index];
        c.Id = index;
        c.Name = name;
        c.Class = cls::Fighter;
        c.Race = race::Human;
        c.Sex = sex::Male;
        c.Alignment = align::Good;
        c.Level = 1;
        c.HP = c.MaxHP = 10;
        c.BaseAC = 10;
        c.Gold = gold;
        c.LocFloor = -1;
        c.PartySlot = static_cast<int16_t>(index);
        return c;
    }
    // The party table filled, the window shown, the shop entered.
    bool Enter() {
        s.PartySize = RebuildParty(s, &party, -1, s.CurrentGroup);
        win.Show();
        return shop.Open();
    }
    void Feed(const std::string& lines) {
        for (const ui::InputEvent& e : ui::ParseScript(lines).events) {
            ASSERT_EQ(f.ui.Input(e), "") << ui::FormatScriptLine(e);
        }
    }
    Lines Told() {
        Lines out;
        for (const auto& e : f.ui.transcript())
            out.push_back(e.kind + ":" + e.title + ":" + e.text);
        return out;
    }
    // The grid's rows below the header: mark, name, price.
    Lines Rows() {
        Lines out;
        ui::Grid& g = shop.items();
        for (int r = 1; r < g.rows(); ++r)
            out.push_back(g.Cell(r, 0) + "|" + g.Cell(r, 1) + "|" + g.Cell(r, 2));
        return out;
    }
    GameState Saved() {
        GameState saved;
        EXPECT_TRUE(
            DecodeZar1(testing::ReadBytes(f.temp / "game" / kPlayerFileName), saved).complete);
        return saved;
    }
    ui::Control* Focused() { return win.focused(); }

    testing::GameFixture f;
    GameState& s = f.state();
    ui::Window win{f.ui, "frmCastle"};
    ui::Label& lbl = win.Add<ui::Label>("lbl");
    ui::Grid& party = win.Add<ui::Grid>("grdParty");
    int backInTown = 0;
    Shop shop{f.ctx, win, party, lbl, [this] { ++backInTown; }};
};

// Choosing the customer, the menu, and the two ways out.
TEST(Shop, ChoosingTheCustomerAndLeaving) {
    Desk d(Enters(1));
    d.f.music.MusicTable[kMusicShop] = "shop.mid";
    EXPECT_FALSE(d.Enter());
    EXPECT_EQ(d.f.music.CurrentMusicPath(), "");
    EXPECT_EQ(d.Told(), Lines{"message::パーティーを組んでいません"});
    EXPECT_EQ(d.shop.mode(), Shop::Mode::None);

    d.Member(1, "アルフ", 0);
    d.Member(2, "ベラ", 0);
    ASSERT_TRUE(d.Enter());
    EXPECT_EQ(d.f.music.CurrentMusicPath(), "shop.mid");
    EXPECT_EQ(d.lbl.caption(), kWhoEnters);
    EXPECT_EQ(d.shop.mode(), Shop::Mode::Choosing);
    EXPECT_TRUE(d.party.enabled());
    EXPECT_EQ(d.Focused(), &d.party);
    EXPECT_FALSE(d.shop.Showing());

    // A digit beyond the last row picks the last member.
    d.Feed("key 6");
    EXPECT_EQ(d.s.SheetCharacter, 2);
    EXPECT_EQ(d.lbl.caption(), "いらっしゃい ベラ　さん   今日はどのようなご用件で？");
    EXPECT_FALSE(d.party.enabled());
    EXPECT_TRUE(d.shop.Showing());
    EXPECT_EQ(d.shop.menu().listIndex(), 0);
    EXPECT_EQ(d.Focused(), &d.shop.menu());
    EXPECT_EQ(d.shop.menu().ItemText(4), "P)お 金 を 集 め る");

    // Each of L, Esc and Backspace (and a click on the last entry) leaves.
    for (const char* out : {"key L", "key Esc", "key Backspace", "click lstShop 5"}) {
        d.Feed(out);
        EXPECT_FALSE(d.shop.Showing()) << out;
        EXPECT_EQ(d.lbl.caption(), kWhoEnters) << out;
        EXPECT_TRUE(d.party.enabled()) << out;
        EXPECT_EQ(d.Focused(), &d.party) << out;
        EXPECT_EQ(d.shop.mode(), Shop::Mode::Choosing) << out;
        d.Feed("key 1");
        EXPECT_EQ(d.lbl.caption(), kGreetAlf);
    }
    d.Feed("key L");
    // Esc in the party table goes back to the castle town.
    d.Feed("key Esc");
    EXPECT_EQ(d.backInTown, 1);
    EXPECT_EQ(d.shop.mode(), Shop::Mode::None);
    EXPECT_EQ(d.lbl.caption(), "");
    EXPECT_FALSE(d.party.enabled());
    EXPECT_EQ(d.Told().size(), 1u);
}

// The buy list offers what is in stock, marks what the customer may not use,
// sells the last one and drops it, and refuses without gold or room.
TEST(Shop, BuyingDownToTheLastOfAStock) {
    Desk d(Enters(4));
    d.Item(1, "ロングソード", 100, 1);
    d.Item(2, "ダガー", 10, 5).ClassMask = cls::Wizard;  // not for a fighter
    d.Item(3, "品切れ", 1, 0);
    d.Item(4, "非売品", 1, -1);
    d.Item(7, "王冠", 10000, 2);
    CharacterRecord& alf = d.Member(1, "アルフ", 150);
    ASSERT_TRUE(d.Enter());
    d.Feed("key 1\nkey B");
    EXPECT_EQ(d.shop.mode(), Shop::Mode::Buying);
    EXPECT_EQ(d.Focused(), &d.shop.items());
    EXPECT_FALSE(d.shop.menu().visible());
    EXPECT_EQ(d.Rows(), (Lines{"|ロングソード|100", "#|ダガー|10", "|王冠|10000"}));
    EXPECT_EQ(d.shop.items().RowData(3), 7);
    EXPECT_EQ(d.lbl.caption(),
              "何をお買い上げですか？\n所持金 150\nＥｎｔｅｒで購入  Ｅｓｃ or ＢＳで抜ける");

    d.Feed("key Enter");  // the last sword
    EXPECT_EQ(d.Told().back(), "message:トロメア亭主:まいどありっ\nこれが最後の一つですよ");
    EXPECT_EQ(alf.Gold, 50);
    EXPECT_EQ(alf.Items[0], 1);
    EXPECT_EQ(alf.ItemFlags[0], 0);
    EXPECT_EQ(d.s.ItemCatalogue[1].Stock, 0);
    EXPECT_EQ(d.Rows(), (Lines{"#|ダガー|10", "|王冠|10000"}));
    EXPECT_EQ(d.lbl.caption(),
              "何をお買い上げですか？\n所持金 50\nＥｎｔｅｒで購入  Ｅｓｃ or ＢＳで抜ける");
    EXPECT_EQ(d.Saved().ItemCatalogue[1].Stock, 0);
    EXPECT_EQ(d.Saved().Roster[1].Items[0], 1);

    d.Feed("click grdItem 1");  // a dagger the fighter cannot use
    EXPECT_EQ(d.Told().back(), "message:トロメア亭主:まいどありっ\n他にも何かいかがですか？");
    EXPECT_EQ(alf.Items[1], 2);
    EXPECT_EQ(alf.ItemFlags[1], itemflag::Unusable);
    EXPECT_EQ(d.s.ItemCatalogue[2].Stock, 4);
    EXPECT_EQ(d.Rows().size(), 2u);

    d.Feed("click grdItem 2");  // the crown is too dear
    EXPECT_EQ(d.Told().back(), kNoGold);
    EXPECT_EQ(alf.Gold, 40);
    EXPECT_EQ(d.s.ItemCatalogue[7].Stock, 2);

    for (int k = 2; k < kItemPlaces; ++k) alf.Items[k] = 2;
    d.Feed("click grdItem 1");
    EXPECT_EQ(d.Told().back(), "message:トロメア亭主:アイテムが一杯ですよ\n何か売って下さい");
    EXPECT_EQ(alf.Gold, 40);
    EXPECT_EQ(d.s.ItemCatalogue[2].Stock, 4);

    // Back to the menu; the sword is no longer offered.
    d.Feed("key Backspace");
    EXPECT_EQ(d.lbl.caption(), kGreetAlf);
    EXPECT_EQ(d.Focused(), &d.shop.menu());
    EXPECT_FALSE(d.shop.items().visible());
    d.Feed("key B");
    EXPECT_EQ(d.Rows(), (Lines{"#|ダガー|10", "|王冠|10000"}));
    EXPECT_EQ(d.Told().size(), 4u);
}

// Half the price (cut), refusals for curses, worn items and what the shop
// never takes, the stock back up unless negative, and the end of the list.
TEST(Shop, SellingAtHalfPrice) {
    Desk d(Enters(8));
    d.Item(1, "剣", 101, 0);
    d.Item(2, "鎧", 40, 0);
    d.Item(3, "兜", 30, 0);
    d.Item(4, "鍵", 8, 0).Kind = 128;
    d.Item(5, "秘宝", 7, -1);
    CharacterRecord& alf = d.Member(1, "アルフ", 0);
    struct Held {
        int16_t item, flags;
    } held[] = {{1, itemflag::Unidentified}, {2, 16 | 2}, {3, 6}, {4, 0}, {5, 0}};
    for (int k = 0; k < 5; ++k) {
        alf.Items[k + 1] = held[k].item;  // place 0 stays empty
        alf.ItemFlags[k + 1] = held[k].flags;
    }
    ASSERT_TRUE(d.Enter());
    d.Feed("key 1\nkey S");
    EXPECT_EQ(d.shop.mode(), Shop::Mode::Selling);
    EXPECT_EQ(d.Rows(), (Lines{"1|？剣|50", "2|鎧|20", "3|兜|15", "4|鍵|4", "5|秘宝|3"}));
    EXPECT_EQ(d.lbl.caption(),
              "何を売ってくれますか？\n\nＥｎｔｅｒで売却  Ｅｓｃ or ＢＳで抜ける");

    d.Feed("click grdItem 2\nclick grdItem 3\nclick grdItem 4");
    EXPECT_EQ(d.Told(), (Lines{"message:トロメア亭主:呪われてますよ",
                               "message:トロメア亭主:装備してるものは引き取れませんよ",
                               "message:トロメア亭主:それはうちじゃ引き取れないよ"}));
    EXPECT_EQ(alf.Gold, 0);
    EXPECT_EQ(d.Rows().size(), 5u);

    d.Feed("click grdItem 1");
    EXPECT_EQ(d.Told().back(), "message:トロメア亭主:まいどありっ\n他にも何か売って下さい");
    EXPECT_EQ(alf.Gold, 50);
    EXPECT_EQ(alf.Items[1], 0);
    EXPECT_EQ(alf.ItemFlags[1], 0);
    EXPECT_EQ(d.s.ItemCatalogue[1].Stock, 1);
    EXPECT_EQ(d.Rows(), (Lines{"2|鎧|20", "3|兜|15", "4|鍵|4", "5|秘宝|3"}));
    EXPECT_EQ(d.Saved().Roster[1].Gold, 50);
    EXPECT_EQ(d.Saved().ItemCatalogue[1].Stock, 1);

    d.Feed("key End\nkey Enter");  // a negative stock stays as it is
    EXPECT_EQ(alf.Gold, 53);
    EXPECT_EQ(d.s.ItemCatalogue[5].Stock, -1);
    EXPECT_EQ(d.Rows().size(), 3u);

    // The last thing sold closes the shop for the next customer.
    alf.ItemFlags[2] = alf.ItemFlags[3] = 0;
    alf.Items[4] = 0;
    d.Feed("key Esc\nkey S");
    EXPECT_EQ(d.Rows(), (Lines{"2|鎧|20", "3|兜|15"}));
    d.Feed("key Enter\nkey Enter");
    EXPECT_EQ(d.Told().back(), "message:トロメア亭主:まいどありっ");
    EXPECT_EQ(alf.Gold, 88);
    EXPECT_FALSE(d.shop.Showing());
    EXPECT_FALSE(d.shop.items().visible());
    EXPECT_EQ(d.lbl.caption(), kWhoEnters);
    EXPECT_EQ(d.shop.mode(), Shop::Mode::Choosing);
    EXPECT_EQ(d.Focused(), &d.party);
    EXPECT_EQ(d.Saved().Roster[1].Gold, 88);

    // Nothing to sell: the menu stays.
    d.Feed("key 1\nkey S");
    EXPECT_EQ(d.Told().back(), "message:トロメア亭主:アンタ，売れるもの何も持ってないよ");
    EXPECT_EQ(d.Focused(), &d.shop.menu());
    EXPECT_EQ(d.shop.mode(), Shop::Mode::Choosing);
}

// Curses lifted for the full price: the item is destroyed with its armour
// class and regeneration, and the last one clears the cursed state.
TEST(Shop, LiftingCurses) {
    Desk d(Enters(5));
    ItemRecord& blade = d.Item(1, "妖刀", 200, 0);
    blade.ACBonus = -2;
    blade.Regen = 1;
    d.Item(2, "呪いの鎧", 300, 0).ACBonus = -4;
    d.Item(3, "盾", 50, 0);
    CharacterRecord& alf = d.Member(1, "アルフ", 450);
    alf.Items = {3, 1, 2};
    alf.ItemFlags = {3, 16 | 1 | itemflag::Unidentified, 16 | 2};
    alf.BaseAC = 10 - 2 - 4;
    alf.Regen = 1;
    alf.Status = status::Cursed | status::Poisoned;
    ASSERT_TRUE(d.Enter());
    d.Feed("key 1\nkey D");
    EXPECT_EQ(d.shop.mode(), Shop::Mode::Uncursing);
    EXPECT_EQ(d.Rows(), (Lines{"1|？妖刀|200", "2|呪いの鎧|300"}));
    EXPECT_EQ(d.lbl.caption(),
              "どの呪いを解きますか？\n\nＥｎｔｅｒで決定  Ｅｓｃ or ＢＳで抜ける");

    d.Feed("click grdItem 2");
    EXPECT_EQ(d.Told().back(), "message:トロメア亭主:呪いを解きました");
    EXPECT_EQ(alf.Gold, 150);
    EXPECT_EQ(alf.Items[2], 0);
    EXPECT_EQ(alf.ItemFlags[2], 0);
    EXPECT_EQ(alf.BaseAC, 8);
    EXPECT_EQ(d.Rows(), Lines{"1|？妖刀|200"});
    EXPECT_EQ(d.Saved().Roster[1].Gold, 150);

    d.Feed("key Enter");  // 200 against 150
    EXPECT_EQ(d.Told().back(), kNoGold);
    EXPECT_EQ(alf.Items[1], 1);

    alf.Gold = 200;
    d.Feed("key Enter");
    EXPECT_EQ(d.Told(), (Lines{"message:トロメア亭主:呪いを解きました", kNoGold,
                               "message:トロメア亭主:呪いを解きました",
                               "message:トロメア亭主:アンタ，呪われた装備してないよ"}));
    EXPECT_EQ(alf.Gold, 0);
    EXPECT_EQ(alf.BaseAC, 10);
    EXPECT_EQ(alf.Regen, 0);
    EXPECT_EQ(alf.Status, status::Poisoned);
    EXPECT_EQ(alf.Items[0], 3);  // the worn shield stays
    // The emptied list gives the menu back.
    EXPECT_EQ(d.Focused(), &d.shop.menu());
    EXPECT_EQ(d.lbl.caption(), kGreetAlf);
    EXPECT_EQ(d.Saved().Roster[1].Status, status::Poisoned);

    // From the menu, nothing cursed still clears a stale cursed state.
    alf.Status = status::Cursed;
    d.Feed("key D");
    EXPECT_EQ(d.Told().back(), "message:トロメア亭主:アンタ，呪われた装備してないよ");
    EXPECT_EQ(alf.Status, 0);
    EXPECT_EQ(d.Focused(), &d.shop.menu());
}

// A cursed item that a class change took off is still carried, and still
// cursed, but no longer worn: lifting its curse costs its price and leaves the
// armour class and the regeneration as they are.
TEST(Shop, LiftingTheCurseOfAnItemNoLongerWorn) {
    Desk d(Enters(2));
    ItemRecord& mail = d.Item(1, "呪いの鎧", 300, 0);
    mail.ACBonus = 2;
    mail.Regen = -1;
    CharacterRecord& alf = d.Member(1, "アルフ", 300);
    alf.Items[0] = 1;
    alf.ItemFlags[0] = itemflag::Cursed;
    alf.BaseAC = 10;
    alf.Regen = 0;
    ASSERT_TRUE(d.Enter());
    d.Feed("key 1\nkey D");
    EXPECT_EQ(d.Rows(), Lines{"0|呪いの鎧|300"});
    d.Feed("key Enter");
    EXPECT_EQ(d.Told(), (Lines{"message:トロメア亭主:呪いを解きました",
                               "message:トロメア亭主:アンタ，呪われた装備してないよ"}));
    EXPECT_EQ(alf.Items[0], 0);
    EXPECT_EQ(alf.Gold, 0);
    EXPECT_EQ(alf.BaseAC, 10);
    EXPECT_EQ(alf.Regen, 0);
    const CharacterRecord saved = d.Saved().Roster[1];
    EXPECT_EQ(saved.BaseAC, 10);
    EXPECT_EQ(saved.Regen, 0);
}

// Identifying for half the price, one item after another.
TEST(Shop, IdentifyingForHalfThePrice) {
    Desk d(Enters(5));
    d.Item(1, "指輪", 101, 0);
    d.Item(2, "杖", 10, 0);
    CharacterRecord& alf = d.Member(1, "アルフ", 49);
    alf.Items = {2, 1, 1};
    alf.ItemFlags = {0, itemflag::Unidentified | 16 | 7, itemflag::Unidentified};
    ASSERT_TRUE(d.Enter());
    d.Feed("key 1\nkey I");
    EXPECT_EQ(d.shop.mode(), Shop::Mode::Identifying);
    EXPECT_EQ(d.Rows(), (Lines{"1|？指輪|50", "2|？指輪|50"}));
    EXPECT_EQ(d.lbl.caption(), "どれを識別しますか？\n\nＥｎｔｅｒで識別  Ｅｓｃ or ＢＳで抜ける");

    d.Feed("key Enter");
    EXPECT_EQ(d.Told().back(), kNoGold);
    EXPECT_EQ(alf.ItemFlags[1], itemflag::Unidentified | 16 | 7);

    alf.Gold = 100;
    d.Feed("key Enter");
    EXPECT_EQ(d.Told().back(), "message:トロメア亭主:識別できました");
    EXPECT_EQ(alf.ItemFlags[1], 16 | 7);  // still cursed and worn
    EXPECT_EQ(alf.Gold, 50);
    EXPECT_EQ(d.Rows(), Lines{"2|？指輪|50"});
    EXPECT_EQ(d.Saved().Roster[1].ItemFlags[1], 16 | 7);

    d.Feed("key Enter");
    EXPECT_EQ(d.Told().back(), "message:トロメア亭主:どれも識別されてるよ");
    EXPECT_EQ(alf.ItemFlags[2], 0);
    EXPECT_EQ(alf.Gold, 0);
    EXPECT_EQ(d.Focused(), &d.shop.menu());

    d.Feed("key I");
    EXPECT_EQ(d.Told().back(), "message:トロメア亭主:どれも識別されてるよ");
    EXPECT_EQ(d.Told().size(), 5u);
}

// All the party's gold goes to the customer; the total in full-width digits,
// none for nothing.
TEST(Shop, GatheringTheGold) {
    struct Case {
        std::vector<int32_t> gold;
        const char* key;  // the member who shops
        int32_t total;
        const char* told;
    } cases[] = {
        {{10, 20, 30}, "key 2", 60, "お金を一人占めしました\n６０Ｇ持っています"},
        {{0, 0}, "key 1", 0, "お金を一人占めしました\nＧ持っています"},
        {{1234567, 0, 0, 0, 0, 1},
         "key 6",
         1234568,
         "お金を一人占めしました\n１２３４５６８Ｇ持っています"},
    };
    for (const Case& k : cases) {
        Desk d(Enters(1));
        for (size_t i = 0; i < k.gold.size(); ++i)
            d.Member(static_cast<int>(i) + 1, "x", k.gold[i]);
        ASSERT_TRUE(d.Enter());
        d.Feed(std::string(k.key) + "\nkey G");
        EXPECT_EQ(d.Told(), Lines{std::string("message:トロメア亭主:") + k.told});
        const int customer = d.s.SheetCharacter;
        for (size_t i = 0; i < k.gold.size(); ++i) {
            const int index = static_cast<int>(i) + 1;
            EXPECT_EQ(d.s.Roster[index].Gold, index == customer ? k.total : 0) << k.told;
        }
    }
}

// Records holding numbers the catalogue does not know, and sums at the limits
// of their fields: nothing is indexed out of range and nothing wraps.
TEST(ShopRules, BadNumbersAndLimits) {
    auto s = std::make_unique<GameState>();
    CharacterRecord c;
    c.Class = cls::Fighter;
    c.Sex = sex::Male;
    c.Alignment = align::Good;
    c.Race = race::Human;
    c.Items = {999, -3, 1};
    c.ItemFlags = {itemflag::Unidentified | 16, itemflag::Unidentified | 16, 0};
    ItemRecord& item = s->ItemCatalogue[1];
    item.Id = 1;
    item.Price = std::numeric_limits<int32_t>::max();
    item.Stock = std::numeric_limits<int16_t>::max();
    EXPECT_EQ(SellList(*s, c).size(), 1u);
    EXPECT_TRUE(UncurseList(*s, c).empty());
    EXPECT_TRUE(IdentifyList(*s, c).empty());
    for (int place : {0, 1, -1, 10}) {
        EXPECT_EQ(Sell(*s, c, place), SellResult::NoItem);
        EXPECT_EQ(Uncurse(*s, c, place), FeeResult::NoItem);
        EXPECT_EQ(IdentifyForFee(*s, c, place), FeeResult::NoItem);
    }
    EXPECT_EQ(Buy(*s, c, 0), BuyResult::NotOffered);
    EXPECT_EQ(Buy(*s, c, 501), BuyResult::NotOffered);
    EXPECT_EQ(Buy(*s, c, -1), BuyResult::NotOffered);

    c.Gold = std::numeric_limits<int32_t>::max() - 5;
    EXPECT_EQ(Sell(*s, c, 2), SellResult::Sold);
    EXPECT_EQ(c.Gold, std::numeric_limits<int32_t>::max());
    EXPECT_EQ(item.Stock, std::numeric_limits<int16_t>::max());
    EXPECT_EQ(HalfPrice(101), 50);
    EXPECT_EQ(HalfPrice(-3), -1);
}

}  // namespace
}  // namespace zar

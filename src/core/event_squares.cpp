/*
 * Holds the maze's script as one constant table, kRows, ordered floor by floor, and the functions
 * that read it. FindEvent walks a span of rows in order and returns the first whose floor matches
 * and whose Fires accepts the party's square, facing and move. Fires first asks Covers whether the
 * square lies in the row's rectangle and on its stride. LastFightRow scans the table by kind,
 * StringEntriesOf gathers a row's string-table entries, and KindName, TriggerText and SquareText
 * give short words. ScriptProblems checks rows for squares, destinations, ranges and facings off
 * the maze, and for stairs that do not lead back.
 */
#include "core/event_squares.h"

#include <algorithm>
#include <set>

namespace zar::maze {

namespace {

// Facings are numbered clockwise from north, 0 to 3; the same numbers fill EventSquare::facing and
// Destination::facing and index kFacingLetters, so "NESW" follows this order.
constexpr int8_t kNorth = 0;
constexpr int8_t kEast = 1;
constexpr int8_t kSouth = 2;
constexpr int8_t kWest = 3;

// A run of string-table entries (one box each); `title` names the box title.
constexpr EventText Str(int16_t first, int16_t last = 0, int16_t title = 0) {
    // AddEntries reads the result as entries first..last, with last 0 meaning first alone: Str(33,
    // 0, 101) is entry 33 with entry 101 as its title, and Str(17, 22) covers the six entries 17
    // through 22.
    return EventText{.first = first, .last = last, .titleEntry = title};
}
// A text of the script's own.
constexpr EventText Lit(const char* text) { return EventText{.literal = text}; }

// Fills a Destination in its field order floor, x, y, facing; facing defaults to -1, so At(2, 12,
// 12) keeps the party's facing while At(1, 16, 11, kWest) also turns it to west.
constexpr Destination At(int8_t floor, int8_t x, int8_t y, int8_t facing = -1) {
    return Destination{floor, x, y, facing};
}

using K = EventKind;
using T = Trigger;
using C = Condition;

// clang-format off
const EventSquare kRows[] = {
    // ---- Floor 1 -------------------------------------------------------
    {.floor = 1, .x0 = 0, .y0 = 0, .kind = K::ReturnToCastle, .note = "出口"},
    {.floor = 1, .x0 = 16, .y0 = 11, .kind = K::Spinner, .to = At(1, 16, 11, kWest)},
    {.floor = 1, .x0 = 3, .y0 = 1, .trigger = T::Facing, .facing = kNorth,
     .before = {Str(17, 22)}, .note = "血で書かれたプレート"},
    {.floor = 1, .x0 = 17, .y0 = 6, .trigger = T::Facing, .facing = kSouth,
     .before = {Str(23, 26)}, .note = "宝物庫"},
    {.floor = 1, .x0 = 17, .y0 = 8, .kind = K::Merchant, .condition = C::NobodyOwns,
     .item = 79, .before = {Str(27, 32, 101)},
     .extra = {Str(33, 0, 101), Str(34, 35), Str(36, 37), Str(38, 39),
               Lit("誰がお金を払いますか？"), Lit("「いくらくれる？ベイビー？")},
     .note = "商人"},
    {.floor = 1, .x0 = 10, .y0 = 13, .trigger = T::Facing, .facing = kNorth,
     .before = {Str(6, 10)}, .note = "柱の銅板"},
    {.floor = 1, .x0 = 12, .y0 = 12, .kind = K::Stairs, .to = At(2, 12, 12)},
    {.floor = 1, .x0 = 3, .y0 = 17, .kind = K::Stairs, .to = At(2, 9, 0)},

    // ---- Floor 2 -------------------------------------------------------
    {.floor = 2, .x0 = 12, .y0 = 12, .kind = K::Stairs, .to = At(1, 12, 12), .up = true},
    {.floor = 2, .x0 = 9, .y0 = 0, .kind = K::Stairs, .to = At(1, 3, 17), .up = true},
    {.floor = 2, .x0 = 14, .y0 = 13, .kind = K::Stairs, .to = At(3, 14, 13)},
    {.floor = 2, .x0 = 19, .y0 = 0, .kind = K::Stairs, .to = At(3, 19, 0)},
    {.floor = 2, .x0 = 0, .y0 = 19, .kind = K::Stairs, .to = At(3, 0, 19)},
    {.floor = 2, .x0 = 15, .y0 = 0, .kind = K::SearchItem, .condition = C::NobodyOwns,
     .item = 175, .before = {Str(70, 72)}, .question = {Str(300)},
     .onNo = {Lit("探すつもりはなかったのだが・・・・")}, .after = {Str(302)},
     .full = {Str(302)}, .note = "探さない者が見つける鍵"},
    {.floor = 2, .x0 = 15, .y0 = 16, .condition = C::NobodyOwns, .item = 79,
     .before = {Str(190, 195)}, .note = "老魔術師の助言"},
    {.floor = 2, .x0 = 9, .y0 = 6, .trigger = T::Facing, .facing = kSouth, .kind = K::Teleport,
     .condition = C::SomebodyOwns, .conditionLate = true, .item = 176,
     .before = {Str(90)}, .question = {Str(300)},
     .after = {Str(91), Lit("いってらっしゃ～い")},
     .lacking = {Lit("どこからともなく声がきこえた"), Lit("まだちょっとはやいなぁ～")},
     .to = At(6, 2, 8), .note = "妖精の転送"},
    {.floor = 2, .x0 = 9, .y0 = 9, .kind = K::Fight, .before = {Str(200, 203)},
     .question = {Str(300)}, .encounterKey = 200, .battleMusic = 13, .note = "番人"},

    // ---- Floor 3 -------------------------------------------------------
    {.floor = 3, .x0 = 14, .y0 = 13, .kind = K::Stairs, .to = At(2, 14, 13), .up = true},
    {.floor = 3, .x0 = 5, .y0 = 4, .kind = K::Stairs, .to = At(4, 5, 4)},
    {.floor = 3, .x0 = 0, .y0 = 19, .kind = K::Stairs, .to = At(2, 0, 19), .up = true},
    {.floor = 3, .x0 = 19, .y0 = 0, .kind = K::Stairs, .to = At(2, 19, 0), .up = true},
    {.floor = 3, .x0 = 16, .y0 = 19, .before = {Str(100), Str(14, 16)}, .note = "壁の文字"},
    {.floor = 3, .x0 = 18, .y0 = 8, .before = {Str(130, 139)}, .note = "老エルフ"},
    {.floor = 3, .x0 = 0, .y0 = 0,
     .before = {Str(190), EventText{.first = 191, .last = 195, .titleLiteral = "アンドリュー"}},
     .note = "アンドリュー"},

    // ---- Floor 4 -------------------------------------------------------
    {.floor = 4, .x0 = 5, .y0 = 4, .kind = K::Stairs, .to = At(3, 5, 4), .up = true},
    {.floor = 4, .x0 = 0, .y0 = 2, .trigger = T::Facing, .facing = kEast,
     .before = {Str(80), Str(81)}, .note = "壁の文字"},
    {.floor = 4, .x0 = 17, .y0 = 16, .kind = K::Stairs, .to = At(5, 17, 16)},
    {.floor = 4, .x0 = 10, .y0 = 10, .trigger = T::Any, .kind = K::FairyItem,
     .condition = C::NobodyOwns, .item = 176, .before = {Str(82, 85)},
     .full = {Lit("持ち物いっぱいぢゃん")}, .outcomes = 3, .note = "妖精"},

    // ---- Floor 5 -------------------------------------------------------
    {.floor = 5, .x0 = 17, .y0 = 16, .kind = K::Stairs, .to = At(4, 17, 16), .up = true},
    {.floor = 5, .x0 = 2, .y0 = 16, .kind = K::Stairs, .to = At(6, 2, 16)},
    {.floor = 5, .x0 = 3, .y0 = 3, .x1 = 15, .y1 = 9, .stride = 3, .kind = K::RandomSpinner,
     .outcomes = 4},
    {.floor = 5, .x0 = 7, .y0 = 6, .kind = K::ItemFound, .condition = C::NobodyOwns,
     .item = 174, .after = {Lit("何かを感じる・・・")}},

    // ---- Floor 6 -------------------------------------------------------
    {.floor = 6, .x0 = 2, .y0 = 16, .kind = K::Stairs, .to = At(5, 2, 16), .up = true},
    {.floor = 6, .x0 = 15, .y0 = 19, .kind = K::Stairs, .to = At(7, 15, 19)},
    {.floor = 6, .x0 = 2, .y0 = 8, .kind = K::Teleport, .before = {Str(90)},
     .question = {Str(300)}, .after = {Str(91), Lit("まったねぇ～ん")}, .to = At(2, 9, 6),
     .note = "妖精の転送"},

    // ---- Floor 7 -------------------------------------------------------
    {.floor = 7, .x0 = 15, .y0 = 19, .kind = K::Stairs, .to = At(6, 15, 19), .up = true},
    {.floor = 7, .x0 = 14, .y0 = 8, .kind = K::Chute, .before = {Str(220, 222)},
     .question = {Lit("いきますか？")}, .to = At(8, 17, 4)},
    {.floor = 7, .x0 = 14, .y0 = 13, .kind = K::Spinner, .to = At(7, 14, 13, kSouth)},
    {.floor = 7, .x0 = 18, .y0 = 3, .kind = K::ItemFound, .condition = C::NobodyOwns,
     .item = 178, .after = {Lit("大理石の机の上にそれはあった")}},
    {.floor = 7, .x0 = 4, .y0 = 1,
     .before = {Lit("どこからか声が聞こえた"), Lit("アナタにささげるメッセージコーナー")},
     .note = "声"},
    {.floor = 7, .x0 = 12, .y0 = 6,
     .before = {Lit("どこからか声が聞こえた"), Lit("アナタにささげるメッセージコーナー")},
     .note = "声"},
    {.floor = 7, .x0 = 19, .y0 = 0,
     .before = {Lit("壁にヘタクソな文字が書かれている"), Lit("【４つの中のひとつさ】\n")},
     .note = "壁の文字"},
    {.floor = 7, .x0 = 16, .y0 = 0,
     .before = {Lit("壁に達筆な文字が書かれている"), Lit("【勇気があるなら『とんで』みな】")},
     .note = "壁の文字"},
    {.floor = 7, .x0 = 6, .y0 = 0, .before = {Str(100), Lit("おおっと，テレポーター")},
     .note = "壁の文字"},
    {.floor = 7, .x0 = 8, .y0 = 0, .before = {Str(100), Lit("あんた知ってますか？")},
     .note = "壁の文字"},
    {.floor = 7, .x0 = 11, .y0 = 0, .before = {Str(100), Lit("？ぶきをてにいれた")},
     .note = "壁の文字"},
    {.floor = 7, .x0 = 10, .y0 = 2,
     .before = {Str(100), Lit("グレーターデーモンに１０かいあたり８１２のダメージ")},
     .note = "壁の文字"},
    {.floor = 7, .x0 = 14, .y0 = 4,
     .before = {Str(100), Lit("あなたは　村正　の力を使いますか？")}, .note = "壁の文字"},
    {.floor = 7, .x0 = 14, .y0 = 0, .before = {Str(100), Lit("囁き")}, .note = "壁の文字"},
    {.floor = 7, .x0 = 10, .y0 = 3, .before = {Str(100), Lit("祈り")}, .note = "壁の文字"},
    {.floor = 7, .x0 = 12, .y0 = 2, .before = {Str(100), Lit("詠唱")}, .note = "壁の文字"},
    {.floor = 7, .x0 = 12, .y0 = 3, .before = {Str(100), Lit("念じろ！")}, .note = "壁の文字"},
    {.floor = 7, .x0 = 12, .y0 = 5, .before = {Str(100), Lit("いちばん北が正解さ")},
     .note = "壁の文字"},

    // ---- Floor 8: the teleporter maze ----------------------------------
    {.floor = 8, .x0 = 2, .y0 = 0, .kind = K::Trap},
    {.floor = 8, .x0 = 6, .y0 = 1, .kind = K::Trap},
    {.floor = 8, .x0 = 11, .y0 = 1, .kind = K::Trap},
    {.floor = 8, .x0 = 9, .y0 = 3, .kind = K::Trap},
    {.floor = 8, .x0 = 5, .y0 = 5, .kind = K::Trap},
    {.floor = 8, .x0 = 4, .y0 = 6, .kind = K::Trap},
    {.floor = 8, .x0 = 1, .y0 = 7, .kind = K::Trap},
    {.floor = 8, .x0 = 12, .y0 = 7, .kind = K::Trap},
    {.floor = 8, .x0 = 3, .y0 = 9, .kind = K::Trap},
    {.floor = 8, .x0 = 10, .y0 = 9, .kind = K::Trap},
    {.floor = 8, .x0 = 1, .y0 = 10, .kind = K::Trap},
    {.floor = 8, .x0 = 3, .y0 = 12, .kind = K::Trap},
    {.floor = 8, .x0 = 10, .y0 = 15, .kind = K::Trap},
    {.floor = 8, .x0 = 15, .y0 = 0, .kind = K::Teleport, .to = At(8, 16, 1, kEast)},
    {.floor = 8, .x0 = 16, .y0 = 1, .kind = K::Teleport, .to = At(8, 15, 0, kNorth)},
    {.floor = 8, .x0 = 16, .y0 = 0, .kind = K::Teleport, .to = At(8, 19, 0)},
    {.floor = 8, .x0 = 19, .y0 = 0, .kind = K::Teleport, .to = At(8, 16, 0)},
    {.floor = 8, .x0 = 14, .y0 = 1, .kind = K::Teleport, .to = At(8, 14, 4)},
    {.floor = 8, .x0 = 14, .y0 = 4, .kind = K::Teleport, .to = At(8, 14, 1)},
    {.floor = 8, .x0 = 15, .y0 = 1, .kind = K::Teleport, .to = At(8, 16, 7)},
    {.floor = 8, .x0 = 16, .y0 = 7, .kind = K::Teleport, .to = At(8, 15, 1)},
    {.floor = 8, .x0 = 18, .y0 = 5, .kind = K::Teleport, .to = At(8, 19, 6)},
    {.floor = 8, .x0 = 19, .y0 = 6, .kind = K::Teleport, .to = At(8, 18, 5)},
    {.floor = 8, .x0 = 16, .y0 = 6, .kind = K::Teleport, .to = At(8, 18, 9)},
    {.floor = 8, .x0 = 18, .y0 = 9, .kind = K::Teleport, .to = At(8, 16, 6)},
    {.floor = 8, .x0 = 14, .y0 = 3, .kind = K::Teleport, .to = At(8, 13, 7)},
    {.floor = 8, .x0 = 13, .y0 = 7, .kind = K::Teleport, .to = At(8, 14, 3)},
    {.floor = 8, .x0 = 14, .y0 = 7, .kind = K::Teleport, .to = At(8, 19, 13)},
    {.floor = 8, .x0 = 19, .y0 = 13, .kind = K::Teleport, .to = At(8, 14, 7)},
    {.floor = 8, .x0 = 14, .y0 = 8, .kind = K::Teleport, .to = At(8, 18, 13)},
    {.floor = 8, .x0 = 18, .y0 = 13, .kind = K::Teleport, .to = At(8, 14, 8)},
    {.floor = 8, .x0 = 13, .y0 = 2, .kind = K::Teleport, .to = At(8, 16, 13)},
    {.floor = 8, .x0 = 16, .y0 = 13, .kind = K::Teleport, .to = At(8, 13, 2)},
    {.floor = 8, .x0 = 17, .y0 = 13, .kind = K::Teleport, .to = At(8, 19, 2)},
    {.floor = 8, .x0 = 16, .y0 = 10, .kind = K::Teleport, .to = At(8, 17, 10)},
    {.floor = 8, .x0 = 17, .y0 = 10, .kind = K::Teleport, .to = At(8, 16, 10)},
    {.floor = 8, .x0 = 18, .y0 = 8, .kind = K::Teleport, .to = At(8, 18, 14)},
    {.floor = 8, .x0 = 18, .y0 = 14, .kind = K::Teleport, .to = At(8, 18, 8)},
    {.floor = 8, .x0 = 15, .y0 = 2, .kind = K::Teleport, .to = At(8, 18, 10)},
    {.floor = 8, .x0 = 18, .y0 = 10, .kind = K::Teleport, .to = At(8, 15, 2)},
    {.floor = 8, .x0 = 17, .y0 = 5, .kind = K::Teleport, .to = At(8, 14, 9)},
    {.floor = 8, .x0 = 14, .y0 = 9, .kind = K::Teleport, .to = At(8, 17, 5)},
    {.floor = 8, .x0 = 16, .y0 = 8, .kind = K::Teleport, .to = At(8, 19, 7)},
    {.floor = 8, .x0 = 19, .y0 = 7, .kind = K::Teleport, .to = At(8, 16, 8)},
    {.floor = 8, .x0 = 13, .y0 = 15, .kind = K::Teleport, .to = At(8, 14, 10, kNorth)},
    {.floor = 8, .x0 = 14, .y0 = 10, .kind = K::Teleport, .to = At(8, 13, 15)},
    {.floor = 8, .x0 = 11, .y0 = 5, .kind = K::Teleport, .to = At(8, 6, 8)},
    {.floor = 8, .x0 = 6, .y0 = 8, .kind = K::Teleport, .to = At(8, 11, 5)},
    {.floor = 8, .x0 = 9, .y0 = 2, .kind = K::Teleport, .to = At(8, 8, 10)},
    {.floor = 8, .x0 = 8, .y0 = 10, .kind = K::Teleport, .to = At(8, 9, 2)},
    {.floor = 8, .x0 = 11, .y0 = 9, .kind = K::Teleport, .to = At(8, 11, 11)},
    {.floor = 8, .x0 = 11, .y0 = 11, .kind = K::Teleport, .to = At(8, 11, 9, kWest)},
    {.floor = 8, .x0 = 13, .y0 = 14, .kind = K::Teleport, .to = At(9, 1, 0, kWest)},
    {.floor = 8, .x0 = 13, .y0 = 11, .kind = K::Teleport, .to = At(9, 0, 3)},
    {.floor = 8, .x0 = 2, .y0 = 2, .kind = K::Teleport, .to = At(7, 4, 2)},
    {.floor = 8, .x0 = 1, .y0 = 3, .kind = K::Teleport, .to = At(5, 18, 0)},
    {.floor = 8, .x0 = 3, .y0 = 3, .kind = K::Teleport, .to = At(6, 0, 9)},
    {.floor = 8, .x0 = 9, .y0 = 6, .kind = K::Teleport, .to = At(2, 0, 0)},
    {.floor = 8, .x0 = 6, .y0 = 12, .kind = K::Teleport, .to = At(3, 7, 15)},
    {.floor = 8, .x0 = 2, .y0 = 16, .kind = K::Teleport, .to = At(4, 1, 1)},
    {.floor = 8, .x0 = 11, .y0 = 18, .kind = K::Teleport, .to = At(9, 6, 0)},
    {.floor = 8, .x0 = 17, .y0 = 19, .before = {Str(210, 213)}, .note = "木の立て札"},
    {.floor = 8, .x0 = 16, .y0 = 19, .kind = K::Riddle, .condition = C::NobodyOwns,
     .item = 177, .before = {Str(230), Str(1, 3)},
     .after = {Lit("銅像が砕け散り，破片が鍵に変化した")},
     .full = {Lit("持ち物がいっぱいだ")}, .extra = {Str(4), Str(5)},
     .answers = {"竜姫", "カラスマ姫", "からすま姫", "カラスマヒメコ", "からすまひめこ",
                 "竜ひめこ", "竜ヒメコ", "ヒーメラス", "ﾋｰﾒﾗｽ", "ひーめらす"},
     .note = "銅像の謎"},

    // ---- Floor 9 -------------------------------------------------------
    {.floor = 9, .x0 = 1, .y0 = 0, .kind = K::Teleport, .to = At(8, 13, 14)},
    {.floor = 9, .x0 = 0, .y0 = 3, .kind = K::Teleport, .to = At(8, 13, 11)},
    {.floor = 9, .x0 = 6, .y0 = 2, .kind = K::Chute, .to = At(9, 8, 1)},
    {.floor = 9, .x0 = 8, .y0 = 3, .kind = K::Chute, .to = At(9, 1, 12)},
    {.floor = 9, .x0 = 5, .y0 = 11, .kind = K::Teleport, .to = At(9, 10, 10)},
    {.floor = 9, .x0 = 10, .y0 = 10, .y1 = 14, .kind = K::Teleport, .to = At(9, 5, 11)},
    {.floor = 9, .x0 = 2, .y0 = 4, .x1 = 7, .y1 = 13, .kind = K::RandomSpinner, .outcomes = 3},
    {.floor = 9, .x0 = 9, .y0 = 11, .x1 = 14, .kind = K::Teleport, .to = At(9, 5, 11)},
    {.floor = 9, .x0 = 0, .y0 = 12, .kind = K::Teleport, .to = At(9, 0, 14)},
    {.floor = 9, .x0 = 1, .y0 = 15, .kind = K::Teleport, .to = At(10, 0, 0)},
    {.floor = 9, .x0 = 1, .y0 = 13, .kind = K::Teleport, .to = At(9, 2, 14)},
    {.floor = 9, .x0 = 3, .y0 = 15, .kind = K::Chute, .to = At(8, 19, 0)},
    {.floor = 9, .x0 = 16, .y0 = 7, .kind = K::Stairs, .to = At(11, 0, 0)},
    {.floor = 9, .x0 = 18, .y0 = 7, .kind = K::Stairs, .to = At(11, 12, 3), .up = true},
    {.floor = 9, .x0 = 17, .y0 = 9, .kind = K::Stairs, .to = At(10, 9, 19)},
    {.floor = 9, .x0 = 16, .y0 = 14, .kind = K::Stairs, .to = At(8, 13, 3), .up = true},
    {.floor = 9, .x0 = 16, .y0 = 16, .kind = K::ReturnToCastle,
     .before = {Lit("運命の門\n此方より 彼方へ\n御身が運命を願わくば送り給う")},
     .note = "運命の門"},
    {.floor = 9, .x0 = 9, .y0 = 18, .trigger = T::StepFacing, .facing = kEast,
     .before = {Str(240)}, .note = "警告"},
    {.floor = 9, .x0 = 10, .y0 = 18, .trigger = T::StepFacing, .facing = kEast,
     .before = {Str(241)}, .note = "警告"},
    {.floor = 9, .x0 = 11, .y0 = 18, .trigger = T::StepFacing, .facing = kEast,
     .before = {Str(242)}, .note = "警告"},
    {.floor = 9, .x0 = 12, .y0 = 18, .trigger = T::StepFacing, .facing = kEast,
     .before = {Str(243)}, .note = "警告"},
    {.floor = 9, .x0 = 13, .y0 = 18, .trigger = T::Any, .kind = K::Teleport,
     .to = At(9, 18, 18)},
    {.floor = 9, .x0 = 13, .y0 = 19, .trigger = T::Any, .kind = K::RandomTeleport,
     .to = At(8, 0, 0), .rangeX = 12, .rangeY = 19},
    {.floor = 9, .x0 = 15, .y0 = 9, .trigger = T::Any, .kind = K::RandomTeleport,
     .to = At(8, 0, 0), .rangeX = 12, .rangeY = 19},

    // ---- Floor 10 ------------------------------------------------------
    {.floor = 10, .x0 = 5, .y0 = 0, .trigger = T::StepFacing, .facing = kEast,
     .kind = K::Teleport, .to = At(10, 7, 0)},
    {.floor = 10, .x0 = 7, .y0 = 0, .trigger = T::StepFacing, .facing = kWest,
     .kind = K::Teleport, .to = At(10, 5, 0)},
    {.floor = 10, .x0 = 6, .y0 = 0, .trigger = T::Any, .kind = K::Teleport, .to = At(10, 6, 1)},
    {.floor = 10, .x0 = 1, .y0 = 2, .trigger = T::Facing, .facing = kWest, .kind = K::Healing,
     .before = {Lit("そこには黄金色にキラキラと輝く\n"
                    "小さな雪のような粒が空中をゆらゆらと舞っていた\n"
                    "君たちはその光の粒に包まれると体に力が満ち溢れてきた")},
     .after = {Lit("ＨＰが回復した")}, .note = "癒しの光"},
    {.floor = 10, .x0 = 15, .y0 = 3, .trigger = T::Any, .kind = K::Teleport,
     .to = At(10, 14, 3)},
    {.floor = 10, .x0 = 19, .y0 = 4, .trigger = T::Facing, .facing = kEast,
     .before = {Lit("壁にかかれていたのは伝言だった"), Lit("「汝跳ぶ以外に道無し」")},
     .note = "伝言"},
    {.floor = 10, .x0 = 12, .y0 = 3, .trigger = T::Facing, .facing = kWest,
     .before = {Lit("壁にかかれていたのは伝言だった"), Lit("「汝跳ぶ以外に道無し」")},
     .note = "伝言"},
    {.floor = 10, .x0 = 17, .y0 = 5, .trigger = T::Any, .kind = K::Teleport,
     .to = At(10, 17, 4)},
    {.floor = 10, .x0 = 13, .y0 = 6, .trigger = T::Any, .kind = K::Teleport,
     .to = At(10, 13, 5)},
    {.floor = 10, .x0 = 18, .y0 = 6, .trigger = T::Any, .kind = K::Teleport,
     .to = At(10, 18, 7)},
    {.floor = 10, .x0 = 16, .y0 = 7, .trigger = T::Any, .kind = K::Teleport,
     .to = At(10, 16, 6, kWest)},
    {.floor = 10, .x0 = 19, .y0 = 7, .trigger = T::Any, .kind = K::Stairs, .to = At(10, 19, 10)},
    {.floor = 10, .x0 = 8, .y0 = 7, .trigger = T::Facing, .facing = kSouth,
     .before = {Str(250, 253)}, .note = "向きのプレート"},
    {.floor = 10, .x0 = 12, .y0 = 10, .trigger = T::Facing, .facing = kWest, .kind = K::Gate,
     .condition = C::PartyHasSevenKeys, .conditionLate = true, .before = {Str(263)},
     .after = {Str(260, 262)}, .lacking = {Str(274, 275)}, .to = At(11, 0, 10),
     .note = "地獄の門"},
    {.floor = 10, .x0 = 2, .y0 = 13, .trigger = T::Any, .kind = K::Teleport,
     .before = {Str(301), Str(303)}, .to = At(11, 6, 17)},
    {.floor = 10, .x0 = 2, .y0 = 17, .trigger = T::Any, .kind = K::Teleport,
     .before = {Str(301), Str(303)}, .to = At(11, 15, 11)},
    {.floor = 10, .x0 = 9, .y0 = 14, .trigger = T::Any, .kind = K::Teleport,
     .before = {Str(301), Str(303)}, .to = At(11, 0, 13)},
    {.floor = 10, .x0 = 9, .y0 = 16, .trigger = T::Any, .kind = K::ItemFound,
     .condition = C::NobodyOwns, .item = 179, .before = {Str(270, 273)},
     .after = {Lit("プレートから鍵が外れた")}, .full = {Lit("持ち物がいっぱいだ")},
     .note = "鍵のプレート"},
    {.floor = 10, .x0 = 16, .y0 = 13, .trigger = T::Any, .kind = K::Teleport,
     .before = {Str(301), Str(303)}, .to = At(11, 19, 10)},
    {.floor = 10, .x0 = 16, .y0 = 17, .trigger = T::Any, .kind = K::Teleport,
     .before = {Str(301), Str(303)}, .to = At(11, 18, 8)},
    {.floor = 10, .x0 = 8, .y0 = 15, .trigger = T::Any, .kind = K::Teleport,
     .to = At(10, 4, 15)},
    {.floor = 10, .x0 = 10, .y0 = 15, .trigger = T::Any, .kind = K::Teleport,
     .to = At(10, 14, 15)},
    {.floor = 10, .x0 = 0, .y0 = 6, .kind = K::Spinner, .to = At(10, 0, 6, kNorth)},
    {.floor = 10, .x0 = 0, .y0 = 9, .trigger = T::Facing, .facing = kEast, .kind = K::Teleport,
     .to = At(9, 17, 0)},

    // ---- Floor 11: the guardians of the seven keys ---------------------
    {.floor = 11, .x0 = 4, .y0 = 1, .trigger = T::StepFacing, .facing = kNorth,
     .kind = K::LastFight, .condition = C::PartyHasSevenKeys, .before = {Str(40, 55)},
     .question = {Lit("ルイと戦いますか？")}, .onNo = {Str(60, 62)}, .after = {Str(56, 59)},
     .lacking = {Str(304)}, .extra = {Str(1403, 1408), Str(1409, 1410), Str(1411)},
     .encounterKey = 107, .battleMusic = 15, .note = "最後の戦い"},
    {.floor = 11, .x0 = 12, .y0 = 1, .kind = K::Fight, .condition = C::PartyCarries, .item = 79,
     .before = {Str(160, 164)}, .question = {Lit("戦いますか？")}, .encounterKey = 103,
     .battleMusic = 14},
    {.floor = 11, .x0 = 17, .y0 = 2, .kind = K::Fight, .condition = C::PartyCarries,
     .item = 175, .before = {Str(110, 112)}, .encounterKey = 106, .battleMusic = 14},
    {.floor = 11, .x0 = 15, .y0 = 7, .kind = K::Fight, .condition = C::PartyCarries,
     .item = 174, .before = {Str(120, 129)}, .encounterKey = 102, .battleMusic = 14},
    {.floor = 11, .x0 = 17, .y0 = 7, .kind = K::Fight, .condition = C::PartyCarries,
     .item = 176, .before = {Str(170, 176)}, .encounterKey = 104, .battleMusic = 14},
    {.floor = 11, .x0 = 8, .y0 = 11, .kind = K::Fight, .condition = C::PartyCarries,
     .item = 177, .before = {Str(180, 186)}, .encounterKey = 105, .battleMusic = 14},
    {.floor = 11, .x0 = 0, .y0 = 17, .kind = K::Fight, .condition = C::PartyCarries,
     .item = 178, .before = {Str(151, 159)}, .encounterKey = 100, .battleMusic = 14},
    {.floor = 11, .x0 = 14, .y0 = 19, .kind = K::Fight, .condition = C::PartyCarries,
     .item = 179, .before = {Str(145, 150)}, .lacking = {Str(304)}, .encounterKey = 101,
     .battleMusic = 14},
};
// clang-format on

void AddEntries(const Texts& texts, std::set<int>& out) {
    // Adds every string-table entry of one text list to `out`; literal texts (first 0) and
    // titleLiteral add nothing, since they are not table entries.
    for (const EventText& t : texts) {
        if (t.first > 0) {
            // std::max makes a run whose last is 0, or below first, collapse to first alone:
            // Str(300) adds only 300, while Str(190, 195) adds 190 through 195.
            for (int n = t.first; n <= std::max(t.first, t.last); ++n) out.insert(n);
        }
        // The title is tested apart from first, so a literal box with a table title still reports
        // that title's entry.
        if (t.titleEntry > 0) out.insert(t.titleEntry);
    }
}

// Indexed by facing 0..3; TriggerText tests the range before indexing, so a facing of -1 never
// reads outside the string.
const char* const kFacingLetters = "NESW";

// Writes a place as, for example, "floor 2 (12, 12)" for the stair messages of ScriptProblems.
std::string Place(int floor, int x, int y) {
    return "floor " + std::to_string(floor) + " (" + std::to_string(x) + ", " + std::to_string(y) +
           ")";
}

}  // namespace

bool EventSquare::Covers(int x, int y) const {
    // A stride below 1 counts as 1, so the modulo below never divides by zero and such a row still
    // covers its whole rectangle; ScriptProblems reports these strides.
    int step = stride < 1 ? 1 : stride;
    // The bounds test comes first, so x - x0 and y - y0 are never negative at the modulo; lastX
    // and lastY give x0 and y0 when x1 or y1 is -1.
    if (x < x0 || x > lastX() || y < y0 || y > lastY()) return false;
    // Only squares a whole number of strides from the corner count: the floor 5 random spinner (x
    // 3..15, y 3..9, stride 3) covers (3, 3), (6, 3) ... (15, 9) but not (4, 3), since (4 - 3) % 3
    // is 1.
    return (x - x0) % step == 0 && (y - y0) % step == 0;
}

bool EventSquare::Fires(int x, int y, int partyFacing, bool moved) const {
    // Only the squares and the trigger are tested here; FindEvent compares the floor.
    if (!Covers(x, y)) return false;
    switch (trigger) {
    // Step ignores facing and never fires on a turn, when moved is false.
    case Trigger::Step:
        return moved;
    case Trigger::Facing:
        // Facing fires on a step and on a turn alike, as long as the party ends up facing the
        // row's facing.
        return partyFacing == facing;
    case Trigger::StepFacing:
        return moved && partyFacing == facing;
    case Trigger::Any:
        // Any fires on every call for a covered square, step or turn.
        return true;
    }
    // Reached only for a trigger value outside the enum.
    return false;
}

// The span views the static array itself, so it stays valid for the whole run and keeps the
// table's order.
std::span<const EventSquare> EventSquares() { return kRows; }

const EventSquare* LastFightRow() {
    // The first LastFight row in table order; the table holds exactly one, on floor 11 at (4, 1).
    for (const EventSquare& row : kRows) {
        if (row.kind == EventKind::LastFight) return &row;
    }
    return nullptr;
}

const EventSquare* FindEvent(std::span<const EventSquare> rows, int floor, int x, int y, int facing,
                             bool moved) {
    // Rows are tried in order and the first that fires wins, so an earlier row shadows later rows
    // on the same square: on floor 9, (10, 11) lies in both the (10, 10..14) teleporter and the
    // (9..14, 11) teleporter, and the first of them acts.
    for (const EventSquare& row : rows) {
        // Example: a turn (moved false) to face south on floor 2 (9, 6) returns the fairy
        // teleporter, whose Facing trigger fires on turns; a turn on floor 1 (0, 0) returns
        // nullptr, since that square's only row has a Step trigger and wants a move.
        if (row.floor == floor && row.Fires(x, y, facing, moved)) return &row;
    }
    return nullptr;
}

std::vector<int> StringEntriesOf(const EventSquare& row) {
    // A std::set keeps the entries ascending and drops repeats across the row's lists.
    std::set<int> entries;
    // All seven text lists are read, the question included; answers and note hold no entries. For
    // the floor 2 search row at (15, 0), with before 70..72, question 300, after 302 and full 302,
    // the result is 70, 71, 72, 300, 302.
    for (const Texts* texts :
         {&row.before, &row.question, &row.onNo, &row.after, &row.lacking, &row.full, &row.extra}) {
        AddEntries(*texts, entries);
    }
    return {entries.begin(), entries.end()};
}

const char* KindName(EventKind kind) {
    // One phrase per EventKind for reports and maps.
    switch (kind) {
    case EventKind::Message:
        return "text";
    case EventKind::ReturnToCastle:
        return "return to the castle";
    case EventKind::Stairs:
        return "stairs";
    case EventKind::Teleport:
        return "teleporter";
    case EventKind::Chute:
        return "chute";
    case EventKind::Spinner:
        return "spinner";
    case EventKind::RandomSpinner:
        return "random spinner";
    case EventKind::Trap:
        return "trap square";
    case EventKind::ItemFound:
        return "item found";
    case EventKind::SearchItem:
        return "item found by not searching";
    case EventKind::FairyItem:
        return "fairy's item";
    case EventKind::Merchant:
        return "merchant";
    case EventKind::Riddle:
        return "riddle";
    case EventKind::Healing:
        return "healing light";
    case EventKind::Gate:
        return "gate of the seven keys";
    case EventKind::Fight:
        return "fixed fight";
    case EventKind::LastFight:
        return "last fight";
    case EventKind::RandomTeleport:
        return "random teleporter";
    }
    // Reached only for a kind value outside the enum.
    return "event";
}

std::string TriggerText(const EventSquare& row) {
    // The facing letter is worked out first, and a facing outside 0..3, such as the default -1,
    // shows as "?". Only Facing and StepFacing use it: floor 9 (9, 18), StepFacing with facing 1,
    // gives "step facing E".
    std::string facing = row.facing >= 0 && row.facing < 4
                             ? std::string(1, kFacingLetters[row.facing])
                             : std::string("?");
    switch (row.trigger) {
    case Trigger::Step:
        return "step";
    case Trigger::Facing:
        return "facing " + facing;
    case Trigger::StepFacing:
        return "step facing " + facing;
    case Trigger::Any:
        return "any";
    }
    return "?";
}

std::string SquareText(const EventSquare& row) {
    // A single square, with x1 and y1 unset or equal to x0 and y0, prints as "(x, y)".
    if (row.lastX() == row.x0 && row.lastY() == row.y0) {
        return "(" + std::to_string(row.x0) + ", " + std::to_string(row.y0) + ")";
    }
    // Prints one number when a range's ends are equal, otherwise "a..b"; the floor 9 column at x
    // 10, y 10..14 gives "x 10 y 10..14".
    auto range = [](int a, int b) {
        return a == b ? std::to_string(a) : std::to_string(a) + ".." + std::to_string(b);
    };
    std::string text = "x " + range(row.x0, row.lastX()) + " y " + range(row.y0, row.lastY());
    // The stride is named only when above 1, so the floor 5 random spinner reads "x 3..15 y 3..9
    // every 3 squares".
    if (row.stride > 1) text += " every " + std::to_string(row.stride) + " squares";
    return text;
}

std::vector<std::string> ScriptProblems(std::span<const EventSquare> rows) {
    std::vector<std::string> problems;
    // A floor is 20 squares on a side here, so every coordinate must lie in 0..19.
    auto inFloor = [](int v) { return v >= 0 && v < 20; };
    for (const EventSquare& row : rows) {
        // Labels each message for the row, for example "floor 8 (2, 0)".
        std::string where = "floor " + std::to_string(row.floor) + " " + SquareText(row);
        // The floor must be 1..11, both rectangle corners on the floor, the corners in order and
        // the stride at least 1; an x1 set below x0 is caught by lastX() < x0.
        if (row.floor < 1 || row.floor > 11 || !inFloor(row.x0) || !inFloor(row.lastX()) ||
            !inFloor(row.y0) || !inFloor(row.lastY()) || row.lastX() < row.x0 ||
            row.lastY() < row.y0 || row.stride < 1) {
            problems.push_back(where + ": the squares lie outside the maze");
            // A row with bad squares gets only this message; the later checks are skipped for it.
            continue;
        }
        // Kinds that move the party need a destination on the maze; Spinner reads only to.facing
        // and is checked further down.
        bool moves = row.kind == EventKind::Stairs || row.kind == EventKind::Teleport ||
                     row.kind == EventKind::Chute || row.kind == EventKind::Gate ||
                     row.kind == EventKind::RandomTeleport;
        // to.facing may be -1, which keeps the facing, but must not exceed 3.
        if (moves && (row.to.floor < 1 || row.to.floor > 11 || !inFloor(row.to.x) ||
                      !inFloor(row.to.y) || row.to.facing > 3)) {
            problems.push_back(where + ": the destination lies outside the maze");
            // After a bad destination, the range and stair checks are skipped for this row.
            continue;
        }
        // Both ranges of a random teleport must lie in 1..20, the width of a floor.
        if (row.kind == EventKind::RandomTeleport &&
            (row.rangeX < 1 || row.rangeX > 20 || row.rangeY < 1 || row.rangeY > 20)) {
            problems.push_back(where + ": the random teleport's range lies outside the floor");
        }
        // A fixed spinner must turn to a real facing 0..3, so -1 is refused here; a random spinner
        // needs 1 to 4 outcomes. Floor 1 (16, 11), turning to west (3), passes.
        if ((row.kind == EventKind::Spinner && (row.to.facing < 0 || row.to.facing > 3)) ||
            (row.kind == EventKind::RandomSpinner && (row.outcomes < 1 || row.outcomes > 4))) {
            problems.push_back(where + ": the spinner turns to no facing");
        }
        // Only stairs are paired; teleporters and chutes may lead one way.
        if (row.kind != EventKind::Stairs) continue;
        // Stairs whose arrival square holds stairs must lead back here.
        for (const EventSquare& other : rows) {
            // Looks for other stairs rows on the arrival floor that cover the arrival square; an
            // arrival square without stairs is not checked, as with floor 9 (16, 7) leading to
            // floor 11 (0, 0).
            if (&other == &row || other.kind != EventKind::Stairs || other.floor != row.to.floor ||
                !other.Covers(row.to.x, row.to.y)) {
                continue;
            }
            // The stairs found must lead to this row's floor and onto one of its squares. Floor 1
            // (3, 17) to floor 2 (9, 0) passes because floor 2 (9, 0) leads to floor 1 (3, 17);
            // each pair is checked from both ends, as every stairs row takes its turn as `row`.
            if (other.to.floor != row.floor || !row.Covers(other.to.x, other.to.y)) {
                problems.push_back(where + ": its stairs arrive on the stairs of " +
                                   Place(row.to.floor, row.to.x, row.to.y) + ", which lead to " +
                                   Place(other.to.floor, other.to.x, other.to.y) +
                                   " instead of back");
            }
        }
    }
    // The messages follow row order; the vector is empty when every row passes.
    return problems;
}

}  // namespace zar::maze

/*
 * Plays the maze's scripted squares: MazeEvent looks up the row that fires for the party's floor,
 * square, facing and step, and PlayEvent tests the row's condition and then branches on its kind.
 * Texts reach the player through the Teller as string-table runs or literal text, and yes/no or
 * typed answers come back from it. Moves, spins and traps go to the hazard rules, items go through
 * GiveEventItem, and the merchant and the statue read typed answers with MerchantOffer and
 * RiddleAccepts. The returned EventOutcome only reports what changed; the caller draws, plays
 * music, saves or starts the fight.
 */
#include "maze/event_rules.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>
#include <string_view>

#include "core/ending.h"
#include "core/rules.h"
#include "core/strings.h"
#include "core/text_format.h"
#include "maze/hazard_rules.h"

namespace zar {

namespace {

using maze::Condition;
using maze::EventKind;
using maze::EventSquare;
using maze::EventText;
using maze::Texts;

// The merchant's texts in the row's `extra`, and the riddle's.
enum MerchantText { kLie = 0, kTooLittle = 1, kSold = 2, kSoldButFull = 3, kPayer = 4, kOffer = 5 };
// Indexes into row.extra; a row with fewer texts makes Nth return null, and that box is skipped.
enum RiddleText { kRiddlePrompt = 0, kRiddleSolved = 1 };
// The last fight's text of the throne once ルイ lies slain (the epilogue's
// texts before it are core/ending's).
enum LastFightText { kEmptyThrone = 2 };

// Spellings an input method gives for the statue's names, each taken as the
// answer it spells when the square accepts that answer: 龍 for 竜, a reading
// left in hiragana, ひめこ converted to 姫子 and からすま to 烏丸.
struct Spelling {
    const char* typed;
    const char* answer;
};
// Consulted only after the typed text misses every answer; a pair counts only when its mapped
// answer is one of the square's own answers.
constexpr Spelling kOtherSpellings[] = {
    {"龍姫", "竜姫"},
    {"りゅうひめ", "竜姫"},
    {"烏丸姫", "カラスマ姫"},
    {"からすまひめ", "カラスマ姫"},
    {"カラスマ姫子", "カラスマヒメコ"},
    {"烏丸姫子", "カラスマヒメコ"},
    {"りゅうひめこ", "竜ヒメコ"},
    {"竜姫子", "竜ヒメコ"},
    {"龍姫子", "竜ヒメコ"},
    {"龍ヒメコ", "竜ヒメコ"},
    {"龍ひめこ", "竜ひめこ"},
};

// The answers of the merchant's offer are read from this many characters.
constexpr int kOfferCharacters = 9;

// A title string-table entry wins over the literal title; with neither, the box has an empty
// title.
std::string TitleOf(const EventText& t) {
    if (t.titleEntry > 0) return StringTable(t.titleEntry);
    return t.titleLiteral ? t.titleLiteral : "";
}

// The text of a single box: its string-table entry, or its own text.
std::string TextOf(const EventText& t) {
    if (t.first > 0) return StringTable(t.first);
    return t.literal ? t.literal : "";
}

// Null past the end, so a missing text slot becomes a box that is never shown.
const EventText* Nth(const Texts& texts, size_t n) {
    return n < texts.size() ? texts.begin() + n : nullptr;
}

// Every box of one text: a run of entries one after another, or its own text.
void ShowOne(Teller& teller, const EventText* t) {
    if (!t) return;
    const std::string title = TitleOf(*t);
    // A run from first to last inclusive; a last not beyond first shows first alone. With first 12
    // and last 14, three boxes are told, all with the same title.
    if (t->first > 0) {
        const int last = t->last > t->first ? t->last : t->first;
        for (int n = t->first; n <= last; ++n) teller.Tell(title, StringTable(n));
    } else if (t->literal) {
        teller.Tell(title, t->literal);
    }
}

void Show(Teller& teller, const Texts& texts) {
    for (const EventText& t : texts) ShowOne(teller, &t);
}

// The row's yes/no question; true for yes (and when the row asks nothing).
bool Ask(Teller& teller, const Texts& question) {
    // Only the first text of the question is asked.
    const EventText* q = Nth(question, 0);
    if (!q) return true;
    return teller.AskYesNo(TitleOf(*q), TextOf(*q));
}

bool PartyHasSevenKeys(const GameState& s) {
    for (const int16_t key : maze::kSevenKeys) {
        if (NobodyCarries(s, key, false)) return false;
    }
    return true;
}

bool ConditionHolds(const GameState& s, const EventSquare& row) {
    switch (row.condition) {
    case Condition::None:
        return true;
    case Condition::NobodyOwns:
        return NobodyCarries(s, row.item, true);
    case Condition::SomebodyOwns:
        return !NobodyCarries(s, row.item, true);
    case Condition::PartyCarries:
        return !NobodyCarries(s, row.item, false);
    case Condition::PartyHasSevenKeys:
        return PartyHasSevenKeys(s);
    }
    // Reached only for a condition value outside the listed ones, so such a row never plays.
    return false;
}

// An item row's end: the full packs' text, or its own text and the item.
void FindItem(GameState& s, Teller& teller, const EventSquare& row, const Texts& found) {
    // Checked before anything is said, so with full packs the found text never appears and no item
    // is given.
    if (FindFreeItemPlace(s) < 0) {
        Show(teller, row.full);
        return;
    }
    Show(teller, found);
    GiveEventItem(s, teller, row.item);
}

void Move(GameState& s, EventOutcome& out, int fromFloor) {
    out.moved = true;
    // Compared with the floor held before the event, so stairs to the same floor set moved without
    // newFloor.
    out.newFloor = s.Floor != fromFloor;
}

void Merchant(GameState& s, Teller& teller, const EventSquare& row) {
    Show(teller, row.before);
    const EventText* payerText = Nth(row.extra, kPayer);
    const std::optional<int> payer = teller.ChooseMember(payerText ? TextOf(*payerText) : "");
    // Declining to choose a payer ends the visit before any offer is asked.
    if (!payer) return;
    const EventText* offerText = Nth(row.extra, kOffer);
    const std::string answer =
        offerText ? teller.AskText(TitleOf(*offerText), TextOf(*offerText), "") : std::string();
    const int64_t offer = MerchantOffer(answer);
    CharacterRecord* c = s.RosterEntry(*payer);
    // An offer of 0 (also what a missing offer text yields), a missing roster entry or an Id of 0
    // or below leaves the gold as it was.
    if (offer == 0 || !c || c->Id <= 0) return;
    // A negative offer is judged by its size: offering -5000 from a payer holding 3000 is a lie
    // that takes all 3000.
    const int64_t asked = offer < 0 ? -offer : offer;
    if (asked > c->Gold) {
        // The lie costs every coin.
        ShowOne(teller, Nth(row.extra, kLie));
        c->Gold = 0;
        return;
    }
    // Only a positive offer can reach the price, and the sale takes the offer itself: 12000000
    // offered from 15000000 leaves 3000000.
    if (offer >= kMerchantPrice) {
        ShowOne(teller, Nth(row.extra, kSold));
        // The sold text is already shown; with full packs the gold is kept and only the full text
        // follows.
        if (FindFreeItemPlace(s) < 0) {
            ShowOne(teller, Nth(row.extra, kSoldButFull));
            return;
        }
        GiveEventItem(s, teller, row.item);
        c->Gold = static_cast<int32_t>(c->Gold - offer);
        return;
    }
    ShowOne(teller, Nth(row.extra, kTooLittle));
    // Too little still costs the amount offered: 5000 (or -5000) offered from 8000 leaves 3000.
    c->Gold = static_cast<int32_t>(c->Gold - asked);
}

void Riddle(GameState& s, Teller& teller, const EventSquare& row) {
    Show(teller, row.before);
    const EventText* prompt = Nth(row.extra, kRiddlePrompt);
    const std::string answer =
        prompt ? teller.AskText(TitleOf(*prompt), TextOf(*prompt), "") : std::string();
    // A wrong answer ends the event silently after the before texts.
    if (!RiddleAccepts(row, answer)) return;
    ShowOne(teller, Nth(row.extra, kRiddleSolved));
    FindItem(s, teller, row, row.after);
}

}  // namespace

bool RiddleAccepts(const maze::EventSquare& row, const std::string& typed) {
    const std::string name = UpperCase(typed);
    const auto accepts = [&row](std::string_view answer) {
        for (const char* a : row.answers) {
            if (answer == a) return true;
        }
        return false;
    };
    if (accepts(name)) return true;
    for (const Spelling& other : kOtherSpellings) {
        // The mapped answer must be one of this square's answers, so one statue's spellings never
        // open another.
        if (name == other.typed && accepts(other.answer)) return true;
    }
    return false;
}

int32_t MerchantOffer(const std::string& answer) {
    // The first nine characters (UTF-8 sequences count as one).
    std::string head;
    int characters = 0;
    // A byte whose top two bits are 10 continues a UTF-8 sequence and adds no character, and the
    // loop stops at the tenth character's lead byte: 'abcdefghijk' keeps 'abcdefghi'.
    for (const char ch : answer) {
        if ((static_cast<unsigned char>(ch) & 0xC0) != 0x80) {
            if (characters == kOfferCharacters) break;
            ++characters;
        }
        head += ch;
    }
    size_t i = 0;
    const auto digit = [&](size_t at) {
        return at < head.size() && head[at] >= '0' && head[at] <= '9';
    };
    while (i < head.size() && (head[i] == ' ' || head[i] == '\t')) ++i;
    bool negative = false;
    if (i < head.size() && (head[i] == '+' || head[i] == '-')) negative = head[i++] == '-';
    double value = 0;
    bool digits = false;
    for (; digit(i); ++i) {
        value = value * 10 + (head[i] - '0');
        digits = true;
    }
    // A leading '.5' counts as digits too, giving 0.5.
    if (i < head.size() && head[i] == '.') {
        double scale = 0.1;
        for (++i; digit(i); ++i, scale /= 10) {
            value += (head[i] - '0') * scale;
            digits = true;
        }
    }
    // No digit before or after the point, as in '+', '.' or 'abc', gives 0 and no exponent is
    // read.
    if (!digits) return 0;
    // Both E and D start an exponent: '1.5e3' is 1500. A marker without digits after it is
    // ignored, leaving the mantissa.
    if (i < head.size() && (head[i] == 'e' || head[i] == 'E' || head[i] == 'd' || head[i] == 'D')) {
        size_t j = i + 1;
        bool down = false;
        if (j < head.size() && (head[j] == '+' || head[j] == '-')) down = head[j++] == '-';
        if (digit(j)) {
            int exponent = 0;
            // The exponent is capped at 400 while read, which keeps the int from overflowing; 10
            // to that power overflows the double, and the clamp below turns the result into the
            // int32 limit.
            for (; digit(j); ++j) exponent = std::min(exponent * 10 + (head[j] - '0'), 400);
            // Skipped for 0, so '0e999' stays 0 instead of 0 times infinity.
            if (value != 0) value *= std::pow(10.0, down ? -exponent : exponent);
        }
    }
    // Truncated toward zero after the sign: '-7.9' gives -7.
    value = std::trunc(negative ? -value : value);
    // Saturates: '9e9' gives 2147483647 and '-9e9' gives -2147483648.
    if (value >= static_cast<double>(std::numeric_limits<int32_t>::max())) {
        return std::numeric_limits<int32_t>::max();
    }
    if (value <= static_cast<double>(std::numeric_limits<int32_t>::min())) {
        return std::numeric_limits<int32_t>::min();
    }
    return static_cast<int32_t>(value);
}

bool GiveEventItem(GameState& s, Teller& teller, int item) {
    const int place = FindFreeItemPlace(s);
    CharacterRecord* c = s.RosterEntry(s.SheetCharacter);
    // No free place, a place outside the item array or no record for SheetCharacter gives nothing
    // and tells nothing.
    if (place < 0 || place >= kItemPlaces || !c) return false;
    c->Items[place] = static_cast<int16_t>(item);
    c->ItemFlags[place] = itemflag::Unidentified;
    const ItemRecord* record = s.Item(item);
    teller.Tell("",
                c->Name + "は\n" + (record ? record->UnknownName : std::string()) + "を手に入れた");
    return true;
}

bool AskReturnToCastle(GameState& s, Teller& teller) {
    if (!teller.AskYesNo("", "城へ戻りますか？")) return false;
    // Members run from 1 to PartyCount; empty slots are skipped.
    for (int p = 1; p <= s.PartyCount(); ++p) {
        if (CharacterRecord* c = s.Member(p)) {
            c->LocFloor = -1;
            c->LocX = 0;
            c->LocY = 0;
            c->AC = c->BaseAC;
        }
    }
    s.Floor = 0;
    return true;
}

EventOutcome MazeEvent(GameState& s, Random& rng, Teller& teller, bool moved) {
    const EventSquare* row =
        maze::FindEvent(maze::EventSquares(), s.Floor, s.PartyX, s.PartyY, s.Facing, moved);
    // When no row fires, the default outcome reports no move and no fight.
    return row ? PlayEvent(s, rng, teller, *row) : EventOutcome{};
}

EventOutcome PlayEvent(GameState& s, Random& rng, Teller& teller, const EventSquare& row) {
    EventOutcome out;
    const int fromFloor = s.Floor;
    // The fairy draws before she looks for her key; every other row tests its
    // condition first unless it asks its question before.
    if (row.kind == EventKind::FairyItem) {
        // outcomes below 1 counts as 1; the draw is Rnd times outcomes, floored, and only a draw
        // of 1 goes on: with outcomes 4 and Rnd 0.3 the draw is 1.
        const int outcomes = row.outcomes < 1 ? 1 : row.outcomes;
        const int draw = static_cast<int>(std::floor(rng.Rnd() * static_cast<float>(outcomes)));
        if (draw != 1) return out;
    }
    // A late condition is tested only in the Teleport, Gate and Chute branch, after the question.
    if (!row.conditionLate && !ConditionHolds(s, row)) {
        // Once ルイ lies slain his throne is quiet.
        if (row.kind == EventKind::LastFight && LastBossSlain(s)) {
            ShowOne(teller, Nth(row.extra, kEmptyThrone));
        } else {
            Show(teller, row.lacking);
        }
        return out;
    }
    switch (row.kind) {
    case EventKind::Message:
        Show(teller, row.before);
        break;
    case EventKind::ReturnToCastle:
        Show(teller, row.before);
        out.toCastle = AskReturnToCastle(s, teller);
        break;
    case EventKind::Stairs:
        Show(teller, row.before);
        if (TakeStairs(s, teller, row.to.floor, row.up, row.to.x, row.to.y)) {
            Move(s, out, fromFloor);
            out.stairs = true;
        }
        break;
    case EventKind::Teleport:
    case EventKind::Gate:
    case EventKind::Chute:
        Show(teller, row.before);
        // A row without a question counts as yes, so these squares act at once.
        if (!Ask(teller, row.question)) {
            Show(teller, row.onNo);
            break;
        }
        if (row.conditionLate && !ConditionHolds(s, row)) {
            Show(teller, row.lacking);
            break;
        }
        Show(teller, row.after);
        if (row.kind == EventKind::Chute) {
            ChuteParty(s, teller, row.to.floor, row.to.x, row.to.y);
        } else {
            // A chute keeps the party's facing; teleports and gates use the row's facing.
            TeleportParty(s, row.to.floor, row.to.x, row.to.y, row.to.facing);
        }
        Move(s, out, fromFloor);
        break;
    case EventKind::RandomTeleport: {
        const float a = rng.Rnd();
        const float b = rng.Rnd();
        // With rangeX 10 and Rnd 0.37, x is 3.
        const int x = static_cast<int>(std::floor(a * static_cast<float>(row.rangeX)));
        const int y = static_cast<int>(std::floor(b * static_cast<float>(row.rangeY)));
        TeleportParty(s, row.to.floor, x, y, row.to.facing);
        Move(s, out, fromFloor);
        break;
    }
    case EventKind::Spinner:
        SpinParty(s, row.to.facing);
        // A spin turns the party without moving it, so newFloor stays false.
        out.moved = true;
        break;
    case EventKind::RandomSpinner:
        SpinPartyAtRandom(s, rng, row.outcomes);
        out.moved = true;
        break;
    case EventKind::Trap: {
        const TrapResult trap = FloorTrap(s, rng, teller);
        // hurt is set whenever the trap went off, even if every roll missed.
        out.partyChanged = trap.hurt;
        out.wiped = trap.wiped;
        break;
    }
    case EventKind::ItemFound:
    case EventKind::FairyItem:
        Show(teller, row.before);
        FindItem(s, teller, row, row.after);
        break;
    case EventKind::SearchItem:
        Show(teller, row.before);
        // A yes only shows `after`; the item comes on a no, with `onNo` as its found text.
        if (Ask(teller, row.question)) {
            Show(teller, row.after);
        } else {
            FindItem(s, teller, row, row.onNo);
        }
        break;
    case EventKind::Merchant:
        Merchant(s, teller, row);
        break;
    case EventKind::Riddle:
        Riddle(s, teller, row);
        break;
    case EventKind::Healing:
        Show(teller, row.before);
        for (int p = 1; p <= s.PartyCount(); ++p) {
            CharacterRecord* c = s.Member(p);
            // Only members with Status 0 are restored; any status bit keeps their hit points as
            // they are.
            if (c && c->Status == 0) c->HP = c->MaxHP;
        }
        Show(teller, row.after);
        out.partyChanged = true;
        break;
    case EventKind::Fight:
    case EventKind::LastFight:
        Show(teller, row.before);
        if (!Ask(teller, row.question)) {
            Show(teller, row.onNo);
            break;
        }
        Show(teller, row.after);
        if (row.kind == EventKind::LastFight) {
            // The last fight takes all seven keys from the party; an ordinary fight takes its item
            // only when item is above 0.
            for (const int16_t key : maze::kSevenKeys) TakeItemFromParty(s, key);
        } else if (row.item > 0) {
            TakeItemFromParty(s, row.item);
        }
        s.BattleMusic = row.battleMusic;
        out.encounterKey = row.encounterKey;
        break;
    }
    return out;
}

}  // namespace zar

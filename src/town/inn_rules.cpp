/*
 * Implements the inn's rules as free functions over a CharacterRecord, which Inn calls in a fixed
 * sequence. A paid stay passes NumericValue, WholeWeeks and StayOverflows before SpendStay, and
 * the free room goes to SpendNight. After that come DiesOfOldAge, CelebrateBirthday and
 * ExperienceToNextLevel, then GainLevel when the experience is reached, and RestAfterStay when the
 * guest survives. GainLevel draws from the shared Random in a fixed order: the hit-point die and
 * its band, one draw per stat, then two dice per spell slot. Sums that could leave a field's range
 * are widened to int64_t and saturated on the way back.
 */
#include "town/inn_rules.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>

#include "core/rules.h"
#include "core/saturate.h"
#include "core/text_format.h"

namespace zar {

// Fields in order: item, name, price, hitPoints, days, refusal, sleep. A null refusal sends
// Inn::Stay down the one-night path without asking for weeks. Example: three weeks in the single
// room cost 3 × 100 = 300 gold and give 9 hit points and 21 days.
const std::array<InnRoom, 5> kInnRooms{{
    {"1)い ぬ ご や                  タダ！", "いぬごや", 0, 0, 1, nullptr,
     "寝苦しそうに眠っている・・・"},
    {"2)簡 易 寝 台                  １Ｗ／５０   ＨＰ＋１", "簡易寝台", 50, 1, 7,
     "そんな長く寝ると体をこわしますよ", "眠っている・・・"},
    {"3)シ ン グ ル ル ー ム         １Ｗ／１００ ＨＰ＋３", "シングルルーム", 100, 3, 7,
     "最近睡眠不足なのかい？", "健やかに眠っている・・・"},
    {"4)ス イ ー ト ル ー ム         １Ｗ／２００ ＨＰ＋５", "スイートルーム", 200, 5, 7,
     "君の人生に悲しい事でもあったのかい？", "気持ちよく眠っている・・・"},
    {"5)Ｖ Ｉ Ｐ ル ー ム            １Ｗ／５００ ＨＰ＋１０", "ＶＩＰルーム", 500, 10, 7,
     "お客様，申し訳ありませんが\nそのような長居は困りますm(_ _)m",
     "リッチな気分で眠っている・・・"},
}};

const char* const kInnLeaveItem = "6)宿　か  ら  出 る";

namespace {

// Only ASCII digits count, so a full-width digit typed in the dialog ends the number there.
bool IsDigit(char ch) { return ch >= '0' && ch <= '9'; }

// The sides of the level's hit-point die by class; 0 for a class without one.
int HitPointDieSides(int cls, int vitality) {
    // Example with vitality 12: a fighter gets 16 sides, a wizard or sage floor(12 / 1.5) = 8, a
    // thief or ninja 12, and the cleric group 15.
    switch (cls) {
    case cls::Fighter:
        return vitality + 4;
    case cls::Wizard:
    case cls::Sage:
        return static_cast<int>(std::floor(vitality / 1.5));
    case cls::Thief:
    case cls::Ninja:
        return vitality;
    case cls::Cleric:
    case cls::Valkyrie:
    case cls::Samurai:
    case cls::Lord:
        return vitality + 3;
    default:
        return 0;
    }
}

// The hit-point bands of a level: rolls up to `upTo` give n dice of s sides
// plus a (n = 0: a itself).
struct GainBand {
    int upTo;
    int n, s, a;
};
// The bands are searched in order, and the first whose upTo is at least the roll wins. Example: a
// roll of 4 gives 1 point, 8 gives 3, and 11 falls in the 12 band and gives 2d8+2.
constexpr GainBand kGainBands[] = {
    {5, 0, 0, 1},  {7, 0, 0, 2},  {9, 0, 0, 3},  {10, 1, 5, 1},
    {12, 2, 8, 2}, {15, 3, 8, 3}, {18, 4, 8, 4}, {21, 5, 8, 5},
};

// The die is rolled only when Level is at or above MaxLevel, which is tested before GainLevel
// raises Level. The roll c is one die of the class's sides plus 1, and HitPointGainForRoll turns
// it into points; the same gain goes to HP and MaxHP.
std::string GainHitPoints(CharacterRecord& g, Random& rng) {
    int gain = 1;
    std::string amount = "１";
    if (g.Level >= g.MaxLevel) {
        const int c = RollDice(rng, 1, HitPointDieSides(g.Class, g.Vitality), 1);
        gain = HitPointGainForRoll(c, rng);
        amount = WideNumber(gain);
    }
    // A lost level being regained gives one point.
    g.HP = SaturateLong(int64_t{g.HP} + gain);
    g.MaxHP = SaturateLong(int64_t{g.MaxHP} + gain);
    return "最大ＨＰが" + amount + "ポイントあがった";
}

// Each of the six stats takes exactly one rng.Rnd() draw, whether it changes or not, so later
// draws keep their place in the sequence. Example: at age 55 (p 0.4), a draw of 0.3 lowers a stat
// that is at least 1.
std::string ChangeStats(CharacterRecord& g, Random& rng) {
    struct Stat {
        int16_t CharacterRecord::*field;
        const char* name;
    };
    static constexpr Stat kStats[] = {
        {&CharacterRecord::Str, "力"},         {&CharacterRecord::IQ, "知恵"},
        {&CharacterRecord::Piety, "信仰心"},   {&CharacterRecord::Vitality, "生命力"},
        {&CharacterRecord::Agility, "素早さ"}, {&CharacterRecord::Luck, "運"},
    };
    const double p = g.Age > 50 ? 0.4 : 0.1;
    std::string lines;
    for (const Stat& stat : kStats) {
        int16_t& value = g.*stat.field;
        const int step = StatChange(value, rng.Rnd(), p);
        if (step == 0) continue;
        value = static_cast<int16_t>(value + step);
        lines += std::string(stat.name) +
                 (step < 0 ? "が１ポイント下がった\n" : "が１ポイント上がった\n");
    }
    return lines;
}

// For each spell level up to the reach (at most 7) and each of its three slots, both a piety die
// and an IQ die are drawn whatever the school, and the school's own die must exceed the spell
// level. A slot still at 0 becomes -1 and adds one maximum point; a known slot only raises the
// maximum, up to 9. Example: a wizard's IQ die showing 3 passes levels 1 and 2, not 3.
int LearnSpells(CharacterRecord& g, Random& rng) {
    const SpellReach reach = SpellReachFor(g.Class, g.Level);
    if (reach.school < 0) return 0;
    const int highest = std::min(reach.highest, 7);
    int learned = 0;
    for (int level = 1; level <= highest; ++level) {
        for (int slot = 1; slot <= 3; ++slot) {
            const int f = RollDice(rng, 1, g.Piety - 8, 0);
            const int h = RollDice(rng, 1, g.IQ - 8, 0);
            if (level >= (reach.school == school::Wizard ? h : f)) continue;
            int16_t* known = g.KnownSpellRef(reach.school, level, slot);
            int16_t* most = g.MaxSpellPointsRef(reach.school, level);
            if (*known == 0) {
                *known = -1;
                *most = SaturateInteger(int64_t{*most} + 1);
                ++learned;
            } else if (*most < 9) {
                ++*most;
            }
        }
    }
    return learned;
}

}  // namespace

// Lost is tested first, so a member who is both lost and unable to act is turned away rather than
// sent to the temple.
Lodging LodgingFor(const CharacterRecord& member) {
    if (member.Status & status::Lost) return Lodging::TurnedAway;
    if (member.Status & status::CannotAct) return Lodging::ToTheTemple;
    return Lodging::Welcome;
}

// Examples: " 1 2 " gives 12, "3.5w" gives 3.5, "-2" gives -2, and "abc" or "." gives 0.
double NumericValue(const std::string& text) {
    // Blanks anywhere are ignored; the number ends at the first other character.
    std::string s;
    for (char ch : text) {
        if (ch != ' ' && ch != '\t' && ch != '\r' && ch != '\n') s += ch;
    }
    size_t i = 0;
    // The sign stays out of the number text and is applied at the end, since from_chars rejects a
    // leading '+'.
    const bool negative = i < s.size() && s[i] == '-';
    if (i < s.size() && (s[i] == '-' || s[i] == '+')) ++i;
    std::string number;
    bool wholePart = false;  // a digit other than 0 before the point
    bool digits = false;
    for (; i < s.size() && IsDigit(s[i]); ++i) {
        number += s[i];
        digits = true;
        wholePart = wholePart || s[i] != '0';
    }
    if (i < s.size() && s[i] == '.') {
        number += s[i++];
        for (; i < s.size() && IsDigit(s[i]); ++i) {
            number += s[i];
            digits = true;
        }
    }
    if (!digits) return 0;
    bool bigExponent = false;
    // A 'd' or 'D' exponent is rewritten as 'e' for from_chars. A marker with no digits after it,
    // as in "5e", is left out, and 5 is read.
    if (i < s.size() && (s[i] == 'e' || s[i] == 'E' || s[i] == 'd' || s[i] == 'D')) {
        std::string exponent = "e";
        size_t j = i + 1;
        if (j < s.size() && (s[j] == '-' || s[j] == '+')) exponent += s[j++];
        const size_t first = exponent.size();
        for (; j < s.size() && IsDigit(s[j]); ++j) exponent += s[j];
        if (exponent.size() > first) {
            number += exponent;
            // With wholePart this decides an out-of-range result: "5e400" and "0.1e400" become
            // infinity, and "0.5e-400" becomes 0.
            bigExponent = exponent[1] != '-';
        }
    }
    double value = 0;
    const auto [end, ec] = std::from_chars(number.data(), number.data() + number.size(), value);
    if (ec == std::errc::result_out_of_range) {
        // Beyond the double range: huge or as good as nothing.
        value = wholePart || bigExponent ? std::numeric_limits<double>::infinity() : 0.0;
    } else if (ec != std::errc()) {
        value = 0;
    }
    return negative ? -value : value;
}

// Rounds half to even: 2.4 gives 2, 2.5 gives 2, 3.5 gives 4 and 2.6 gives 3.
int32_t WholeWeeks(double value) {
    const double whole = std::floor(value);
    const double part = value - whole;
    double w = whole;
    if (part > 0.5 || (part == 0.5 && std::fmod(whole, 2.0) != 0)) w = whole + 1;
    return static_cast<int32_t>(std::clamp(w, 0.0, static_cast<double>(kLongMax)));
}

// Each product is formed in int64_t, so even kInnMostWeeks weeks cannot wrap before the
// comparison. Example: ten weeks in the single room test 1000 gold, 30 hit points and 70 days,
// then AgeDays + 70 and HP + 30.
bool StayOverflows(const CharacterRecord& guest, const InnRoom& room, int32_t weeks) {
    const int64_t w = weeks;
    const int64_t days = w * room.days;
    const int64_t hitPoints = w * room.hitPoints;
    return w * room.price > kIntegerMax || hitPoints > kIntegerMax || days > kIntegerMax ||
           guest.AgeDays + days > kIntegerMax || guest.HP + hitPoints > kLongMax;
}

// Gold is not checked here, since Inn::Stay refuses a stay the guest cannot pay before calling
// this. AgeDays may pass 365 and HP may pass MaxHP until CelebrateBirthday and RestAfterStay fold
// and cap them.
void SpendStay(CharacterRecord& guest, const InnRoom& room, int32_t weeks) {
    const int64_t w = weeks;
    guest.HP = SaturateLong(guest.HP + w * room.hitPoints);
    guest.Gold = SaturateLong(guest.Gold - w * room.price);
    guest.AgeDays = SaturateInteger(guest.AgeDays + w * room.days);
}

void SpendNight(CharacterRecord& guest) {
    if (guest.AgeDays >= kIntegerMax) CelebrateBirthday(guest);
    guest.AgeDays = static_cast<int16_t>(guest.AgeDays + 1);
}

// Age 80 itself is never fatal; above it the chance is one in three per stay.
bool DiesOfOldAge(const CharacterRecord& guest, Random& rng) {
    const bool fate = RollDice(rng, 1, 3, 0) == 1;  // rolled whatever the age
    return fate && guest.Age > 80;
}

// Exactly 365 days is no birthday yet. Example: 800 days add 2 years and leave 70 days.
bool CelebrateBirthday(CharacterRecord& guest) {
    if (guest.AgeDays <= 365) return false;
    guest.Age = SaturateInteger(int64_t{guest.Age} + guest.AgeDays / 365);
    guest.AgeDays = static_cast<int16_t>(guest.AgeDays % 365);
    return true;
}

// Example: a requirement of 1000 against 1200 held gives -200, so the guest rises; with 900 held,
// 100 are still missing.
int64_t ExperienceToNextLevel(const CharacterRecord& guest) {
    return int64_t{ExpForLevel(guest.Level, guest.Class)} - guest.Exp;
}

int HitPointGainForRoll(int c, Random& rng) {
    for (const GainBand& band : kGainBands) {
        if (c <= band.upTo) return band.n == 0 ? band.a : RollDice(rng, band.n, band.s, band.a);
    }
    // Rolls above the last band, 22 and up, give c - 16 dice of 8 plus 5, so a roll of 23 gives
    // 7d8+5.
    return RollDice(rng, c - 16, 8, 5);
}

int StatChange(int stat, double r, double p) {
    if (r < p && stat >= 1) return -1;
    if (r > 0.65 && stat < 19) return 1;
    return 0;
}

// half rounds halves up (level 5 gives 3), and third rounds down (level 7 gives 2). A sage's
// school follows the level modulo 4, kept non-negative: remainders 0 and 1 give the cleric school,
// and 2 and 3 the wizard school. Level 6 therefore gives wizard spells up to floor(6 / 4 + 1) = 2.
SpellReach SpellReachFor(int cls, int32_t level) {
    const double l = level;
    const int half = static_cast<int>(std::floor(l / 2 + 0.5));
    const int third = static_cast<int>(std::floor(l / 3));
    switch (cls) {
    case cls::Wizard:
        return {school::Wizard, half};
    case cls::Cleric:
        return {school::Cleric, half};
    case cls::Sage: {
        const int64_t phase = ((int64_t{level} % 4) + 4) % 4;
        return {phase >= 2 ? school::Wizard : school::Cleric,
                static_cast<int>(std::floor(l / 4 + 1))};
    }
    case cls::Valkyrie:
    case cls::Lord:
        return {school::Cleric, third};
    case cls::Samurai:
        return {school::Wizard, third};
    default:
        return {-1, 0};
    }
}

// MaxLevel only grows, so regaining lost levels gives one hit point each until the old peak is
// reached again.
LevelGain GainLevel(CharacterRecord& guest, Random& rng) {
    LevelGain gain;
    gain.hitPoints = GainHitPoints(guest, rng);
    gain.stats = ChangeStats(guest, rng);
    guest.Level = SaturateLong(int64_t{guest.Level} + 1);
    guest.MaxLevel = std::max(guest.MaxLevel, guest.Level);
    gain.newSpells = LearnSpells(guest, rng);
    BareNinjaArmour(guest);  // with the new level
    return gain;
}

void RestAfterStay(CharacterRecord& guest) {
    guest.HP = std::min(guest.HP, guest.MaxHP);
    for (int school = 0; school <= 1; ++school) {
        for (int level = 1; level <= 7; ++level) {
            *guest.SpellPointsRef(school, level) = guest.MaxSpellPointsAt(school, level);
        }
    }
}

}  // namespace zar

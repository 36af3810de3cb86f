// The simulator's counts as a table, CSV, JSON and an SVG plot.
#include <algorithm>
#include <cstdio>
#include <map>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>

#include "sim.h"

namespace zar::sim {

namespace {

// Formats with a fixed count of decimals through printf's "%.*f", e.g. Fixed(12.345, 1) gives
// "12.3"; snprintf truncates anything longer than the 64-byte buffer.
std::string Fixed(double v, int decimals) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.*f", decimals, v);
    return buf;
}

// Pads with spaces up to `width` bytes, after the text when `left` is set and before it otherwise,
// so columns are right-aligned by default; text already that wide is returned whole and pushes the
// later columns over.
std::string Pad(const std::string& text, size_t width, bool left = false) {
    if (text.size() >= width) return text;
    const std::string fill(width - text.size(), ' ');
    return left ? text + fill : fill + text;
}

// Row label: random encounters show their floor and fixed fights show their key, e.g. "floor 3" or
// "key 12".
std::string What(const Battle& b) {
    if (b.key == 0) return "floor " + std::to_string(b.floor);
    return "key " + std::to_string(b.key);
}

// Mean level over the chests found, not over the fights; a row with no chests gives 0 instead of
// dividing by zero.
double MeanChestLevel(const Tally& t) {
    return t.chests ? static_cast<double>(t.chestLevels) / t.chests : 0.0;
}

// Rounds per fight; Rate gives 0 for a row with no fights.
double MeanRounds(const Tally& t) { return t.Rate(t.rounds); }

}  // namespace

// Builds one fixed-width line per tally, in the order given: rates as percentages with one
// decimal, rounds and deaths as means per fight, and exp and gold per member per fight.
std::string TallyTable(const std::vector<Tally>& rows) {
    std::ostringstream out;
    out << "fight     level  fights   win%  flee%  wipe%  stall%  rounds  exp/member  "
           "gold/member  chest%  chest level  deaths\n";
    for (const Tally& t : rows) {
        // The chest column reads "mean (low-high)", e.g. four chests whose levels sum to 10,
        // lowest 2 and highest 3, give "2.5 (2-3)"; it is "-" when no chest was found.
        std::string chest = t.chests ? Fixed(MeanChestLevel(t), 1) + " (" +
                                           std::to_string(t.chestLevelLow) + "-" +
                                           std::to_string(t.chestLevelHigh) + ")"
                                     : "-";
        // Each Pad width equals the width of its header column, leading blanks included, so values
        // sit under their headers; e.g. a win rate of 0.4567 becomes "45.7" padded to 7.
        out << Pad(What(t.battle), 9, true) << Pad(std::to_string(t.level), 6)
            << Pad(std::to_string(t.fights), 8) << Pad(Fixed(100 * t.Rate(t.wins), 1), 7)
            << Pad(Fixed(100 * t.Rate(t.flees), 1), 7) << Pad(Fixed(100 * t.Rate(t.wipes), 1), 7)
            << Pad(Fixed(100 * t.Rate(t.stalls), 1), 8) << Pad(Fixed(MeanRounds(t), 2), 8)
            << Pad(Fixed(t.PerMember(t.exp), 1), 12) << Pad(Fixed(t.PerMember(t.gold), 1), 13)
            << Pad(Fixed(100 * t.Rate(t.chests), 1), 8) << Pad(chest, 13)
            << Pad(Fixed(t.Rate(t.deaths), 2), 8);
        // Fixed fights append the boss name after the columns, and the floor only when it is known
        // (non-zero).
        if (t.battle.key != 0) {
            out << "  " << t.battle.name;
            if (t.battle.floor) out << " (floor " << t.battle.floor << ")";
        }
        out << "\n";
    }
    return out.str();
}

// Rates are written as fractions to four decimals here, not as percentages, one row per tally
// under a header that names the columns.
std::string TallyCsv(const std::vector<Tally>& rows) {
    std::ostringstream out;
    out << "floor,key,name,level,fights,win_rate,flee_rate,wipe_rate,stall_rate,mean_rounds,"
           "exp_per_member,gold_per_member,chest_rate,mean_chest_level,lowest_chest_level,"
           "highest_chest_level,deaths_per_fight\n";
    for (const Tally& t : rows) {
        std::string name = t.battle.name;
        // The name is always quoted and its quotes are doubled, so a comma or quote in a boss name
        // cannot split the field; e.g. A"B becomes "A""B".
        std::string quoted = "\"";
        for (char ch : name) quoted += ch == '"' ? std::string("\"\"") : std::string(1, ch);
        quoted += "\"";
        out << t.battle.floor << "," << t.battle.key << "," << quoted << "," << t.level << ","
            << t.fights << "," << Fixed(t.Rate(t.wins), 4) << "," << Fixed(t.Rate(t.flees), 4)
            << "," << Fixed(t.Rate(t.wipes), 4) << "," << Fixed(t.Rate(t.stalls), 4) << ","
            << Fixed(MeanRounds(t), 3) << "," << Fixed(t.PerMember(t.exp), 2) << ","
            << Fixed(t.PerMember(t.gold), 2) << "," << Fixed(t.Rate(t.chests), 4) << ","
            << Fixed(MeanChestLevel(t), 2) << "," << t.chestLevelLow << "," << t.chestLevelHigh
            << "," << Fixed(t.Rate(t.deaths), 4) << "\n";
    }
    return out.str();
}

// Writes the seed, the fight count and the party template first, so a run can be repeated, then
// one object per tally with the CSV's fields at full double precision; ordered_json keeps the keys
// in insertion order.
std::string TallyJson(const std::vector<Tally>& rows, const std::vector<MemberTemplate>& party,
                      const Options& options) {
    nlohmann::ordered_json j;
    j["seed"] = options.seed;
    j["fights"] = options.fights;
    nlohmann::ordered_json members = nlohmann::ordered_json::array();
    for (const MemberTemplate& m : party) {
        nlohmann::ordered_json one;
        one["class"] = ClassWord(m.cls);
        one["level"] = m.level;
        // An empty gear string means the member wears the listed items, so it is written as
        // "items".
        one["gear"] = m.gear.empty() ? "items" : m.gear;
        if (m.gear == "best") one["gear_level"] = m.gearLevel;
        one["items"] = m.items;
        members.push_back(one);
    }
    j["party"] = members;
    nlohmann::ordered_json list = nlohmann::ordered_json::array();
    for (const Tally& t : rows) {
        nlohmann::ordered_json r;
        r["floor"] = t.battle.floor;
        r["key"] = t.battle.key;
        r["name"] = t.battle.name;
        r["level"] = t.level;
        r["fights"] = t.fights;
        r["win_rate"] = t.Rate(t.wins);
        r["flee_rate"] = t.Rate(t.flees);
        r["wipe_rate"] = t.Rate(t.wipes);
        r["stall_rate"] = t.Rate(t.stalls);
        r["mean_rounds"] = MeanRounds(t);
        r["exp_per_member"] = t.PerMember(t.exp);
        r["gold_per_member"] = t.PerMember(t.gold);
        r["chest_rate"] = t.Rate(t.chests);
        r["mean_chest_level"] = MeanChestLevel(t);
        r["lowest_chest_level"] = t.chestLevelLow;
        r["highest_chest_level"] = t.chestLevelHigh;
        r["deaths_per_fight"] = t.Rate(t.deaths);
        list.push_back(r);
    }
    j["rows"] = list;
    // Indents by two spaces; the replace error handler writes U+FFFD for invalid UTF-8 in a name,
    // so dump does not throw.
    return j.dump(2, ' ', false, nlohmann::ordered_json::error_handler_t::replace) + "\n";
}

// Plots win rate against party level, one polyline per floor. Only random-encounter rows with at
// least one fight are used, grouped by floor, and std::map orders the floors ascending. A floor's
// points are joined in input order, so they should come sorted by level.
std::string WinRateSvg(const std::vector<Tally>& rows) {
    std::map<int, std::vector<std::pair<int32_t, double>>> lines;  // floor -> (level, win rate)
    std::set<int32_t> levels;
    for (const Tally& t : rows) {
        if (t.battle.key != 0 || t.fights == 0) continue;
        lines[t.battle.floor].push_back({t.level, t.Rate(t.wins)});
        levels.insert(t.level);
    }
    // Margins in pixels; the wide right margin holds the legend, and the plot area is 530 by 360.
    const int width = 720, height = 440, left = 60, right = 130, top = 30, bottom = 50;
    const int plotW = width - left - right, plotH = height - top - bottom;
    const int32_t lo = levels.empty() ? 1 : *levels.begin();
    const int32_t hi = levels.empty() ? 1 : *levels.rbegin();
    // Maps a level linearly onto the plot width, e.g. lo 1, hi 13, level 7 gives 60 + 530*6/12 =
    // 325. With one level, or no rows, hi equals lo and every point sits in the middle instead of
    // dividing by zero.
    auto x = [&](int32_t level) {
        return hi == lo ? left + plotW / 2.0
                        : left + plotW * static_cast<double>(level - lo) / (hi - lo);
    };
    // Rate 1 maps to the top edge (y 30) and 0 to the bottom (y 390), because SVG y grows
    // downward.
    auto y = [&](double rate) { return top + plotH * (1.0 - rate); };
    static const char* const kColours[] = {"#1f77b4", "#ff7f0e", "#2ca02c", "#d62728",
                                           "#9467bd", "#8c564b", "#e377c2", "#7f7f7f",
                                           "#bcbd22", "#17becf", "#000000"};
    std::ostringstream out;
    out << "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" << width << "\" height=\""
        << height << "\" viewBox=\"0 0 " << width << " " << height
        << "\" font-family=\"sans-serif\" font-size=\"12\">\n"
        << "<rect width=\"100%\" height=\"100%\" fill=\"white\"/>\n"
        << "<text x=\"" << left << "\" y=\"18\" font-size=\"14\">Win rate by party level, per "
        << "floor</text>\n";
    // Grid lines and labels at 0, 20, ... 100 percent; each label is moved 4 pixels down so it
    // sits roughly centred on its line.
    for (int p = 0; p <= 100; p += 20) {
        const double yy = y(p / 100.0);
        out << "<line x1=\"" << left << "\" y1=\"" << Fixed(yy, 1) << "\" x2=\"" << left + plotW
            << "\" y2=\"" << Fixed(yy, 1) << "\" stroke=\"#dddddd\"/>\n"
            << "<text x=\"" << left - 6 << "\" y=\"" << Fixed(yy + 4, 1)
            << "\" text-anchor=\"end\">" << p << "%</text>\n";
    }
    // One tick label under the axis for each distinct level found in the rows.
    for (int32_t level : levels) {
        out << "<text x=\"" << Fixed(x(level), 1) << "\" y=\"" << top + plotH + 16
            << "\" text-anchor=\"middle\">" << level << "</text>\n";
    }
    out << "<rect x=\"" << left << "\" y=\"" << top << "\" width=\"" << plotW << "\" height=\""
        << plotH << "\" fill=\"none\" stroke=\"black\"/>\n"
        << "<text x=\"" << left + plotW / 2 << "\" y=\"" << height - 12
        << "\" text-anchor=\"middle\">party level</text>\n";
    int n = 0;
    for (const auto& [floor, points] : lines) {
        // Colours repeat after eleven floors; each legend entry goes 18 pixels below the one
        // before it.
        const char* colour = kColours[n % 11];
        out << "<polyline fill=\"none\" stroke=\"" << colour << "\" stroke-width=\"2\" points=\"";
        for (const auto& [level, rate] : points)
            out << Fixed(x(level), 1) << "," << Fixed(y(rate), 1) << " ";
        out << "\"/>\n";
        for (const auto& [level, rate] : points) {
            out << "<circle cx=\"" << Fixed(x(level), 1) << "\" cy=\"" << Fixed(y(rate), 1)
                << "\" r=\"2.5\" fill=\"" << colour << "\"/>\n";
        }
        const int ly = top + 10 + 18 * n;
        out << "<line x1=\"" << left + plotW + 12 << "\" y1=\"" << ly << "\" x2=\""
            << left + plotW + 32 << "\" y2=\"" << ly << "\" stroke=\"" << colour
            << "\" stroke-width=\"2\"/>\n"
            << "<text x=\"" << left + plotW + 38 << "\" y=\"" << ly + 4 << "\">floor " << floor
            << "</text>\n";
        ++n;
    }
    out << "</svg>\n";
    return out.str();
}

}  // namespace zar::sim

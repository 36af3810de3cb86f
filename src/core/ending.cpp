#include "core/ending.h"

#include "core/cp932.h"
#include "core/event_squares.h"
#include "core/strings.h"

namespace zar {

namespace {

// The last fight's texts in its row's `extra`.
enum EndingText { kBeforeNames = 0, kAfterNames = 1 };

// A message box holds four lines of 48 columns (a full-width character takes
// two, as it takes two bytes in CP932).
constexpr size_t kBoxColumns = 48;
constexpr size_t kBoxLines = 4;

// Every box of the n-th text of the last fight's `extra`.
void AddTexts(size_t n, std::vector<std::string>& out) {
    const maze::EventSquare* row = maze::LastFightRow();
    if (!row || n >= row->extra.size()) return;
    const maze::EventText& t = row->extra.begin()[n];
    if (t.first > 0) {
        const int last = t.last > t.first ? t.last : t.first;
        for (int e = t.first; e <= last; ++e) out.push_back(StringTable(e));
    } else if (t.literal) {
        out.emplace_back(t.literal);
    }
}

// The names as the princess calls them: 「A、B、C」, a line broken after a
// name's "、" where the next would pass the box's width, four lines to a box.
void AddNames(const std::vector<std::string>& names, std::vector<std::string>& out) {
    std::vector<std::string> lines;
    std::string line;
    for (size_t i = 0; i < names.size(); ++i) {
        const std::string piece =
            (i == 0 ? "「" : "") + names[i] + (i + 1 == names.size() ? "」" : "、");
        if (!line.empty() && Cp932Length(line) + Cp932Length(piece) > kBoxColumns) {
            lines.push_back(line);
            line.clear();
        }
        line += piece;
    }
    if (!line.empty()) lines.push_back(line);
    for (size_t i = 0; i < lines.size(); i += kBoxLines) {
        std::string box;
        for (size_t k = i; k < lines.size() && k < i + kBoxLines; ++k) {
            box += (k == i ? "" : "\n") + lines[k];
        }
        out.push_back(box);
    }
}

}  // namespace

int FixedEncounterRow(const GameState& s, int key) {
    if (key == 0) return 0;
    for (int j = 1; j < kEncounterRows; ++j) {
        if (s.EncounterTable.at(j, 2) == key) {
            const int row = s.EncounterTable.at(j, 1);
            return row >= 1 && row < kEncounterRows ? row : 0;
        }
    }
    return 0;
}

int FixedFightBoss(const GameState& s, int key) {
    const int row = FixedEncounterRow(s, key);
    return row > 0 ? s.EncounterTable.at(row, 3) : 0;
}

int LastFightKey() {
    const maze::EventSquare* row = maze::LastFightRow();
    return row ? row->encounterKey : 0;
}

bool LastBossSlain(const GameState& s) {
    const int boss = FixedFightBoss(s, LastFightKey());
    const MonsterRecord* kind = boss > 0 ? s.Monster(boss) : nullptr;
    return kind && kind->KillCount > 0;
}

std::vector<std::string> EpilogueBoxes(const std::vector<std::string>& names) {
    std::vector<std::string> boxes;
    AddTexts(kBeforeNames, boxes);
    AddNames(names, boxes);
    AddTexts(kAfterNames, boxes);
    return boxes;
}

}  // namespace zar

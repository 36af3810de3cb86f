// The bot in the maze: walking with a map of what it has seen, the events,
// fights and chests.
#include <algorithm>
#include <cstdlib>
#include <functional>
#include <queue>

#include "bot/bot.h"
#include "combat/practice_rules.h"
#include "core/event_squares.h"
#include "core/records.h"
#include "ui/controls.h"
#include "ui/window.h"

namespace zar::bot {

namespace {

using maze::EventKind;
using maze::EventSquare;


// The level the party wants before it fights on a floor, and before the last
// fight: the balance simulator's ready levels for this party with the
// floor's gear (docs/balance/ready.csv), a level more below floor 2 since
// the bot's gear is what the shop and the chests gave it, and the level at
// which the simulator's party wins the last fight nineteen times in twenty.
constexpr int kReady[12] = {0, 1, 2, 5, 8, 9, 11, 13, 14, 16, 17, 20};
constexpr int kReadyForTheLastFight = 30;

const EventSquare* EventAt(int floor, int x, int y, int facing, bool moved) {
    return maze::FindEvent(maze::EventSquares(), floor, x, y, facing, moved);
}

bool Fallen(const CharacterRecord& m) {
    return (m.Status & (status::Dead | status::Ashes | status::Lost | status::Stoned |
                        status::Paralysed)) != 0;
}

// The numbers written in a text, ASCII or full-width digits.
std::vector<int> NumbersIn(const std::string& text) {
    std::vector<int> out;
    bool in = false;
    int value = 0;
    for (size_t i = 0; i < text.size();) {
        int digit = -1;
        const unsigned char c = static_cast<unsigned char>(text[i]);
        size_t len = 1;
        if (c >= '0' && c <= '9') {
            digit = c - '0';
        } else if (c == 0xEF && i + 2 < text.size() &&
                   static_cast<unsigned char>(text[i + 1]) == 0xBC) {
            const unsigned char d = static_cast<unsigned char>(text[i + 2]);
            if (d >= 0x90 && d <= 0x99) digit = d - 0x90;
            len = 3;
        } else if (c >= 0xC0) {
            len = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : 2;
        }
        if (digit >= 0) {
            value = in ? value * 10 + digit : digit;
            in = true;
        } else if (in) {
            out.push_back(value);
            in = false;
        }
        i += len;
    }
    if (in) out.push_back(value);
    return out;
}

bool StartsWith(const std::string& s, const std::string& p) { return s.rfind(p, 0) == 0; }

// The camp effects of the return to the castle's entrance and the teleport.
constexpr int kReturnEffect = 14;
constexpr int kTeleportEffect = 17;

double MeanRoll(const SpellRecord& sp) { return sp.AmountN * (sp.AmountS + 1) / 2.0 + sp.AmountA; }

}  // namespace

// --- Where the party is --------------------------------------------------------

bool Bot::InTown() const { return ActiveName() == "frmCastle"; }

bool Bot::Exploring() const {
    if (ActiveName() != "frmMap") return false;
    return !Shown("frmMap", "fraCommand") && !Shown("frmMap", "fraTreasure") &&
           !Shown("frmMap", "fraMonster");
}

Bot::Place Bot::Here() const { return {state().Floor, state().PartyX, state().PartyY}; }

void Bot::Look() { nav_.Look(state()); }

bool Bot::PartyCarries(int item) const { return Carries(state(), item); }

bool Bot::CarriedAlong(const CharacterRecord& c) const {
    // Below half the level of the party's middle member.
    const GameState& s = state();
    std::vector<int> levels;
    for (int p = 1; p <= s.PartyCount(); ++p) {
        if (const CharacterRecord* m = s.Member(p)) levels.push_back(m->Level);
    }
    if (levels.size() < 3) return false;
    std::sort(levels.begin(), levels.end(), std::greater<>());
    return c.Level * 2 < levels[2];
}

int Bot::MinLevel() const {
    const GameState& s = state();
    int low = 0;
    for (int p = 1; p <= s.PartyCount(); ++p) {
        const CharacterRecord* m = s.Member(p);
        if (m && (low == 0 || m->Level < low)) low = m->Level;
    }
    return low;
}

int Bot::PartyLevel() const {
    const GameState& s = state();
    int low = 0;
    for (int p = 1; p <= s.PartyCount(); ++p) {
        const CharacterRecord* m = s.Member(p);
        if (m && !CarriedAlong(*m) && (low == 0 || m->Level < low)) low = m->Level;
    }
    return low;
}

// --- Town and the way down -----------------------------------------------------------

void Bot::ToTownMenu() {
    for (int i = 0; i < 50; ++i) {
        Tick();
        if (ActiveBox() == Box::Message) {
            DismissMessages();
            continue;
        }
        if (ActiveBox() == Box::Question) {
            Answer(false);
            continue;
        }
        if (!InTown()) throw GiveUp{"expected the town, found " + ActiveName()};
        if (Shown("frmCastle", "lstEdgeOfTown")) {
            Key("C");
            continue;
        }
        if (Shown("frmCastle", "lstQuenthal") && FocusName() == "lstQuenthal") return;
        Key("Esc");
    }
    throw GiveUp{"cannot find the town's menu"};
}

void Bot::EnterMaze() {
    ToTownMenu();
    Key("E");
    Key("D");
    Settle();
    if (!Exploring()) throw GiveUp{"the party did not enter the maze"};
    Look();
}

// --- Between moves -------------------------------------------------------------------

void Bot::Settle() {
    for (;;) {
        Tick();
        switch (ActiveBox()) {
        case Box::Message: {
            const std::string text = BoxText();
            Note("message: " + text);
            if (text.find("モンスターが現れた") != std::string::npos) {
                ++fights_;
                fallenAtFight_ = FallenCount();
                pendingGroup_ = pendingMember_ = 0;
                chestStage_ = 0;
                chestTrap_.clear();
                disarmTries_ = 0;
            }
            Key("Enter");
            continue;
        }
        case Box::Question:
            AnswerQuestion();
            continue;
        case Box::Input:
            AnswerInput();
            continue;
        case Box::Chooser: {
            // The merchant's payer: the richest member.
            const GameState& s = state();
            const CharacterRecord* richest = nullptr;
            for (int p = 1; p <= s.PartyCount(); ++p) {
                const CharacterRecord* m = s.Member(p);
                if (m && (!richest || m->Gold > richest->Gold)) richest = m;
            }
            Note("chooser: " + BoxText());
            if (!richest) throw GiveUp{"a character chooser with nobody to choose"};
            ChooseByName(richest->Name);
            continue;
        }
        case Box::None:
            break;
        }
        const std::string active = ActiveName();
        if (active == "frmMap") {
            if (Shown("frmMap", "fraTreasure")) {
                ChestInput();
                continue;
            }
            if (Shown("frmMap", "fraCommand")) {
                FightInput();
                continue;
            }
            return;
        }
        if (active == "frmCastle") return;
        throw GiveUp{"an unknown window in the maze: " + active};
    }
}

void Bot::AnswerQuestion() {
    const std::string text = BoxText();
    const GameState& s = state();
    if (Shown("frmMap", "fraMonster")) {
        // Friendly monsters are left in peace.
        Answer(false);
        return;
    }
    const EventSquare* row = EventAt(s.Floor, s.PartyX, s.PartyY, s.Facing, true);
    if (!row) row = EventAt(s.Floor, s.PartyX, s.PartyY, s.Facing, false);
    bool yes = false;
    if (row) {
        switch (row->kind) {
        case EventKind::Stairs:
        case EventKind::Teleport:
        case EventKind::Chute:
            yes = !plan_.empty() && plan_.front().stairs &&
                  plan_.front().to == Place{row->to.floor, row->to.x, row->to.y};
            break;
        case EventKind::ReturnToCastle:
            yes = wantTown_;
            break;
        case EventKind::Fight:
            yes = lastFightKey_ != 0 && row->encounterKey == lastFightKey_;
            break;
        case EventKind::LastFight:
            yes = lastFightKey_ == row->encounterKey;
            if (yes) inLastFight_ = true;
            break;
        default:
            yes = false;
            break;
        }
    }
    Answer(yes);
}

void Bot::AnswerInput() {
    const std::string title = BoxTitle();
    const GameState& s = state();
    std::string answer;
    if (title == "罠を外す") {
        answer = chestTrap_;
    } else if (const EventSquare* row = EventAt(s.Floor, s.PartyX, s.PartyY, s.Facing, true)) {
        if (row->kind == EventKind::Riddle && row->answers.size() > 0) {
            answer = *row->answers.begin();
        } else if (row->kind == EventKind::Merchant) {
            answer = std::to_string(kGoldenKeyPrice);
        }
    }
    Note("input: " + BoxText() + " -> " + answer);
    // The field holds its text all selected: what is typed replaces it.
    Type(answer);
    Key("Enter");
}

// --- Fights ---------------------------------------------------------------------------

void Bot::FightInput() {
    const GameState& s = state();
    const std::string focus = FocusName();
    if (focus == "txtSpell") {
        Type(pendingSpell_);
        Key("Enter");
        return;
    }
    if (focus == "lstMonster") {
        const int count = static_cast<int>(ListEntries("frmMap", "lstMonster").size());
        const int target = std::clamp(pendingGroup_, 0, std::max(0, count - 1));
        for (int i = 0; i < target; ++i) Key("Down");
        Key("Enter");
        return;
    }
    if (focus == "grdParty") {
        KeyCode('0' + std::clamp(pendingMember_, 1, 6));
        return;
    }
    if (focus == "lstItem") {
        Key("Esc");
        return;
    }
    if (focus != "lstCommand") throw GiveUp{"the fight's focus is on '" + focus + "'"};

    const std::vector<std::string> menu = ListEntries("frmMap", "lstCommand");
    auto has = [&](char key) {
        for (const std::string& e : menu) {
            if (!e.empty() && e[0] == key) return true;
        }
        return false;
    };
    if (has('G')) {
        healed_.clear();
        Key("G");
        return;
    }
    // The member choosing: the frame's caption names it.
    std::string caption = TextOf("frmMap", "fraCommand");
    const std::string ask = "はどうしますか？";
    if (caption.size() >= ask.size()) caption.resize(caption.size() - ask.size());
    const CharacterRecord* me = nullptr;
    for (int p = 1; p <= s.PartyCount(); ++p) {
        const CharacterRecord* m = s.Member(p);
        if (m && m->Name == caption) me = m;
    }
    if (!me) throw GiveUp{"nobody named '" + caption + "' in the party"};

    // The monster groups as listed: present and able counts.
    const std::vector<std::string> groups = ListEntries("frmMap", "lstMonster");
    std::vector<std::pair<int, int>> counts;  // present, able
    int allPresent = 0;
    for (const std::string& line : groups) {
        const std::vector<int> n = NumbersIn(line);
        const int present = n.size() >= 2 ? n[n.size() - 2] : 1;
        const int able = n.size() >= 1 ? n.back() : 1;
        counts.emplace_back(present, able);
        allPresent += present;
    }
    int biggest = 0;
    for (size_t g = 0; g < counts.size(); ++g) {
        if (counts[g].second > counts[static_cast<size_t>(biggest)].second) biggest = static_cast<int>(g);
    }

    // Running: when fewer than half can act.
    int able = 0;
    for (int p = 1; p <= s.PartyCount(); ++p) {
        const CharacterRecord* m = s.Member(p);
        if (m && !Fallen(*m) && (m->Status & (status::Asleep | status::Afraid)) == 0) ++able;
    }
    int64_t hp = 0;
    int64_t maxHp = 0;
    for (int p = 1; p <= s.PartyCount(); ++p) {
        const CharacterRecord* m = s.Member(p);
        if (!m || Fallen(*m)) continue;
        hp += std::max(0, m->HP);
        maxHp += m->MaxHP;
    }
    // A young party runs at its first loss.
    const bool young = PartyLevel() <= 3;
    const bool losing = able * 2 < s.PartyCount() ||
                        FallenCount() >= fallenAtFight_ + (young ? 1 : 2) ||
                        hp * 10 < maxHp * (young ? 5 : 3);
    if (has('R') && losing && !inLastFight_) {
        // The run is the asker's roll on its agility (a thief's better): the
        // others parry until the best runner still to choose is asked.
        auto runner = [](const CharacterRecord& m) {
            return m.Agility + (m.Class == cls::Thief ? 2 : m.Class == cls::Ninja ? 1 : 0);
        };
        bool better = false;
        bool after = false;
        for (int p = 1; p <= s.PartyCount(); ++p) {
            const CharacterRecord* m = s.Member(p);
            if (m == me) {
                after = true;
                continue;
            }
            if (!after || !m || Fallen(*m) || (m->Status & (status::Asleep | status::Afraid)))
                continue;
            better = better || runner(*m) > runner(*me);
        }
        Key(better && has('P') ? "P" : "R");
        return;
    }

    auto castable = [&](std::initializer_list<int> effects) {
        std::vector<int> out;
        if (!has('S')) return out;
        for (int i = 1; i <= kSpellCount; ++i) {
            const SpellRecord& sp = s.SpellTable[i];
            if ((sp.Usage & spellusage::Combat) == 0 || sp.Slot < 1) continue;
            if (std::find(effects.begin(), effects.end(), sp.Effect) == effects.end()) continue;
            if (me->KnownSpell(sp.School, sp.SpellLevel, sp.Slot) == 0) continue;
            if (me->SpellPointsAt(sp.School, sp.SpellLevel) < 1) continue;
            out.push_back(i);
        }
        return out;
    };

    // Healing: the most wounded member below a third of its hit points.
    int worstPos = 0;
    for (int p = 1; p <= s.PartyCount(); ++p) {
        const CharacterRecord* o = s.Member(p);
        if (!o || Fallen(*o) || o->HP * 3 > o->MaxHP) continue;
        if (std::find(healed_.begin(), healed_.end(), o->Id) != healed_.end()) continue;
        const CharacterRecord* w = worstPos ? s.Member(worstPos) : nullptr;
        if (!w || o->HP * int64_t{w->MaxHP} < w->HP * int64_t{o->MaxHP}) worstPos = p;
    }
    if (worstPos) {
        int best = 0;
        double bestAmount = -1;
        const CharacterRecord* w = s.Member(worstPos);
        for (int i : castable({7, 15})) {
            const SpellRecord& sp = s.SpellTable[i];
            if (sp.Target != 4) continue;
            const double amount = sp.Effect == 15 ? w->MaxHP : MeanRoll(sp);
            if (amount > bestAmount) {
                best = i;
                bestAmount = amount;
            }
        }
        if (best) {
            healed_.push_back(w->Id);
            pendingSpell_ = s.SpellTable[best].Name;
            pendingMember_ = worstPos;
            Note(me->Name + " heals " + w->Name + " with " + pendingSpell_);
            Key("S");
            return;
        }
    }

    // An attack spell worth the most.
    if (!counts.empty()) {
        int best = 0;
        int bestTarget = 0;
        double bestValue = 0;
        for (int i : castable({1, 2})) {
            const SpellRecord& sp = s.SpellTable[i];
            double value = 0;
            int target = 0;
            if (sp.Effect == 1) {
                target = biggest;
                const int n = counts[static_cast<size_t>(biggest)].second;
                value = n >= 3 ? 4.0 * n : 0;
            } else if (sp.Target == 1) {
                value = MeanRoll(sp);
            } else if (sp.Target == 2) {
                target = biggest;
                value = MeanRoll(sp) * counts[static_cast<size_t>(biggest)].first;
            } else if (sp.Target == 3) {
                value = MeanRoll(sp) * allPresent;
            }
            // Small fights on the upper floors are left to the swords.
            if (allPresent <= 2 && !inLastFight_ && lastFightKey_ == 0) value *= 0.3;
            if (value > bestValue) {
                best = i;
                bestTarget = target;
                bestValue = value;
            }
        }
        if (best && bestValue >= 6) {
            pendingSpell_ = s.SpellTable[best].Name;
            pendingGroup_ = bestTarget;
            Key("S");
            return;
        }
    }
    if (has('F') && !counts.empty()) {
        pendingGroup_ = 0;
        Key("F");
        return;
    }
    Key("P");
}

// --- Chests ---------------------------------------------------------------------------

void Bot::ChestInput() {
    const GameState& s = state();
    if (Shown("frmMap", "lblTreasure")) {
        const std::string name = TextOf("frmMap", "lblTreasure");
        if (!name.empty()) chestTrap_ = name;
        Note("the chest's trap: " + chestTrap_);
        Wait(1600);
        return;
    }
    // Who does what: the thief inspects and disarms, a caster of the chest
    // spell names the trap surely.
    int thief = 0;
    int disba = 0;
    int anyone = 0;
    for (int p = 1; p <= s.PartyCount(); ++p) {
        const CharacterRecord* m = s.Member(p);
        if (!m || Fallen(*m)) continue;
        if (!anyone) anyone = p;
        if (m->Class == cls::Thief || m->Class == cls::Ninja) {
            if (!thief) thief = p;
        }
        for (int i = 1; i <= kSpellCount; ++i) {
            const SpellRecord& sp = s.SpellTable[i];
            if (sp.Effect == 18 && sp.Slot >= 1 &&
                m->KnownSpell(sp.School, sp.SpellLevel, sp.Slot) != 0 &&
                m->SpellPointsAt(sp.School, sp.SpellLevel) >= 1 && !disba) {
                disba = p;
            }
        }
    }
    const std::string focus = FocusName();
    if (focus == "grdParty") {
        KeyCode('0' + std::clamp(pendingMember_, 1, 6));
        return;
    }
    if (focus != "lstTreasure") {
        Wait(200);
        return;
    }
    const std::vector<std::string> entries = ListEntries("frmMap", "lstTreasure");
    const bool canInspect = !entries.empty() && StartsWith(entries[0], "I");
    const std::string none = s.ChestTrapTable[0].TrapName;
    if (chestTrap_.empty()) {
        if (disba && chestStage_ < 1) {
            chestStage_ = 1;
            pendingMember_ = disba;
            Key("D");
            return;
        }
        if (thief && canInspect) {
            pendingMember_ = thief;
            Key("I");
            return;
        }
        Key("L");
        return;
    }
    const bool harmless = chestTrap_ == none || chestTrap_ == s.ChestTrapTable[5].TrapName;
    if (harmless) {
        pendingMember_ = thief ? thief : anyone;
        Key("O");
        return;
    }
    if (thief && disarmTries_ < 3) {
        ++disarmTries_;
        pendingMember_ = thief;
        Key("P");
        return;
    }
    Key("L");
}

// --- Camp ------------------------------------------------------------------------------

void Bot::ChooseByName(const std::string& name) {
    const std::vector<std::string> names = ListEntries("frmSelectBox", "lst");
    const auto it = std::find(names.begin(), names.end(), name);
    if (it == names.end()) throw GiveUp{"'" + name + "' is not in the chooser"};
    const auto* list = static_cast<const ui::ListBox*>(Find("frmSelectBox", "lst"));
    const int want = static_cast<int>(it - names.begin());
    for (int i = list->listIndex(); i < want; ++i) Key("Down");
    for (int i = list->listIndex(); i > want; --i) Key("Up");
    Key("Enter");
}

bool Bot::HealsInCamp() const {
    const GameState& s = state();
    for (int p = 1; p <= s.PartyCount(); ++p) {
        const CharacterRecord* m = s.Member(p);
        if (!m || Fallen(*m)) continue;
        for (int i = 1; i <= kSpellCount; ++i) {
            const SpellRecord& sp = s.SpellTable[i];
            if ((sp.Usage & spellusage::Camp) == 0 || sp.Slot < 1 || sp.Target != 4) continue;
            if ((sp.Effect == 7 || sp.Effect == 15) &&
                m->KnownSpell(sp.School, sp.SpellLevel, sp.Slot) != 0)
                return true;
        }
    }
    return false;
}

int Bot::CampHeal(int tenths) {
    int cast = 0;
    for (; cast < 24; ++cast) {
        Settle();
        if (!Exploring()) return cast;
        const GameState& s = state();
        // The member who can cast a camp spell of one of `effects` (the
        // one with the spell of the most `worth`).
        struct Cast {
            int caster = 0;
            int spell = 0;
        };
        auto findCast = [&](std::initializer_list<int> effects,
                            const std::function<double(const SpellRecord&)>& worth) {
            Cast best;
            double bestWorth = 0;
            for (int p = 1; p <= s.PartyCount(); ++p) {
                const CharacterRecord* m = s.Member(p);
                if (!m || Fallen(*m) ||
                    (m->Status & (status::Silenced | status::Asleep | status::Afraid)))
                    continue;
                for (int i = 1; i <= kSpellCount; ++i) {
                    const SpellRecord& sp = s.SpellTable[i];
                    if ((sp.Usage & spellusage::Camp) == 0 || sp.Slot < 1) continue;
                    if (std::find(effects.begin(), effects.end(), sp.Effect) == effects.end())
                        continue;
                    if (m->KnownSpell(sp.School, sp.SpellLevel, sp.Slot) == 0) continue;
                    if (m->SpellPointsAt(sp.School, sp.SpellLevel) < 1) continue;
                    const double w = worth(sp);
                    if (w > bestWorth) {
                        best = {p, i};
                        bestWorth = w;
                    }
                }
            }
            return best;
        };
        // The dead raised, then poison and paralysis cured.
        const CharacterRecord* sick = nullptr;
        Cast cure;
        for (int p = 1; p <= s.PartyCount() && !cure.spell; ++p) {
            const CharacterRecord* m = s.Member(p);
            if (!m || (m->Status & status::Lost)) continue;
            if (m->Status & (status::Dead | status::Ashes)) {
                // Resurrection before raising: raising ashes does nothing.
                cure = findCast({13, 16}, [m](const SpellRecord& sp) {
                    if (sp.Effect == 16) return 2.0;
                    return (m->Status & status::Ashes) ? 0.0 : 1.0;
                });
                if (cure.spell) sick = m;
                continue;
            }
            if (m->Status & status::Stoned) continue;
            if (m->Status & status::Poisoned) {
                cure = findCast({12}, [](const SpellRecord&) { return 1.0; });
            } else if (m->Status & status::Paralysed) {
                cure = findCast({10}, [](const SpellRecord&) { return 1.0; });
            }
            if (cure.spell) sick = m;
        }
        if (sick) {
            Note(s.Member(cure.caster)->Name + " cures " + sick->Name);
            CastInCamp(cure.caster, s.SpellTable[cure.spell].Name, sick->Name);
            continue;
        }
        int worst = 0;
        for (int p = 1; p <= s.PartyCount(); ++p) {
            const CharacterRecord* m = s.Member(p);
            if (!m || Fallen(*m) || m->HP * 10 >= m->MaxHP * tenths) continue;
            const CharacterRecord* w = worst ? s.Member(worst) : nullptr;
            if (!w || m->HP * int64_t{w->MaxHP} < w->HP * int64_t{m->MaxHP}) worst = p;
        }
        if (!worst) return cast;
        const CharacterRecord& patient = *s.Member(worst);
        const double need = patient.MaxHP - patient.HP;
        // The smallest spell that heals the wound, else the largest.
        const Cast heal = findCast({7, 15}, [&](const SpellRecord& sp) {
            if (sp.Target != 4) return 0.0;
            const double amount = sp.Effect == 15 ? patient.MaxHP : MeanRoll(sp);
            return amount >= need ? 1e6 - amount : amount;
        });
        if (!heal.spell) return cast;
        Note(s.Member(heal.caster)->Name + " heals " + patient.Name + " in camp with " +
             s.SpellTable[heal.spell].Name);
        CastInCamp(heal.caster, s.SpellTable[heal.spell].Name, patient.Name);
    }
    return cast;
}

bool Bot::BeginCampSpell(int position, const std::string& spell) {
    Settle();
    if (!Exploring()) return false;
    KeyCode('0' + position);
    if (ActiveName() != "dfrmStatus") return false;
    Key("S");
    if (ActiveBox() != Box::Input) throw GiveUp{"the sheet asked no spell"};
    Type(spell);
    Key("Enter");
    return true;
}

bool Bot::CastInCamp(int position, const std::string& spell, const std::string& target) {
    if (!BeginCampSpell(position, spell)) return false;
    if (ActiveBox() == Box::Chooser) ChooseByName(target);
    DismissMessages();
    if (ActiveName() == "dfrmStatus") Key("L");
    return true;
}

Bot::CampCaster Bot::FindCampCaster(int effect) const {
    CampCaster best;
    const GameState& s = state();
    for (int p = 1; p <= s.PartyCount(); ++p) {
        const CharacterRecord* m = s.Member(p);
        if (!m || Fallen(*m) || (m->Status & (status::Silenced | status::Asleep | status::Afraid)))
            continue;
        for (int i = 1; i <= kSpellCount; ++i) {
            const SpellRecord& sp = s.SpellTable[i];
            if ((sp.Usage & spellusage::Camp) == 0 || sp.Slot < 1 || sp.Effect != effect) continue;
            if (m->KnownSpell(sp.School, sp.SpellLevel, sp.Slot) == 0) continue;
            const int points = m->SpellPointsAt(sp.School, sp.SpellLevel);
            if (points > best.points) best = {p, i, points};
        }
    }
    return best;
}

int Bot::TeleportPoints() const { return FindCampCaster(kTeleportEffect).points; }

bool Bot::CampTeleport(const Place& to) {
    const GameState& s = state();
    const CampCaster teleport = FindCampCaster(kTeleportEffect);
    if (teleport.points < 1) return false;
    const int caster = teleport.position;
    const std::string spell = s.SpellTable[teleport.spell].Name;
    const Place from = Here();
    Note(s.Member(caster)->Name + " teleports the party from floor " + std::to_string(from.floor) +
         " to floor " + std::to_string(to.floor) + " (" + std::to_string(to.x) + ", " +
         std::to_string(to.y) + ")");
    if (!BeginCampSpell(caster, spell)) return false;
    DismissMessages();
    if (!Shown("dfrmStatus", "txtZMove")) {
        if (ActiveName() == "dfrmStatus") Key("L");
        return false;
    }
    // The fields: down, east, south (a field takes what is typed over it).
    Type(std::to_string(to.floor - from.floor));
    Click("txtXMove");
    Type(std::to_string(to.x - from.x));
    Click("txtYMove");
    Type(std::to_string(to.y - from.y));
    Key("Enter");
    Settle();
    Look();
    return Here() == to;
}

bool Bot::CampReturn() {
    const CampCaster r = FindCampCaster(kReturnEffect);
    if (r.points < 1) return false;
    const CharacterRecord& m = *state().Member(r.position);
    Note(m.Name + " casts the return with " + state().SpellTable[r.spell].Name);
    return CastInCamp(r.position, state().SpellTable[r.spell].Name, m.Name);
}

// --- Walking --------------------------------------------------------------------------

std::vector<Bot::Move> Bot::Route(const Goal& goal) const { return nav_.Route(state(), goal); }

void Bot::StepOff() {
    Look();
    const Place at = Here();
    for (int d = 0; d < 4; ++d) {
        if (nav_.At(at).open & (1 << d)) {
            TurnTo(d);
            if (!Exploring() || !(Here() == at)) return;
            Key("Enter");
            Settle();
            return;
        }
    }
}

void Bot::TurnTo(int facing) {
    for (int i = 0; i < 8 && Exploring(); ++i) {
        const int diff = ((facing - state().Facing) % 4 + 4) % 4;
        if (diff == 0) return;
        Key(diff == 1 ? "Right" : diff == 3 ? "Left" : "Down");
        Settle();
    }
}

bool Bot::WalkTo(const Goal& goal, int stepLimit) {
    int seen = fights_;
    std::vector<Move> route;
    for (int step = 0; step < stepLimit; ++step) {
        Settle();
        if (!Exploring()) return false;
        if (fights_ != seen) {
            seen = fights_;
            CampHeal();
            if (!Exploring()) return false;
        }
        Look();
        if (Here() == goal.at) {
            if (goal.facing >= 0) TurnTo(goal.facing);
            return true;
        }
        // On the way to the last fight there is no way back but on.
        if (ShouldGoHome() && !wantTown_ && !committed_) return false;
        // The route is planned again only when the party is not where it
        // led, or the square it stands on closes the next step.
        if (!route.empty() && Here() == route.front().to && route.size() > 1 &&
            (nav_.At(Here()).open & (1 << route[1].facing))) {
            route.erase(route.begin());
        } else {
            route = Route(goal);
            if (route.empty()) return false;
        }
        plan_.assign(route.begin(), route.end());
        const Move m = plan_.front();
        const Place before = Here();
        TurnTo(m.facing);
        Settle();
        if (!Exploring() || !(Here() == before) || state().Facing != m.facing) {
            route.clear();
            continue;
        }
        Key("Enter");
        Settle();
        plan_.clear();
    }
    return false;
}

int Bot::FallenCount(bool carriedToo) const {
    const GameState& s = state();
    int fallen = 0;
    for (int p = 1; p <= s.PartyCount(); ++p) {
        const CharacterRecord* m = s.Member(p);
        fallen += m && Fallen(*m) && (carriedToo || !CarriedAlong(*m));
    }
    return fallen;
}

bool Bot::ShouldGoHome() const {
    const GameState& s = state();
    if (wantTown_) return true;
    // A member fallen on this trip; those the town could not raise ride along.
    if (FallenCount() > fallenAtDeparture_) return true;
    const bool young = PartyLevel() <= 2;
    int64_t hp = 0;
    int64_t maxHp = 0;
    for (int p = 1; p <= s.PartyCount(); ++p) {
        const CharacterRecord* m = s.Member(p);
        if (!m || Fallen(*m)) continue;
        hp += m->HP;
        maxHp += m->MaxHP;
        // Hurt on this trip below two fifths (one who left so weak, for want
        // of gold, fights on until hurt further).
        const auto left = hpAtDeparture_.find(m->Id);
        const int departed = left != hpAtDeparture_.end() ? left->second : m->MaxHP;
        if (m->HP * 5 < m->MaxHP * 2 && m->HP < departed) return true;
        // A new party, a few hit points each, fights only near its whole
        // strength: one bad pack finishes it.
        if (young && m->HP * 10 < m->MaxHP * 7) return true;
    }
    return hp * 2 < maxHp;
}

void Bot::Grind(int fights) {
    const int until = fights_ + fights;
    int seen = fights_;
    while (fights_ < until) {
        Settle();
        if (fights_ != seen) {
            seen = fights_;
            CampHeal();
        }
        if (!Exploring() || ShouldGoHome()) return;
        Key("Left");
    }
}

std::vector<CharacterRecord> Bot::RestedParty() const {
    const GameState& s = state();
    std::vector<CharacterRecord> party;
    for (int p = 1; p <= s.PartyCount(); ++p) {
        const CharacterRecord* m = s.Member(p);
        if (!m) continue;
        CharacterRecord c = *m;
        c.HP = c.MaxHP;
        c.SpellPoints = c.MaxSpellPoints;
        c.Status = static_cast<int16_t>(c.Status & (status::Dead | status::Ashes | status::Lost |
                                                     status::Stoned | status::Cursed));
        party.push_back(std::move(c));
    }
    return party;
}

bool Bot::ReadyFor(int floor) const {
    const GameState& s = state();
    std::vector<CharacterRecord> party;
    uint64_t signature = static_cast<uint64_t>(floor);
    auto mix = [&signature](uint64_t v) { signature = (signature ^ v) * 0x100000001B3ull; };
    for (CharacterRecord& c : RestedParty()) {
        mix(static_cast<uint64_t>(c.Level));
        mix(static_cast<uint64_t>(c.MaxHP));
        mix(static_cast<uint64_t>(c.Status));
        for (size_t i = 0; i < c.Items.size(); ++i) {
            mix(static_cast<uint64_t>(c.Items[i]));
            mix(static_cast<uint64_t>(c.ItemFlags[i]));
        }
        for (int16_t sp : c.MaxSpellPoints) mix(static_cast<uint64_t>(sp));
        if (!CarriedAlong(c)) party.push_back(std::move(c));
    }
    const auto known = ready_.find(signature);
    if (known != ready_.end()) return known->second;
    // Forty trips of six fights each, without a rest between.
    constexpr int kChain = 6;
    constexpr int kFights = 40 * kChain;
    const PracticeTally t = PracticeOnFloor(s, party, floor, kFights, signature, kChain);
    // Ready: every practice trip survived, a member lost in no more than one
    // fight in eighty.
    const bool ready = t.fights > 0 && t.wipes == 0 && t.deaths * 80 <= t.fights;
    Note("practice on floor " + std::to_string(floor) + ": " + std::to_string(t.wins) + "/" +
         std::to_string(t.fights) + " won, " + std::to_string(t.wipes) + " wiped out, " +
         std::to_string(t.deaths) + " deaths: " + (ready ? "ready" : "not ready"));
    ready_[signature] = ready;
    return ready;
}

int Bot::TargetFloor() const {
    // The deepest floor the practice says the party is ready for, going no
    // more than one floor deeper than the deepest fought so far, and not
    // below a floor whose ready level (raised where members fell) it lacks.
    const int level = PartyLevel();
    // A recruit carried along goes no deeper than two levels more would take
    // it alone: the others end most fights before it is reached, and the
    // wizards' few hit points do not outlive a deep floor's spells.
    const int reach = MinLevel() + 2;
    int floor = 1;
    for (int f = 2; f <= 10; ++f) {
        if (f > deepestFought_ + 1) break;
        if (level < kReady[f] + margin_[static_cast<size_t>(f)]) break;
        if (reach < kReady[f]) break;
        if (!ReadyFor(f)) break;
        floor = f;
    }
    return floor;
}

void Bot::GoHome() {
    wantTown_ = true;
    for (int attempt = 0; attempt < 20 && !InTown(); ++attempt) {
        Settle();
        if (InTown()) break;
        if (!Exploring()) throw GiveUp{"cannot go home from " + ActiveName()};
        // The nearest way out.
        std::vector<Move> bestRoute;
        Goal bestGoal;
        for (const EventSquare& row : maze::EventSquares()) {
            // Never down to go home.
            if (row.kind != EventKind::ReturnToCastle || row.floor > state().Floor) continue;
            const Goal g{{row.floor, row.x0, row.y0}, -1};
            if (Here() == g.at) {
                bestGoal = g;
                bestRoute.clear();
                break;
            }
            std::vector<Move> r = Route(g);
            if (!r.empty() && (bestRoute.empty() || r.size() < bestRoute.size())) {
                bestRoute = r;
                bestGoal = g;
            }
        }
        Note("home from floor " + std::to_string(state().Floor) + " (" +
             std::to_string(state().PartyX) + ", " + std::to_string(state().PartyY) + "): " +
             std::to_string(bestRoute.size()) + " steps");
        if (Here() == bestGoal.at) {
            // Step off and back on: the way out asks on a step.
            StepOff();
            continue;
        }
        // A party that has lost a member or most of its strength far from
        // the exit is taken home by the return spell, its gold the price.
        int64_t hp = 0;
        int64_t maxHp = 0;
        for (int p = 1; p <= state().PartyCount(); ++p) {
            const CharacterRecord* m = state().Member(p);
            if (!m || Fallen(*m)) continue;
            hp += m->HP;
            maxHp += m->MaxHP;
        }
        if ((bestRoute.empty() || bestRoute.size() > 20) && TeleportPoints() >= 1 &&
            state().Floor <= 10) {
            const Place exit{1, 0, 0};
            if (CampTeleport(exit)) continue;
        }
        // Half the strength gone, or a member fallen: the walk's fights could
        // finish the party. A party gathering the golden key's price keeps
        // its gold unless it is truly weak.
        const bool fell = FallenCount() > fallenAtDeparture_;
        const bool saving = !PartyCarries(kGoldenKey) && PartyGold() >= kGoldenKeyPrice / 4;
        const bool hurt = hp * 2 < maxHp || (fell && !saving);
        if (hurt && bestRoute.size() > 20 && CampReturn()) continue;
        if (bestRoute.empty() || bestRoute.size() > 400) {
            if (CampReturn()) continue;
            if (bestRoute.empty() && state().Floor >= 10 && CarriesTheSevenKeys()) {
                // Behind the plate and on the last floor there is no way up:
                // on to the throne.
                wantTown_ = false;
                GoToTheLastFight();
                if (outcome_ != BotOutcome::GaveUp) return;
                wantTown_ = true;
                continue;
            }
            if (bestRoute.empty())
                throw GiveUp{"no way out known from floor " + std::to_string(state().Floor)};
        }
        WalkTo(bestGoal);
    }
    wantTown_ = false;
    if (!InTown()) throw GiveUp{"the party did not reach the town"};
}

// --- The keys and the last fight ------------------------------------------------------

namespace {


// The square that gives a key, and whether it is a key's source at all.
const EventSquare* SourceOf(int key) {
    for (const EventSquare& row : maze::EventSquares()) {
        if (row.item != key) continue;
        switch (row.kind) {
        case EventKind::ItemFound:
        case EventKind::SearchItem:
        case EventKind::FairyItem:
        case EventKind::Merchant:
        case EventKind::Riddle:
            return &row;
        default:
            break;
        }
    }
    return nullptr;
}

const EventSquare* LastFightSquare() {
    for (const EventSquare& row : maze::EventSquares()) {
        if (row.kind == EventKind::LastFight) return &row;
    }
    return nullptr;
}

}  // namespace

int64_t Bot::PartyGold() const {
    const GameState& s = state();
    int64_t gold = 0;
    for (int p = 1; p <= s.PartyCount(); ++p) {
        if (const CharacterRecord* m = s.Member(p)) gold += m->Gold;
    }
    return gold;
}

int Bot::KeyToFetch() const {
    // The keys are gathered last, in one sweep from the golden key down:
    // a member lost for good takes the keys he carries along, and the
    // golden key's price is gathered only once.
    if (PartyLevel() < kReadyForTheLastFight) return 0;
    const int floor = TargetFloor();
    int best = 0;
    int bestFloor = 99;
    for (int16_t key : maze::kSevenKeys) {
        if (PartyCarries(key)) continue;
        const EventSquare* row = SourceOf(key);
        if (!row || row->floor > floor) continue;
        // The plate of the last floor above the gate is fetched on the way
        // to the last fight: its cross opens only downwards.
        if (row->floor >= 10) continue;
        if (key != kGoldenKey && !PartyCarries(kGoldenKey)) continue;
        if (row->kind == EventKind::Merchant) {
            int32_t richest = 0;
            for (int p = 1; p <= state().PartyCount(); ++p) {
                if (const CharacterRecord* m = state().Member(p)) richest = std::max(richest, m->Gold);
            }
            if (richest < kGoldenKeyPrice) continue;
        }
        if (row->floor < bestFloor) {
            best = key;
            bestFloor = row->floor;
        }
    }
    return best;
}

bool Bot::FetchKey(int key) {
    const EventSquare* row = SourceOf(key);
    if (!row) return false;
    Note("fetching key " + std::to_string(key) + " on floor " + std::to_string(row->floor));
    const int facing = row->trigger == maze::Trigger::Facing ||
                               row->trigger == maze::Trigger::StepFacing
                           ? row->facing
                           : -1;
    const Goal goal{{row->floor, row->x0, row->y0}, facing};
    for (int attempt = 0; attempt < 3 && !PartyCarries(key); ++attempt) {
        if (!WalkTo(goal)) return false;
        if (row->kind == EventKind::FairyItem) {
            // The fairy shows herself now and then: turn on her square.
            for (int turn = 0; turn < 60 && !PartyCarries(key) && Exploring(); ++turn) {
                if (!(Here() == goal.at)) break;
                Key("Left");
                Settle();
                CampHeal();
                if (ShouldGoHome()) return false;
            }
        }
        if (PartyCarries(key)) break;
        // Step off and back on.
        if (Exploring() && Here() == goal.at) StepOff();
    }
    Note(PartyCarries(key) ? "got key " + std::to_string(key) : "no key " + std::to_string(key));
    return PartyCarries(key);
}

bool Bot::CarriesTheSevenKeys() const {
    for (int16_t key : maze::kSevenKeys) {
        if (!PartyCarries(key)) return false;
    }
    return true;
}

bool Bot::ReadyForTheLastFight() const {
    int keys = 0;
    for (int16_t key : maze::kSevenKeys) keys += PartyCarries(key);
    const EventSquare* plate = SourceOf(179);
    const EventSquare* last = LastFightSquare();
    if (!last || keys != 7 - (plate && !PartyCarries(179) ? 1 : 0) ||
        PartyLevel() < kReadyForTheLastFight) {
        return false;
    }
    // The practice: the party, rested, against the last fight; it goes when
    // it wins nearly every time, since the way there wears it down.
    const GameState& s = state();
    const std::vector<CharacterRecord> party = RestedParty();
    uint64_t signature = 107;
    for (const CharacterRecord& c : party) {
        signature = (signature ^ static_cast<uint64_t>(c.Level * 7919 + c.MaxHP)) * 0x100000001B3ull;
        for (int16_t item : c.Items) signature = (signature ^ static_cast<uint64_t>(item)) * 0x100000001B3ull;
    }
    const auto known = ready_.find(signature);
    if (known != ready_.end()) return known->second;
    const PracticeTally t =
        PracticeOnFloor(s, party, last->floor, 200, signature, 1, last->encounterKey);
    const bool ready = t.fights > 0 && t.wins + 1 >= t.fights;
    Note("practice against the last fight: " + std::to_string(t.wins) + "/" +
         std::to_string(t.fights) + " won: " + (ready ? "ready" : "not ready"));
    ready_[signature] = ready;
    return ready;
}

void Bot::GoToTheLastFight() {
    if (!PartyCarries(179) && !FetchKey(179)) return;
    const EventSquare* row = LastFightSquare();
    if (!row) throw GiveUp{"the maze has no last fight"};
    lastFightKey_ = row->encounterKey;
    // From the town by the teleport spell to the square of floor 9 (it takes
    // nobody deeper) the party has stood on that is nearest the throne.
    const Goal goal{{row->floor, row->x0, row->y0}, -1};
    if (state().Floor < 9 && TeleportPoints() >= 1) {
        Place nearest;
        size_t shortest = 0;
        for (int x = 0; x < kFloorSize; ++x) {
            for (int y = 0; y < kFloorSize; ++y) {
                const Place at{9, x, y};
                if (!nav_.At(at).visited) continue;
                const size_t steps = nav_.Route(state(), at, goal).size();
                if (steps > 0 && (shortest == 0 || steps < shortest)) {
                    shortest = steps;
                    nearest = at;
                }
            }
        }
        if (shortest > 0) CampTeleport(nearest);
    }
    Note("to the last fight");
    const int fightsBefore = fights_;
    committed_ = true;
    WalkTo(goal, 8000);
    committed_ = false;
    // The fight is over when the party explores again after it.
    Settle();
    if (inLastFight_ && fights_ > fightsBefore && Exploring()) {
        outcome_ = BotOutcome::Won;
        return;
    }
    if (InTown() && inLastFight_) {
        outcome_ = BotOutcome::Lost;
        return;
    }
    lastFightKey_ = 0;
}

// --- One trip -------------------------------------------------------------------------

void Bot::Expedition() {
    EnterMaze();
    // Spells heal for nothing and the stables restore them in a day, where the
    // inn's rooms take weeks (the party ages) and gold. A party that spent
    // spell points here goes back to the stables for them and heals again,
    // until it sets out whole and with all its spells.
    if (CampHeal(9) > 0 && healingTrips_ < 20) {
        ++healingTrips_;
        GoHome();
        ToTownMenu();
        return;
    }
    healingTrips_ = 0;
    fallenAtDeparture_ = FallenCount();
    strongFallenAtDeparture_ = FallenCount(false);
    hpAtDeparture_.clear();
    for (int p = 1; p <= state().PartyCount(); ++p) {
        if (const CharacterRecord* m = state().Member(p)) hpAtDeparture_[m->Id] = m->HP;
    }
    if (ReadyForTheLastFight()) {
        if (PartyCarries(179)) {
            GoToTheLastFight();
            if (outcome_ != BotOutcome::GaveUp) return;
        } else {
            // The plate's cross opens only downwards: with the teleport spell
            // (home, and back to floor 9 rested) home to rest before the last
            // walk; else on from the plate, as the whole walk down again would
            // wear the party more.
            const bool wayBack = TeleportPoints() >= 1;
            if (FetchKey(179)) {
                if (wayBack) {
                    ComeHome();
                    return;
                }
                GoToTheLastFight();
                if (outcome_ != BotOutcome::GaveUp) return;
            }
        }
    } else if (const int key = KeyToFetch()) {
        FetchKey(key);
    }
    const int floor = TargetFloor();
    Note("down to floor " + std::to_string(floor) + " at level " + std::to_string(PartyLevel()) +
         ", gold " + std::to_string(PartyGold()));
    // Down by the teleport spell when the wizard can go and come back, to a
    // square of the floor the party has stood on; else by the stairs.
    if (floor >= 3 && state().Floor == 1 && TeleportPoints() >= 2) {
        for (const EventSquare& row : maze::EventSquares()) {
            if (row.kind != EventKind::Stairs || row.to.floor != floor) continue;
            const Place at{row.to.floor, row.to.x, row.to.y};
            if (!nav_.At(at).visited) continue;
            CampTeleport(at);
            break;
        }
    }
    // Down to the target floor by the stairs that lead there.
    for (int leg = 0; leg < 20 && Exploring() && state().Floor != floor && !ShouldGoHome(); ++leg) {
        std::vector<Move> bestRoute;
        Goal bestGoal;
        for (const EventSquare& row : maze::EventSquares()) {
            if (row.kind != EventKind::Stairs || row.to.floor != floor) continue;
            const Goal g{{row.to.floor, row.to.x, row.to.y}, -1};
            std::vector<Move> r = Route(g);
            if (!r.empty() && (bestRoute.empty() || r.size() < bestRoute.size())) {
                bestRoute = r;
                bestGoal = g;
            }
        }
        if (bestRoute.empty()) throw GiveUp{"no way known to floor " + std::to_string(floor)};
        if (!WalkTo(bestGoal)) break;
    }
    // A young party fights a few times and rests; a strong one stays longer.
    if (Exploring()) Grind(std::clamp(PartyLevel() * 2, 3, 6));
    // A floor that cost a member asks a level more next time; one fought
    // cleanly gives it back.
    const int floorFought = state().Floor;
    deepestFought_ = std::max(deepestFought_, floorFought);
    if (floorFought >= 1 && floorFought <= 11) {
        int& margin = margin_[static_cast<size_t>(floorFought)];
        if (FallenCount(false) > strongFallenAtDeparture_) {
            margin = std::min(margin + 1, 4);
            Note("floor " + std::to_string(floorFought) + " cost a member: it now asks " +
                 std::to_string(kReady[floorFought] + margin));
        } else if (margin > 0 && ++cleanTrips_[static_cast<size_t>(floorFought)] >= 8) {
            --margin;
            cleanTrips_[static_cast<size_t>(floorFought)] = 0;
        }
    }
    ComeHome();
}

void Bot::ComeHome() {
    for (int attempt = 0; attempt < 5; ++attempt) {
        Settle();
        if (InTown()) break;
        if (!Exploring()) {
            std::string shown;
            if (ui::Window* w = ui().FindWindow("frmMap")) {
                for (const auto& c : w->controls()) {
                    if (c->ShownOnScreen()) shown += " " + c->name();
                }
            }
            throw GiveUp{"the maze shows more than the way:" + shown + ", focus " + FocusName()};
        }
        GoHome();
        // The way home from behind the plate is the last fight.
        if (outcome_ != BotOutcome::GaveUp) return;
    }
    if (!InTown()) throw GiveUp{"the party did not come home"};
    ToTownMenu();
}

}  // namespace zar::bot

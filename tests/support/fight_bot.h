// A bot that fights on the maze window headless with random parties and
// random commands on the shipped world, the teller answering silently: the
// soak test and the fights benchmark play it. Its game and settings folders
// cannot exist unless a test gives it some, so saves fail at once (told to the
// silent teller) and nothing is written.
#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "combat/combat_screen.h"
#include "core/data_files.h"
#include "core/file_io.h"
#include "core/game.h"
#include "core/party.h"
#include "dialogs/dialogs.h"
#include "maze/maze_screen.h"
#include "music/music.h"
#include "screens/context.h"
#include "ui/fake_media.h"
#include "ui/headless/headless_backend.h"
#include "ui/keys.h"
#include "ui/ui.h"

namespace zar::testing {

// Answers at random and keeps what would be a fault: a message of a lost
// member acting.
struct SilentTeller : Teller {
    GameState* state = nullptr;
    Random* rng = nullptr;
    long told = 0;
    std::vector<std::string> faults;
    // Every message and question, when a test wants them.
    bool keep = false;
    std::vector<std::string> lines;
    // The answer to every question, when a test sets one.
    std::optional<bool> answer;

    void Tell(const std::string&, const std::string& message) override {
        ++told;
        if (keep) lines.push_back(message);
        if (!state) return;
        for (int p = 1; p <= state->PartyCount(); ++p) {
            const CharacterRecord* m = state->Member(p);
            if (!m || !(m->Status & status::Lost)) continue;
            const std::string& n = m->Name;
            const bool opens = message.rfind(n + "は", 0) == 0;
            if (message.rfind(n + "の攻撃！！", 0) == 0 || message.rfind(n + "には", 0) == 0 ||
                (opens && (message.find("の呪文を唱えた") != std::string::npos ||
                           message.find("ディスペル") != std::string::npos ||
                           message.rfind(n + "は呪", 0) == 0))) {
                faults.push_back("a lost member acted: " + message);
            }
        }
    }
    bool AskYesNo(const std::string&, const std::string& question) override {
        if (keep) lines.push_back("?" + question);
        if (answer) return *answer;
        return !rng || rng->Rnd() < 0.5f;
    }
    std::string AskText(const std::string&, const std::string&, const std::string&) override {
        return {};
    }
    std::optional<int> ChooseMember(const std::string&) override { return std::nullopt; }
};

class FightBot {
public:
    // `world` holds the shipped ZAR1.DAT and ZAR2.DAT. The game and settings
    // folders are `folder`'s "game" and "config": by default under a file, so
    // that every save fails.
    FightBot(const std::filesystem::path& world, uint64_t seed,
             std::filesystem::path folder = "/dev/null/zar-fight-bot")
        : picks_(seed ^ 0x5eedULL), dir_(std::move(folder)) {
        GameState& s = game.state();
        bool ok = true;
        for (const char* name : {kPlayerFileName, kWorldFileName}) {
            auto bytes = ReadWholeFile(world / name, kDataFileLimit);
            if (!bytes) {
                ok = false;
                continue;
            }
            if (std::string(name) == kPlayerFileName) {
                ok = ok && DecodeZar1(*bytes, s).complete;
            } else {
                ok = ok && DecodeZar2(*bytes, s).complete;
            }
        }
        ready = ok;
        game.rng().Seed(seed);
        game.SetTeller(&teller);
        teller.state = &s;
        teller.rng = &picks_;
        combat.SetTeller(&teller);
        for (int i = 1; i <= kSpellCount; ++i) spellNames_.push_back(s.SpellTable[i].Name);
    }

    // A new party of one to six random characters on a random floor.
    void NewParty() {
        GameState& s = game.state();
        for (int i = 1; i <= kRosterSize; ++i) s.Roster[i] = s.Roster[0];
        const int n = Pick(1, 6);
        static const int16_t kClasses[] = {cls::Fighter, cls::Wizard, cls::Cleric,
                                           cls::Thief,   cls::Sage,   cls::Valkyrie,
                                           cls::Samurai, cls::Lord,   cls::Ninja};
        for (int i = 1; i <= n; ++i) {
            CharacterRecord& c = s.Roster[i];
            c.Id = i;
            c.Name = "m" + std::to_string(i);
            c.Class = kClasses[Pick(0, 8)];
            c.Level = Pick(1, 60);
            c.Alignment = static_cast<int16_t>(1 << Pick(0, 2));
            c.MaxHP = Pick(1, 300);
            c.HP = Pick(1, c.MaxHP);
            for (int16_t* stat : {&c.Str, &c.IQ, &c.Piety, &c.Vitality, &c.Agility, &c.Luck})
                *stat = static_cast<int16_t>(Pick(0, 25));
            c.BaseAC = Pick(-15, 10);
            c.AC = c.BaseAC;
            c.Powers = static_cast<int16_t>(Pick(0, 3) == 0);
            c.Regen = static_cast<int16_t>(Pick(0, 4) == 0 ? Pick(1, 3) : 0);
            c.Exp = Pick(0, 9) == 0 ? 2147483000 : Pick(0, 100000);
            c.Gold = Pick(0, 9) == 0 ? 2147483000 : Pick(0, 100000);
            c.Marks = Pick(0, 9) == 0 ? 2147483647 : 0;
            c.EquipBitsA = Pick(0, 3) == 0 ? Pick(0, 0x7fff) : 0;
            c.EquipBitsB = Pick(0, 5) == 0 ? Pick(0, 0x7ff) : 0;
            const int fates[] = {0,
                                 0,
                                 0,
                                 0,
                                 0,
                                 0,
                                 status::Asleep,
                                 status::Afraid,
                                 status::Poisoned,
                                 status::Paralysed,
                                 status::Silenced,
                                 status::Dead,
                                 status::Ashes | status::Dead,
                                 status::Lost | status::Dead,
                                 status::Stoned};
            c.Status = static_cast<int16_t>(fates[Pick(0, 14)]);
            for (int k = 0; k < kItemPlaces; ++k) {
                if (Pick(0, 2) != 0) continue;
                c.Items[k] = static_cast<int16_t>(Pick(0, 185));
                c.ItemFlags[k] = static_cast<int16_t>(k == 0 && Pick(0, 1) ? 1 : Pick(0, 3) * 16);
            }
            for (auto& known : c.KnownSpells)
                known = static_cast<int16_t>(Pick(0, 2) == 0 ? -1 : 0);
            for (auto& points : c.SpellPoints) points = static_cast<int16_t>(Pick(0, 4));
            c.LocFloor = 0;
            c.GroupTag = 1;
            c.PartySlot = static_cast<int16_t>(i);
        }
        s.Floor = static_cast<int16_t>(Pick(1, 11));
        s.CurrentGroup = 1;
        s.PartyX = static_cast<int16_t>(Pick(0, 19));
        s.PartyY = static_cast<int16_t>(Pick(0, 19));
        s.Facing = static_cast<int16_t>(Pick(0, 3));
        for (int i = 1; i <= n; ++i) s.Roster[i].LocFloor = s.Floor;
        LoadFloor(s);
        s.BattleMusic = static_cast<int16_t>(Pick(12, 15));
        for (int m = 1; m <= kCatalogueSize; ++m) {
            if (Pick(0, 50) == 0) s.MonsterCatalogue[m].KillCount = 32760;
        }
    }

    // One fight from the encounter to its end: random or fixed, with random
    // keys until the fight is over; false when it was still on after
    // `maxKeys` keys.
    bool Fight(int maxKeys = 20000) {
        GameState& s = game.state();
        maze.Enter();
        s.PartyEffects = Pick(0, 3) == 0 ? (1 << Pick(0, 7)) : 0;
        static const int kKeys[] = {100, 101, 102, 103, 104, 105, 106, 107, 200, 999};
        const int key = Pick(0, 4) == 0 ? kKeys[Pick(0, 9)] : 0;
        combat.StartEncounter(key);
        for (int i = 0; i < maxKeys && combat.Fighting(); ++i) RandomInput();
        return !combat.Fighting();
    }

    int Pick(int low, int high) {
        return low + static_cast<int>(picks_.Rnd() * static_cast<float>(high - low + 1));
    }

    void Key(int code) {
        ui::InputEvent e;
        e.kind = ui::InputEvent::Kind::Key;
        e.code = code;
        ui.Input(e);
    }
    void Letter(char c) { Key(ui::key::A + (c - 'A')); }
    void Text(const std::string& text) {
        ui::InputEvent e;
        e.kind = ui::InputEvent::Kind::Text;
        e.text = text;
        ui.Input(e);
    }

private:
    // One key (or typed name) as a player might give it, most often one that
    // the focused control takes.
    void RandomInput() {
        const ui::Control* focus = maze.window().focused();
        const std::string name = focus ? focus->name() : "";
        const int r = Pick(0, 99);
        if (r < 4) {
            static const int kAny[] = {ui::key::Up,
                                       ui::key::Down,
                                       ui::key::Left,
                                       ui::key::Esc,
                                       ui::key::Enter,
                                       ui::key::Backspace,
                                       ui::key::Space,
                                       ui::key::Digit0 + 1,
                                       ui::key::A + ('Q' - 'A'),
                                       ui::key::A + ('W' - 'A')};
            Key(kAny[Pick(0, 9)]);
            return;
        }
        if (name == "txtSpell") {
            if (r < 70) {
                ui::InputEvent e;
                e.kind = ui::InputEvent::Kind::Text;
                e.text = Pick(0, 9) == 0 ? "xyz" : spellNames_[Pick(0, kSpellCount - 1)];
                ui.Input(e);
            }
            Key(Pick(0, 9) == 0 ? ui::key::Esc : ui::key::Enter);
        } else if (name == "lstMonster" || name == "lstItem") {
            if (r < 30) Key(ui::key::Down);
            Key(Pick(0, 9) == 0 ? ui::key::Esc : ui::key::Enter);
        } else if (name == "grdParty") {
            Key(Pick(0, 9) == 0 ? ui::key::Esc : ui::key::Digit0 + Pick(1, 7));
        } else if (name == "lstReorder") {
            static const char kReorder[] = "FFBBO";
            if (r < 20) {
                Key(ui::key::Esc);
            } else {
                Letter(kReorder[Pick(0, 4)]);
            }
        } else {
            // The command menu (the character sheet's T left out: it is a
            // window of its own).
            static const char kMenu[] = "FFFFPSSDUURECGGGGB";
            if (r < 15) {
                Key(ui::key::Enter);
            } else if (r < 20) {
                Key(Pick(0, 1) ? ui::key::Esc : ui::key::Down);
            } else {
                Letter(kMenu[Pick(0, static_cast<int>(sizeof kMenu) - 2)]);
            }
        }
    }

    Random picks_;
    std::vector<std::string> spellNames_;
    std::filesystem::path dir_;

public:
    bool ready = false;
    SilentTeller teller;
    ui::HeadlessBackend backend{ui::ParseScript("")};
    ui::Ui ui{backend};
    Game game{dir_ / "game", SettingsStore(dir_ / "config"), 1};
    ui::FakeMedia media;
    Music music{dir_ / "game", media};
    Dialogs dialogs{ui, game.state(), DialogHooks{}};
    GameContext ctx{game, ui, music, dialogs};
    MazeScreen maze{ctx};
    CombatScreen combat{ctx, maze};
};

}  // namespace zar::testing

// The world that ships beside the program, loaded once for rule tests, and a
// party of the test's own standing somewhere in it with a teller that
// records what it is told and answers from lists.
#pragma once

#include <deque>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/data_files.h"
#include "core/game_state.h"
#include "core/party.h"
#include "core/random.h"
#include "core/teller.h"
#include "support/temp_folder.h"

namespace zar::testing {

// Both data files of the shipped world (build/world), as a new game holds them.
struct ShippedWorld {
    ShippedWorld() {
        const std::filesystem::path dir =
            std::filesystem::path(ZAR_GAME_PROGRAM).parent_path() / "world";
        loaded = DecodeZar1(ReadBytes(dir / kPlayerFileName), *state).complete &&
                 DecodeZar2(ReadBytes(dir / kWorldFileName), *state).complete;
    }
    std::unique_ptr<GameState> state = std::make_unique<GameState>();
    bool loaded = false;
};

// Records "message:TEXT" ("message:TITLE|TEXT" with a title), "question:TEXT",
// "input:TEXT" and "choice:PROMPT"; answers yes/no, texts and choices from
// its lists (no, "" and nobody when a list is empty).
struct EventTeller : Teller {
    std::vector<std::string> told;
    std::deque<bool> yes;
    std::deque<std::string> texts;
    std::deque<std::optional<int>> choices;

    void Tell(const std::string& title, const std::string& message) override {
        told.push_back("message:" + (title.empty() ? "" : title + "|") + message);
    }
    bool AskYesNo(const std::string&, const std::string& question) override {
        told.push_back("question:" + question);
        if (yes.empty()) return false;
        const bool answer = yes.front();
        yes.pop_front();
        return answer;
    }
    std::string AskText(const std::string&, const std::string& message,
                        const std::string&) override {
        told.push_back("input:" + message);
        if (texts.empty()) return {};
        std::string answer = texts.front();
        texts.pop_front();
        return answer;
    }
    std::optional<int> ChooseMember(const std::string& prompt) override {
        told.push_back("choice:" + prompt);
        if (choices.empty()) return std::nullopt;
        const std::optional<int> answer = choices.front();
        choices.pop_front();
        return answer;
    }
};

// A copy of the shipped world with a party of two standing at (x, y) of
// `floor` facing `facing`: アルフ and ベラ, 30 hit points each, Luck 10,
// BaseAC 10 worn down to AC 5, group 1, empty packs.
struct EventWorld {
    EventWorld(const ShippedWorld& world, int floor, int x, int y, int facing, uint64_t seed = 1)
        : rng(seed) {
        *s = *world.state;
        const char* const names[] = {"アルフ", "ベラ"};
        for (int i = 1; i <= 2; ++i) {
            CharacterRecord& c = s->Roster[i];
            c = s->Roster[0];
            c.Id = i;
            c.Name = names[i - 1];
            c.HP = c.MaxHP = 30;
            c.Luck = 10;
            c.BaseAC = 10;
            c.AC = 5;
            c.LocFloor = static_cast<int16_t>(floor);
            c.LocX = static_cast<int16_t>(x);
            c.LocY = static_cast<int16_t>(y);
            c.GroupTag = 1;
            c.PartySlot = static_cast<int16_t>(i);
        }
        s->Floor = static_cast<int16_t>(floor);
        s->PartyX = s->PrevX = static_cast<int16_t>(x);
        s->PartyY = s->PrevY = static_cast<int16_t>(y);
        s->Facing = static_cast<int16_t>(facing);
        s->CurrentGroup = 1;
        LoadFloor(*s);
        s->PartySize = RebuildParty(*s, floor, 1);
    }
    std::unique_ptr<GameState> s = std::make_unique<GameState>();
    Random rng;
    EventTeller teller;
};

}  // namespace zar::testing

// The player bot: plays a new game from the town to the last fight through
// the same input as a player (keys, text, clicks and waits given to the one
// funnel), reading the windows and the game only to decide. It makes a party
// at the training grounds, equips it at the shop, levels it up at the inn,
// raises its dead at the temple, explores each floor with a map of what it
// has seen, fights, opens chests, follows the story's hints to the seven
// keys and goes down to the last fight.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "bot/bot_driver.h"
#include "bot/navigator.h"

namespace zar::bot {

// How a bot run ended (the program's exit status).
enum class BotOutcome {
    Won,       // the last fight was won
    Lost,      // the party is lost for good
    GaveUp,    // the bot could not go on
};

// The golden key the merchant of the first floor sells, and his price.
inline constexpr int kGoldenKey = 79;
inline constexpr int32_t kGoldenKeyPrice = 10'000'000;

struct BotSettings {
    // Give up after this many input events (a bot that goes round in circles
    // must end).
    uint64_t eventLimit = 20'000'000;
};

class Bot : public BotDriver {
public:
    Bot(ui::Ui& ui, BotSettings settings = {});
    ~Bot() override;

    BotOutcome outcome() const { return outcome_; }

protected:
    std::string Play() override;

private:
    // --- the dialogs (bot.cpp) -------------------------------------------
    enum class Box { None, Message, Question, Input, Chooser };
    // What modal box is active now.
    Box ActiveBox() const;
    // The text of the active message box (its message label), its title.
    std::string BoxText() const;
    std::string BoxTitle() const;
    // Closes plain messages with Enter until none is open; returns how many.
    int DismissMessages();
    // Answers the active question.
    void Answer(bool yes);
    // Checks the event budget and that the game still runs.
    void Tick();

    // --- the town (town_skills.cpp) ---------------------------------------
    // Each starts and ends on the town's menu (frmCastle active, no box).
    void CreateParty();
    void FormParty();
    void BuyAndEquip();
    void RestAtInn();
    void VisitTemple();

public:
    // All the party's gold into the member at roster index `rosterIndex`
    // (through the character sheet's "P)お金を集める"); from the town's menu
    // to the town's menu.
    void GatherGoldTo(int rosterIndex);

private:
    // One character the training grounds are to make.
    struct Recruit {
        std::string name;
        int16_t cls = 0;       // the class aimed at
        int16_t fallback = 0;  // taken when the rolls do not allow `cls`
        int race = 0, alignment = 0, sex = 0;  // list rows of the choices
        int tries = 1;         // rolls for `cls` before the fallback
        int fairPoints = 0;    // fewer bonus points than this: roll again
    };
    // Dismisses messages, then throws unless the town's menu is up.
    void ExpectTownMenu(const std::string& where);
    // A key, and the event budget checked.
    void Press(const std::string& key);
    // Creates one character; returns its roster index.
    int CreateCharacter(const Recruit& r);
    bool RollAndSpend(const Recruit& r, int16_t cls);
    // The member's position in the party (1..6), 0 when not in it.
    int PartyPosition(int rosterIndex) const;
    // Whether the member marches in the front row (the first three).
    bool FrontRow(int rosterIndex) const;
    // Forms the party of exactly these (the table puts those who cannot act
    // behind the rest).
    void FormPartyOf(const std::vector<int>& wanted);
    // Gold for the temple when the party has too little: new recruits bring
    // their purses, which go to `payer`; they leave the roster again.
    void RaiseFunds(int payer, int64_t needed);
    void DeleteCharacter(int rosterIndex);
    // New characters made for the places of members gone for good (the
    // ashes that vanished), so that the party stays six.
    void ReplaceTheGone();
    bool Living(int rosterIndex) const;
    // The character sheet of a party member, opened from the tavern; closed
    // back to the town's menu.
    void OpenSheetFromTavern(int rosterIndex);
    void CloseSheetToTown();
    // Equips the member through the sheet's equipping steps, the best of what
    // it carries for each kind.
    void EquipBest(int rosterIndex);
    // How much the bot wants an item on this member (0: not at all).
    double GearScore(int rosterIndex, const ItemRecord& item) const;
    // The member's best carried score for an equipment kind.
    double CarriedBest(int rosterIndex, int kind, int* place = nullptr) const;
    // Buys the listed catalogue items for the member at the shop, its gold
    // pooled into it first.
    void BuyFor(int rosterIndex, const std::vector<int>& items);
    // Sells ("S") or identifies ("I") the items in these carried places of
    // the member at the shop.
    void ServeAtShop(int rosterIndex, const std::string& menuKey, const std::vector<int>& places);
    // Found items identified when the fee is small, and what the member will
    // not use sold; `spendable` pays the fees.
    void ClearPacks(int64_t& spendable);
    // Hands the item in the giver's place to the receiver (the sheet's
    // "T)渡す").
    void HandOver(int giver, int place, int receiver);
    // Rests one member at the inn: the room and weeks the gold allows, then
    // the free room while it still rises in level.
    void RestMember(int rosterIndex, int64_t allowance);
    // Gold kept back from the shop for the inn and the temple.
    int64_t Reserve() const;
    // Splits the party's gold evenly at the tavern.
    void SplitGold();
    // The party's six places as made at the training grounds.
    std::vector<Recruit> recipes_;

    // --- the maze (maze_skills.cpp) -----------------------------------------
    using Place = bot::Place;
    using Seen = bot::Seen;
    using Move = bot::Move;
    using Goal = bot::Goal;

    // One trip: down from the edge of town to where the party is to fight or
    // fetch, and back to the town menu.
    void Expedition();
    // From the maze to the town's menu at the end of a trip.
    void ComeHome();
    void EnterMaze();
    // Back to the town's menu from wherever the town shows.
    void ToTownMenu();
    bool InTown() const;
    bool Exploring() const;
    Place Here() const;
    // Notes the square the party stands on.
    void Look();
    // Deals with everything between two exploring moves: messages, questions,
    // input boxes, fights, chests. Returns when the party explores again or
    // the town shows.
    void Settle();
    void AnswerQuestion();
    void AnswerInput();
    void FightInput();
    void ChestInput();
    // The route from here to the goal by what the bot knows (unseen squares
    // taken as open); empty when there is none.
    std::vector<Move> Route(const Goal& goal) const;
    // Walks to the goal; false when no route is left or the party left the
    // maze.
    bool WalkTo(const Goal& goal, int stepLimit = 4000);
    void TurnTo(int facing);
    // One step off the square, to any open side.
    void StepOff();
    // Turns on the spot until `fights` fights were fought or the party should
    // go home.
    void Grind(int fights);
    bool ShouldGoHome() const;
    // Members dead, ashes, lost, stoned or paralysed.
    int FallenCount(bool carriedToo = true) const;
    bool PartyCarries(int item) const;
    int TargetFloor() const;
    // Whether the party, rested, wins its practice fights on the floor.
    bool ReadyFor(int floor) const;
    // The party as it leaves the town: whole hit points and spell points, and
    // of its states only those the inn does not mend.
    std::vector<CharacterRecord> RestedParty() const;
    // The lowest level among the members who are not carried along: a
    // recruit below half the middle member's level walks at the back and
    // neither holds the party on shallow floors nor sits in its practice.
    int PartyLevel() const;
    int MinLevel() const;
    bool CarriedAlong(const CharacterRecord& c) const;
    void GoHome();
    // The way home by the return spell (the party's gold is lost on it);
    // false when nobody can cast it.
    bool CampReturn();
    // The teleport spell's points of the best caster; the teleport to a
    // place (true when the party stands there).
    int TeleportPoints() const;
    // The member able to cast a camp spell of the effect with the most
    // points for it (points 0: nobody).
    struct CampCaster {
        int position = 0;
        int spell = 0;
        int points = 0;
    };
    CampCaster FindCampCaster(int effect) const;
    bool CampTeleport(const Place& to);
    // Casts a camp spell of that effect by the member at `position`,
    // choosing `target` when asked; false when the sheet did not open.
    bool CastInCamp(int position, const std::string& spell, const std::string& target);
    // Opens the member's sheet in camp and names the spell; false when the
    // party is not exploring or the sheet did not open.
    bool BeginCampSpell(int position, const std::string& spell);
    // The key this trip fetches (0: none), and fetching it.
    int KeyToFetch() const;
    bool FetchKey(int key);
    // The last fight: down to the throne with the seven keys.
    bool ReadyForTheLastFight() const;
    bool CarriesTheSevenKeys() const;
    void GoToTheLastFight();
    int64_t PartyGold() const;
    // Heals the wounded with the casters' spells in camp.
    // Heals in camp everybody below `tenths` tenths of their hit points (and
    // cures and raises); the number of spells cast.
    int CampHeal(int tenths = 7);
    // Whether a member knows a camp spell that heals one member.
    bool HealsInCamp() const;
    // Picks the member of that name in the character chooser.
    void ChooseByName(const std::string& name);

    Navigator nav_;
    std::vector<Move> plan_;
    bool wantTown_ = false;
    int fallenAtDeparture_ = 0;
    int strongFallenAtDeparture_ = 0;
    int healingTrips_ = 0;
    std::map<int, int> hpAtDeparture_;  // hit points by character id
    int fallenAtFight_ = 0;
    int deepestFought_ = 1;
    // The practice's verdicts by the party's make-up and floor.
    mutable std::map<uint64_t, bool> ready_;
    // Levels a floor asks beyond its ready level, after it cost members.
    std::array<int, 12> margin_{};
    std::array<int, 12> cleanTrips_{};
    int fights_ = 0;           // fights begun so far
    int fightsWon_ = 0;
    int lastFightKey_ = 0;     // the fixed fight the party walks into
    bool inLastFight_ = false;
    bool committed_ = false;   // on the way to the last fight: no turning back
    int pendingGroup_ = 0;     // the group the chosen command aims at (1-based in the list)
    int pendingMember_ = 0;    // the party position a spell aims at
    std::string pendingSpell_;
    std::vector<int> healed_;  // members healed this round (ids)
    int chestStage_ = 0;
    std::string chestTrap_;
    int disarmTries_ = 0;

    BotSettings settings_;
    BotOutcome outcome_ = BotOutcome::GaveUp;
    // Roster indices of the bot's six, in marching order.
    std::vector<int> members_;
};

}  // namespace zar::bot

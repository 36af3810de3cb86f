// The training grounds: the menu, the creation of a character step by step
// (name, race, alignment, sex, bonus points, class, confirmation), and the
// roster operations (view, delete, reorder, rename, class change).
#pragma once

#include <array>
#include <optional>
#include <string>

#include "screens/context.h"
#include "training/creation_rules.h"
#include "ui/window.h"

namespace zar {

class ProvingGrounds {
public:
    explicit ProvingGrounds(GameContext& ctx);

    // Shows the screen modally at `where` (the town screen's place and size);
    // returns when the player leaves or closes it. The caller unloads it.
    void ShowModal(const ui::Rect& where);

    ui::Window& window() { return window_; }

private:
    // Creation steps of the choice list.
    enum Step { kRace = 1, kAlignment = 2, kSex = 3, kConfirm = 4 };

    void Layout();
    void ShowMenu();
    void RunMenuItem(int index);
    void Leave();
    void Stored();

    // Creation.
    void StartCreation();
    void NameEntered();
    void EndNameEntry();
    void FillChoices(const std::string& prompt, std::initializer_list<const char*> items,
                     std::initializer_list<int> codes);
    void ChoiceMade();
    void BonusRoll();
    void ChangeStat(int delta);
    void ShowStat(int i);
    void RefillClasses();
    void ClassChosen();
    void EndCreation();

    // Roster operations.
    bool ListRoster(bool mustBeFree, int least, const char* title, const char* refusal);
    void ClearFreeSlots();
    // The roster screen in `mode`; the character picked, if any.
    std::optional<int> OpenRoster(int mode);
    void View();
    void Delete();
    void Reorder();
    void Rename();
    void StartClassChange();
    void ClassChangeChosen();
    void EndClassChange();

    GameContext& ctx_;
    ui::Window window_;
    ui::Label& lbl_;
    ui::Frame& fraProvingGrounds_;
    ui::ListBox& lstProvingGrounds_;
    ui::TextBox& txtName_;
    ui::Label& lblHint_;
    ui::ListBox& lst_;
    ui::Frame& fraBounas_;
    ui::ListBox& lstStatus_;
    std::array<ui::Label*, kStatCount> lblPoint_{};
    ui::Label& lblBounasPoint_;
    ui::Frame& fraClass_;
    ui::ListBox& lstClass_;
    ui::Frame& fraClassChange_;
    ui::ListBox& lstClassChange_;
    ui::Timer& tmr_;

    // Working state of the creation; the stats keep their values afterwards.
    int step_ = 0;
    int points_ = 0;
    StatArray floors_{};
    StatArray values_{};  // the stat labels' values
    CreationChoice choice_;
    int changing_ = 0;  // the character whose class is being changed
};

// The training grounds as the edge of town opens them: the party is dissolved,
// the training music plays, the screen is shown modally at `where` and unloaded
// afterwards, and the party is rebuilt into the town's party table.
void EnterTrainingGrounds(GameContext& ctx, const ui::Rect& where);

}  // namespace zar

// The temple: cures paralysis and petrification and raises the dead and the
// ashes of any character in town, for a fee that a party member pays. The town
// screen owns the window, the prompt and the party table; the temple adds its
// patient list to that window and borrows the party table to pick the payer.
#pragma once

#include <functional>

#include "screens/context.h"
#include "ui/window.h"

namespace zar {

class Temple {
public:
    // Adds the patient list (hidden) to the town screen's `window`; `partyGrid`
    // is the town's party table, `prompt` its prompt label; `showTown` shows the
    // castle-town menu again (with the town music) when the player leaves.
    Temple(GameContext& ctx, ui::Window& window, ui::Grid& partyGrid, ui::Label& prompt,
           std::function<void()> showTown);

    // Entering from the castle-town menu. Without a party, or with nobody in
    // need, tells so and returns false (the menu stays). Otherwise lists the
    // patients, sets the prompt, disables the party table, focuses the list on
    // its first row, plays the temple music and returns true.
    bool Open();

    // Whether the patient list is up (the party table's picks then belong to it).
    bool Showing() const;

    // The party table's pick of the payer (a digit, Enter or a click on `row`):
    // the treatment of the chosen patient. A row that holds no member, or a
    // pick while no patient is chosen, is ignored.
    void GridPicked(int row);
    // Esc or Backspace in the party table: back to the patient list.
    void GridBack();

    // Places the patient list (the town screen's layout).
    void Place(const ui::Rect& area);

    ui::Grid& patients();
    // The chosen patient's roster index, 0 when none is chosen.
    int patient() const { return patient_; }

private:
    class PatientGrid;

    // Lists the patients in roster order; returns their count.
    int ListPatients();
    void ShowPatients();
    void ChoosePatient(int row);
    // The chosen patient's treatment, paid by `payer` (a roster index).
    void Heal(int payer);
    void Leave();
    void Tell(const std::string& title, const std::string& text);

    GameContext& ctx_;
    ui::Window& window_;
    ui::Grid& grid_;
    ui::Label& lbl_;
    std::function<void()> showTown_;
    PatientGrid& grdTemple_;
    int patient_ = 0;    // roster index of the chosen patient
    int digitDown_ = 0;  // the digit whose key went down on the list
};

}  // namespace zar

// The character sheet dfrmStatus: one character in full, and the camp of the
// game. From it the player equips, hands over, drops, uses and identifies
// items, gathers the party's gold, casts spells, reads the spell book and steps
// through the party. ScreenMode says where it was opened from: 2 the town's
// party table, 3 the maze (camp), anything else viewing only.
#pragma once

#include <array>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "screens/context.h"
#include "ui/window.h"

namespace zar {

class CharacterSheet {
public:
    explicit CharacterSheet(GameContext& ctx);

    // Shows the sheet modally for SheetCharacter in ScreenMode and returns when
    // it is hidden again. A roster index that holds no character shows nothing.
    void Show();

    // Hides the sheet (the spells that move the party close it this way); it is
    // drawn afresh the next time it is shown.
    void Hide();

    ui::Window& window() { return window_; }

    // The maze screen's party table, which "N)次へ" and "B)前へ" walk in camp
    // (mode 3); until the maze screen sets it they do nothing there.
    void SetMazePartyGrid(ui::Grid* grid) { mazePartyGrid_ = grid; }

    // CastSpell: casting a spell by name outside combat for SheetCharacter,
    // from the caster's points ("S)呪文を唱える", fromPoints true) or through an
    // item ("U)使う", false, with SheetItem set). The return and the teleport
    // close the sheet; the maze then checks where the party landed.
    void CastSpell(const std::string& name, bool fromPoints);

    // Another routine in place of CastSpell (tests).
    using SpellCaster = std::function<void(const std::string& name, bool fromPoints)>;
    void SetSpellCaster(SpellCaster caster) { castSpell_ = std::move(caster); }

private:
    // What the item list is choosing an item for.
    enum class ItemAction { None, HandOver, Drop, Use, Identify };

    void Layout();
    CharacterRecord* Character();

    // Drawing (character_sheet.cpp).
    void Refresh();
    void DrawSheet();
    void FillItems();
    void ListCommands();
    void SetSpellBookCaptions();
    void ShowSpellBook();
    void BringBookToFront(bool cleric);
    void HideSpellBook();

    // Commands and keys (character_sheet.cpp).
    void CommandKeyDown(ui::KeyEvent& e);
    void CommandKeyPress(ui::CharEvent& e);
    void Perform(int index);
    struct Command;
    static const Command kCommands[];
    // The entry of the command list's line `index`, or null.
    const Command* CommandAt(int index) const;
    // Saves and hides the sheet.
    void Leave();
    void StepThroughParty(int direction);
    void CastFromPoints();
    void FocusCommands();

    // Items (sheet_items.cpp).
    void BeginChoosing(ItemAction action);
    void ItemKeyDown(ui::KeyEvent& e);
    void ItemKeyPress(ui::CharEvent& e);
    void ActOnLine(int line);
    void EndChoosing();
    void HandOverItem(int place);
    void DropItem(int place);
    void UseItem(int place);
    void IdentifyItem(int place);
    void GatherPartyGold();
    void Tell(const std::string& title, const std::string& text);

    // Spells outside combat (sheet_spells.cpp).
    void SetUpTeleportPanel();
    void Locate(int caster);
    void OpenTeleportPanel();
    void TeleportKeyPress(ui::CharEvent& e);
    void Teleport();
    void CancelTeleport();
    bool Teleporting() const;

    // Equipping (sheet_equip.cpp).
    void BeginEquipping();
    void OfferStep();
    void ChooseEquipLine(int line);
    void FinishEquippingPanel();

    GameContext& ctx_;
    ui::Window window_;
    ui::Frame& fraMain_;
    std::vector<ui::Label*> fieldLabels_;  // the fixed captions of the fields
    ui::Label& lblLevel_;
    ui::Label& lblExp_;
    ui::Label& lblGold_;
    ui::Label& lblMarks_;
    ui::Label& lblAge_;
    ui::Label& lblRip_;
    ui::Label& lblAC_;
    ui::Label& lblClass_;
    ui::Label& lblRace_;
    ui::Label& lblSex_;
    ui::Label& lblStatus_;
    std::array<ui::Label*, 6> lblStats_;
    ui::Label& lblHP_;
    ui::Label& lblWizard_;
    ui::Label& lblCleric_;
    ui::Frame& fraItem_;
    ui::ListBox& lstItem_;
    ui::Frame& fraCommand_;
    ui::ListBox& lstCommand_;
    ui::Frame& fraTitle_;
    ui::Label& lblTitle_;
    ui::Label& lblTitle2_;
    ui::Frame& fraEQ_;
    ui::Label& lblEQ_;
    ui::ListBox& lstEQ_;
    ui::Frame& fraWiz_;
    ui::Frame& fraCur_;
    std::array<ui::Label*, 21> lblWiz_;  // level 1..7, slot 1..3: index (level - 1) * 3 + slot - 1
    std::array<ui::Label*, 21> lblCur_;
    ui::Timer& tmr_;
    ui::Frame& fraMove_;  // the teleport panel "転移魔法"
    ui::TextBox& txtXMove_;
    ui::TextBox& txtYMove_;
    ui::TextBox& txtZMove_;

    ui::Grid* mazePartyGrid_ = nullptr;
    SpellCaster castSpell_;

    bool drawn_ = false;      // drawn since the sheet was last shown
    bool bookShown_ = false;  // the spell book panels are up
    ItemAction action_ = ItemAction::None;
    int receiver_ = 0;                               // roster index chosen to receive an item
    int equipStep_ = 0;                              // 1..7 while equipping, else 0
    std::string lastSpell_;                          // the last spell name typed, offered again
    std::array<int16_t, kItemPlaces> shownItems_{};  // catalogue number per place, as listed
};

}  // namespace zar

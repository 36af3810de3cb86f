// Equipping on the sheet: everything comes off, then seven steps offer the
// weapons, armour, shields, gauntlets, boots, helms and accessories in turn.
// A cursed item worn before is put on again without asking; an item with a
// true power asks whether to release it, and may break.
#include <string>

#include "camp/character_sheet.h"
#include "camp/equipment_rules.h"
#include "core/item_marks.h"
#include "dialogs/dialogs.h"

namespace zar {

namespace {

constexpr const char* kNothing = "なにもつけない";
// Item data of the "なにもつけない" line.
constexpr int kNothingLine = -1;

}  // namespace

void CharacterSheet::BeginEquipping() {
    CharacterRecord* c = Character();
    if (c == nullptr) return;
    TakeOffEverything(*c);
    fraCommand_.SetEnabled(false);
    fraEQ_.SetVisible(true);
    equipStep_ = 1;
    OfferStep();
}

// Lists the current step's items; a step with none is passed over, and after
// the last step equipping ends.
void CharacterSheet::OfferStep() {
    for (; equipStep_ >= 1 && equipStep_ <= kEquipSteps; ++equipStep_) {
        const CharacterRecord* c = Character();
        if (c == nullptr) break;
        const std::vector<int> places = EquippablePlaces(ctx_.state(), *c, equipStep_);
        if (places.empty()) continue;
        lblEQ_.SetCaption(EquipPrompt(equipStep_));
        lstEQ_.Clear();
        int cursedLine = -1;
        for (int place : places) {
            const int16_t flags = c->ItemFlags[place];
            if (cursedLine < 0 && CursedWorn(flags)) cursedLine = lstEQ_.count();
            // Listed places hold catalogue items (EquippablePlaces checked them).
            lstEQ_.AddItem(ShownItemName(*ctx_.state().Item(c->Items[place]), flags), place);
        }
        lstEQ_.AddItem(kNothing, kNothingLine);
        lstEQ_.SetListIndex(0);
        window_.SetFocus(&lstEQ_);
        // A cursed item worn before cannot be taken off: it is chosen at once.
        if (cursedLine >= 0) ChooseEquipLine(cursedLine);
        return;
    }
    FinishEquippingPanel();
}

void CharacterSheet::ChooseEquipLine(int line) {
    if (equipStep_ < 1 || equipStep_ > kEquipSteps || line < 0 || line >= lstEQ_.count()) return;
    const int step = equipStep_;
    const int place = lstEQ_.ItemData(line);
    CharacterRecord* c = Character();
    const ItemRecord* item = c != nullptr && place >= 0 && place < kItemPlaces
                                 ? ctx_.state().Item(c->Items[place])
                                 : nullptr;
    if (item != nullptr) {
        if (item->Cursed != 0) {
            Tell("", "呪われている！");
            c->ItemFlags[place] |= itemflag::Cursed;
        }
        bool broken = false;
        if (item->PowerKind > 0) {
            const std::string question = "あなたは" + ShownItemName(*item, c->ItemFlags[place]) +
                                         "の\n真の力を解放しますか？";
            if (ctx_.dialogs.AskYesNo("", question)) {
                ApplyPower(ctx_.state(), *c, item->PowerKind, ctx_.game.rng());
                if (BreaksOnRelease(*item, ctx_.game.rng())) {
                    Tell("", "壊れました");
                    BreakItem(*c, place, *item);
                    broken = true;
                }
            }
        }
        if (!broken) PutOn(*c, place, *item, step);
    }
    equipStep_ = step + 1;
    OfferStep();
}

void CharacterSheet::FinishEquippingPanel() {
    if (CharacterRecord* c = Character()) FinishEquipping(*c);
    equipStep_ = 0;
    fraEQ_.SetVisible(false);
    lstEQ_.Clear();
    fraCommand_.SetEnabled(true);
    FillItems();
    FocusCommands();
    DrawSheet();
}

}  // namespace zar

// The sheet's item commands: choosing an item in the list of belongings for
// handing over, dropping, using or identifying it, and gathering the party's
// gold.
#include <string>

#include "camp/character_sheet.h"
#include "camp/equipment_rules.h"
#include "dialogs/dialogs.h"
#include "ui/keys.h"

namespace zar {

namespace {

// Captions for one item action. BeginChoosing indexes kTexts by the ItemAction value minus one, so
// row n-1 serves the action whose value is n.
struct ActionTexts {
    const char* shortTitle;  // with "アイテムを持ってません" when nothing is carried
    const char* title;
    // Shown in lblTitle_ while the list is open.
    const char* prompt;
    // Shown in lblTitle2_. It is empty for every action except handing over.
    const char* secondLine;
};

// Hand over, drop, use, identify.
constexpr ActionTexts kTexts[] = {
    {"渡す", "アイテムを渡す", "どれを渡しますか？", "ＥＳＣでやめる"},
    {"捨てる", "アイテムを捨てる", "どれを捨てますか？", ""},
    {"使う", "アイテムを使う", "どれを使いますか？", ""},
    {"識別する", "アイテムの識別", "どれを識別しますか？", ""},
};

// Shared by the results of handing over and dropping.
constexpr const char* kCursed = "呪われている！";
constexpr const char* kWorn = "装備しています";

}  // namespace

void CharacterSheet::Tell(const std::string& title, const std::string& text) {
    ctx_.dialogs.Tell(title, text);
}

// Opens the list of belongings for choosing an item; handing over first asks
// who receives it.
void CharacterSheet::BeginChoosing(ItemAction action) {
    const CharacterRecord* c = Character();
    // None is turned away before the table lookup, because kTexts has rows only for the four
    // actions.
    if (c == nullptr || action == ItemAction::None) return;
    const ActionTexts& texts = kTexts[static_cast<int>(action) - 1];
    // An empty list only shows a notice. The panels stay as they were, and action_ keeps its old
    // value.
    if (lstItem_.count() == 0) {
        Tell(texts.shortTitle, "アイテムを持ってません");
        return;
    }
    if (action == ItemAction::HandOver) {
        // The receiver is chosen before the list opens. Cancelling, a missing entry, an index
        // below 1 or an empty record (Id <= 0) all return without setting action_. A valid pick is
        // kept in receiver_ for HandOverItem.
        const std::optional<int> picked = ctx_.dialogs.ChooseCharacter(ChooserForm::Wide);
        const CharacterRecord* receiver = picked ? ctx_.state().RosterEntry(*picked) : nullptr;
        if (receiver == nullptr || *picked < 1 || receiver->Id <= 0) return;
        receiver_ = *picked;
    }
    action_ = action;
    fraTitle_.SetCaption(texts.title);
    lblTitle_.SetCaption(texts.prompt);
    lblTitle2_.SetCaption(texts.secondLine);
    fraTitle_.SetVisible(true);
    fraCommand_.SetEnabled(false);
    fraItem_.SetEnabled(true);
    int first = 0;
    if (action == ItemAction::Identify) {
        // The first item not yet identified, else the first.
        for (int line = 0; line < lstItem_.count(); ++line) {
            const int place = lstItem_.ItemData(line);
            if (place >= 0 && place < kItemPlaces &&
                (c->ItemFlags[place] & itemflag::Unidentified) != 0) {
                first = line;
                break;
            }
        }
    }
    lstItem_.SetListIndex(first);
    window_.SetFocus(&lstItem_);
}

// A digit acts on the line with that number.
void CharacterSheet::ItemKeyDown(ui::KeyEvent& e) {
    if (action_ == ItemAction::None) return;
    const int digit = e.code - ui::key::Digit0;
    if (digit < 0 || digit > 9) return;
    e.code = 0;
    if (digit < lstItem_.count()) ActOnLine(digit);
}

void CharacterSheet::ItemKeyPress(ui::CharEvent& e) {
    if (action_ == ItemAction::None) return;
    // Enter acts on the selected line. Esc and Backspace end choosing. Either key is consumed by
    // clearing ch.
    if (e.ch == ui::ch::Enter) {
        e.ch = 0;
        ActOnLine(lstItem_.listIndex());
    } else if (e.ch == ui::ch::Esc || e.ch == ui::ch::Backspace) {
        e.ch = 0;
        EndChoosing();
    }
}

void CharacterSheet::ActOnLine(int line) {
    // Lines out of range, including -1 when nothing is selected, do nothing. The selection moves
    // first, because DropItem reads the chosen line's text through listIndex.
    if (action_ == ItemAction::None || line < 0 || line >= lstItem_.count()) return;
    lstItem_.SetListIndex(line);
    const int place = lstItem_.ItemData(line);
    switch (action_) {
    case ItemAction::HandOver:
        HandOverItem(place);
        break;
    case ItemAction::Drop:
        DropItem(place);
        break;
    case ItemAction::Use:
        UseItem(place);
        break;
    case ItemAction::Identify:
        IdentifyItem(place);
        break;
    case ItemAction::None:
        break;
    }
}

// Back to the command list, its first entry selected.
void CharacterSheet::EndChoosing() {
    action_ = ItemAction::None;
    lstItem_.SetListIndex(-1);
    fraItem_.SetEnabled(false);
    fraTitle_.SetVisible(false);
    fraCommand_.SetEnabled(true);
    lstCommand_.SetListIndex(0);
    FocusCommands();
}

// receiver_ is looked up again. If that record is gone or empty, choosing ends.
void CharacterSheet::HandOverItem(int place) {
    CharacterRecord* giver = Character();
    CharacterRecord* receiver = ctx_.state().RosterEntry(receiver_);
    if (giver == nullptr || receiver == nullptr || receiver->Id <= 0) {
        EndChoosing();
        return;
    }
    // Only a completed hand over saves and rebuilds the list. A full receiver ends choosing. A
    // worn or cursed item keeps the list open for another pick.
    switch (HandOver(ctx_.state(), *giver, place, *receiver)) {
    case HandOverResult::CursedWorn:
        Tell("", kCursed);
        break;
    case HandOverResult::Worn:
        Tell("", kWorn);
        break;
    case HandOverResult::ReceiverFull:
        Tell("", "アイテムがいっぱいですよ");
        EndChoosing();
        break;
    case HandOverResult::Given:
        ctx_.game.Save();
        FillItems();
        lstItem_.SetListIndex(0);
        break;
    case HandOverResult::NoItem:
        break;
    }
}

void CharacterSheet::DropItem(int place) {
    CharacterRecord* c = Character();
    if (c == nullptr) return;
    // The line without its number: the mark and the name.
    const std::string& line = lstItem_.ItemText(lstItem_.listIndex());
    // Read before Drop, because FillItems rebuilds the list afterwards. A line of three bytes or
    // fewer gives an empty name.
    const std::string shown = line.size() > 3 ? line.substr(3) : std::string();
    switch (Drop(ctx_.state(), *c, place)) {
    case DropResult::CursedWorn:
        Tell("", kCursed);
        break;
    case DropResult::Worn:
        Tell("", kWorn);
        break;
    case DropResult::CannotDrop:
        Tell("", "捨てられない");
        break;
    case DropResult::Dropped:
        // The notice replaces the prompt, and the panel stays open for more drops.
        lblTitle_.SetCaption(shown + "を\n捨てました");
        lblTitle2_.SetCaption("");
        ctx_.game.Save();
        FillItems();
        lstItem_.SetListIndex(0);
        break;
    case DropResult::NoItem:
        break;
    }
}

// The item's spell is cast through the spell routine; an item whose spell
// matches no spell does nothing.
void CharacterSheet::UseItem(int place) {
    CharacterRecord* c = Character();
    if (c == nullptr || place < 0 || place >= kItemPlaces) return;
    GameState& s = ctx_.state();
    // The id comes from shownItems_ at that place, not from the character's Items.
    s.SheetItem = shownItems_[place];  // the item listed at that place
    const ItemRecord* item = s.Item(s.SheetItem);
    const SpellRecord* spell = item != nullptr ? ItemSpell(s, *item) : nullptr;
    if (spell != nullptr && castSpell_) {
        // Only a cast is followed by a save.
        castSpell_(spell->Name, false);
        ctx_.game.Save();
    } else {
        Tell("", "しかし何もおこらなかった");
    }
    // The spell closed the sheet, or the teleport panel has the keys.
    if (!window_.visible() || Character() == nullptr) return;
    // After a teleport spell, item choosing closes but the commands stay disabled and focus is
    // left alone.
    if (Teleporting()) {
        action_ = ItemAction::None;
        fraItem_.SetEnabled(false);
        fraTitle_.SetVisible(false);
        FillItems();
        DrawSheet();
        return;
    }
    EndChoosing();
    FillItems();
    DrawSheet();
}

void CharacterSheet::IdentifyItem(int place) {
    CharacterRecord* c = Character();
    if (c == nullptr) return;
    switch (Identify(ctx_.state(), *c, place, ctx_.game.rng())) {
    case IdentifyResult::AlreadyKnown:
        Tell("", "既に識別されています");
        break;
    case IdentifyResult::Identified:
        Tell("", "識別できました");
        break;
    // After fear, the sheet and the command list are drawn again.
    case IdentifyResult::Afraid:
        Tell("", "恐怖に犯された");
        DrawSheet();
        ListCommands();
        break;
    case IdentifyResult::Failed:
        Tell("", "識別できなかった");
        break;
    case IdentifyResult::NoItem:
        break;
    }
    FillItems();
    lstItem_.SetListIndex(0);
}

void CharacterSheet::GatherPartyGold() {
    CharacterRecord* c = Character();
    if (c == nullptr) return;
    // The label shows the character's gold after gathering, and the state is saved afterwards.
    GatherGold(ctx_.state(), *c);
    Tell("お金を集める", "お金を集めました");
    lblGold_.SetCaption(std::to_string(c->Gold));
    ctx_.game.Save();
}

}  // namespace zar

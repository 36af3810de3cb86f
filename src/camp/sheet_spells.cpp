// The sheet's spells outside combat: casting by name from points or through
// an item (the rules are camp_spell_rules), the locate spell over the roster
// screen, and the teleport panel "転移魔法".
#include <optional>
#include <string>

#include "camp/camp_spell_rules.h"
#include "camp/character_sheet.h"
#include "camp/roster_screen.h"
#include "dialogs/dialogs.h"
#include "ui/keys.h"

namespace zar {

namespace {

// The teleport fields take digits and the minus sign only.
bool TeleportKey(char32_t ch) { return (ch >= U'0' && ch <= U'9') || ch == U'-'; }

}  // namespace

// Three fields, east, south and down, each with its caption; all "0" at
// first. Laid out over the title panel's place (after the sheet's layout).
void CharacterSheet::SetUpTeleportPanel() {
    fraMove_.SetCaption("転移魔法");
    fraMove_.SetVisible(false);
    // Where the title panel lies, beside the commands.
    fraMove_.Move(fraTitle_.geometry());
    const int width = fraTitle_.geometry().width;
    struct Field {
        ui::TextBox& box;
        const char* name;
        const char* caption;
    };
    const Field fields[] = {{txtXMove_, "lblXMove", "東へ"},
                            {txtYMove_, "lblYMove", "南へ"},
                            {txtZMove_, "lblZMove", "下へ"}};
    int top = 420;
    for (const Field& f : fields) {
        ui::Label& label = window_.Add<ui::Label>(f.name, &fraMove_);
        label.SetCaption(f.caption);
        label.Move(240, top + 30, 1080, 330);
        f.box.Move(1320, top, width - 1320 - 240, 390);
        f.box.SetText("0");
        f.box.SetMaxBytes(6);
        f.box.SetAlignment(ui::Align::Right);
        f.box.onGotFocus = [&box = f.box] { box.SelectAll(); };
        f.box.onKeyPress = [this](ui::CharEvent& e) { TeleportKeyPress(e); };
        top += 600;
    }
}

void CharacterSheet::CastSpell(const std::string& name, bool fromPoints) {
    GameState& s = ctx_.state();
    const int caster = s.SheetCharacter;
    const int number = PayForSpell(s, ctx_.game.rng(), ctx_.dialogs, caster, name, fromPoints);
    if (number == 0) return;
    switch (CastCampEffect(s, ctx_.game.rng(), ctx_.dialogs, number)) {
    case CampCast::Done:
        break;
    case CampCast::Closed:
        ctx_.game.Save();
        Hide();
        break;
    case CampCast::Locate:
        Locate(caster);
        break;
    case CampCast::Teleport:
        OpenTeleportPanel();
        break;
    }
}

// The roster screen picks the character to be found; the sheet's character
// and mode are the caster's again afterwards.
void CharacterSheet::Locate(int caster) {
    GameState& s = ctx_.state();
    LocateList(s);
    const int16_t mode = s.ScreenMode;
    s.ScreenMode = rostermode::Locate;
    s.PickedCharacter = 0;
    std::optional<int> picked;
    if (ctx_.openRosterScreen) picked = ctx_.openRosterScreen();
    s.ScreenMode = mode;
    s.SheetCharacter = static_cast<int16_t>(caster);
    LocateReport(s, ctx_.dialogs, picked.value_or(0));
}

bool CharacterSheet::Teleporting() const { return fraMove_.visible(); }

void CharacterSheet::OpenTeleportPanel() {
    fraCommand_.SetEnabled(false);
    fraMove_.SetVisible(true);
    window_.SetFocus(&txtZMove_);
    txtZMove_.SelectAll();
}

void CharacterSheet::TeleportKeyPress(ui::CharEvent& e) {
    if (e.ch == ui::ch::Enter) {
        e.ch = 0;
        Teleport();
    } else if (e.ch == ui::ch::Esc) {
        e.ch = 0;
        CancelTeleport();
    } else if (e.ch >= 0x20 && !TeleportKey(e.ch)) {
        e.ch = 0;
    }
}

// The party moves by the three fields (or stays when the floor reached is
// above 9); the sheet closes either way and the maze checks the landing.
void CharacterSheet::Teleport() {
    GameState& s = ctx_.state();
    TeleportParty(s, ctx_.dialogs, TeleportFieldValue(txtXMove_.text()),
                  TeleportFieldValue(txtYMove_.text()), TeleportFieldValue(txtZMove_.text()));
    ctx_.game.Save();
    fraMove_.SetVisible(false);
    fraCommand_.SetEnabled(true);
    Hide();
}

void CharacterSheet::CancelTeleport() {
    ctx_.dialogs.Tell("", "おおっと！");
    fraMove_.SetVisible(false);
    fraCommand_.SetEnabled(true);
    FocusCommands();
}

}  // namespace zar

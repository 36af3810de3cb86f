// The shared dialogs: the message box and its twin for fights on the maze
// screen, the character chooser, the list window of the rank house and the
// file-open window, and the routines through which every screen asks the
// player something.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "core/game_state.h"
#include "ui/ui.h"

namespace zar {

// What the dialogs need from the rest of the game.
struct DialogHooks {
    // Saves ZAR1.DAT (the Ctrl key in the fight's message box).
    std::function<void()> save;
    // The music timer of every dialog.
    std::function<void()> keepMusicLooping;
    // The maze screen when it is showing a monster picture (a fight is on),
    // else null: the message box then is the fight's twin, placed over it.
    std::function<ui::Window*()> combatScreen;
};

class Dialogs {
public:
    Dialogs(ui::Ui& ui, GameState& state, DialogHooks hooks);
    ~Dialogs();

    // Tells (mode 2), asks yes/no (mode 3; the answer "-1" is yes, "0" no) or
    // asks for text (mode 1, the field holding `text`, all selected); any other
    // mode tells, as mode 2. Returns the text typed, or DialogResult as text.
    // Adds the exchange to the transcript ("message", "question" or "input").
    std::string OpenDialog(const std::string& title, const std::string& message, int mode,
                           const std::string& text = "");

    // The party members to choose from, with a prompt; returns the roster index
    // chosen, or -1 when the player backs out (also PickedCharacter).
    int ChoosePartyMember(const std::string& prompt);
    // The same with "キャラクターを選んでください"; mode 1 the wide form with the
    // belongings of the highlighted member beside the list.
    int ChooseCharacter(int mode);

    // The list window of the rank house: its grid and label, filled by the
    // caller, then shown modally by ShowRankWindow().
    ui::Grid& RankGrid();
    ui::Label& RankLabel();
    void ShowRankWindow();

    // The file-open window with a file pattern ("*.mid", "*.bmp;*.jpg;*.gif"),
    // opening in the folder of `current` (the file chosen so far) when there is
    // one, else where the last file was chosen; returns the chosen path (folder
    // + "/" + name, or a path typed from "/"), empty when cancelled (also
    // ChosenFilePath). Adds a "file" entry to the transcript.
    std::string ChooseFile(const std::string& pattern, const std::string& current = "");
    const std::string& chosenFilePath() const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace zar

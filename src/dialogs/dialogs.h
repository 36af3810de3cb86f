// The shared dialogs: the message box and its twin for fights on the maze
// screen, the character chooser, the list window of the rank house and the
// file-open window, and the routines through which every screen asks the
// player something.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "core/game_state.h"
#include "core/teller.h"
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

// The select box's two forms: wide with the highlighted member's belongings
// beside the list, or narrow without them.
enum class ChooserForm { Narrow, Wide };

// The dialogs answer the game's questions. Every exchange is added to the
// transcript ("message", "question", "input" or "choice").
class Dialogs : public Teller {
public:
    Dialogs(ui::Ui& ui, GameState& state, DialogHooks hooks);
    ~Dialogs() override;

    // A message box. In town any key closes it, and DialogResult keeps the code
    // of the last key that went down; in a fight it is the fight's box over the
    // maze screen.
    void Tell(const std::string& title, const std::string& message) override;
    // A question with yes and no; DialogResult is -1 for yes, 0 for no.
    bool AskYesNo(const std::string& title, const std::string& question) override;
    // A text field holding `text`, all selected.
    std::string AskText(const std::string& title, const std::string& message,
                        const std::string& text = "") override;
    // The party members to choose from, with a prompt, in whichever form the last
    // ChooseCharacter left the select box. PickedCharacter holds the pick, -1
    // when the player backs out.
    std::optional<int> ChooseMember(const std::string& prompt) override;
    // The same with "キャラクターを選んでください", in the given form.
    std::optional<int> ChooseCharacter(ChooserForm form);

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
    enum class Box { Message, Question, Input };
    // Shows the box and returns its answer: the field's text for an input,
    // else DialogResult as text.
    std::string Open(const std::string& title, const std::string& message, Box box,
                     const std::string& text);

    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace zar

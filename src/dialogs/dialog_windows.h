// The five windows behind Dialogs: the message box and its twin for fights,
// the character chooser, the list window and the file-open window. Each is
// built in code, hides itself when it closes and runs the music timer while it
// is shown.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "core/game_state.h"
#include "dialogs/dialogs.h"
#include "ui/controls.h"
#include "ui/window.h"

namespace zar::dialogs {

// The modes of a message box.
enum class BoxMode { Input = 1, Message = 2, Question = 3 };

// The music timer `tmr` of a dialog: ticks every second while the window is
// shown and calls the hook that keeps the music looping.
ui::Timer& AddMusicTimer(ui::Window& window, const DialogHooks& hooks);

// Shows the window modally with its timer running; the timer stops when the
// modal show returns (or throws).
void ShowModalWithTimer(ui::Window& window, ui::Timer& timer);

// The controls and layout shared by both message boxes; the key handling is
// each box's own.
class MessageBox : public ui::Window {
public:
    MessageBox(ui::Ui& ui, std::string name, GameState& state, const DialogHooks& hooks);

    // Sets the frame caption, the message and the mode (any mode but 1 and 3 is
    // a plain message), the text field holding `text` all selected in input
    // mode; shows the box modally and returns the text field (input mode) or
    // DialogResult as text.
    std::string Ask(const std::string& title, const std::string& message, BoxMode mode,
                    const std::string& text);

    ui::Frame& fraInpBox;
    ui::Label& lblMsg;
    ui::TextBox& txtMsg;
    ui::Label& lblYes;
    ui::Label& lblNo;
    ui::Timer& tmr;

protected:
    virtual void KeyDown(ui::KeyEvent& e) = 0;
    virtual void KeyPress(ui::CharEvent& e) = 0;
    // What the player's close command does.
    virtual void BackOut() = 0;
    // Stores the answer in DialogResult and closes.
    void Answer(int16_t result);
    // Hides the box; the rest of the key that closed it is swallowed.
    void Close();

    GameState& state_;
    const DialogHooks& hooks_;
    BoxMode mode_ = BoxMode::Message;
    bool closed_ = false;
};

// dlgInpBox, the ordinary message box.
class InpBox : public MessageBox {
public:
    InpBox(ui::Ui& ui, GameState& state, const DialogHooks& hooks);

protected:
    void KeyDown(ui::KeyEvent& e) override;
    void KeyPress(ui::CharEvent& e) override;
    void BackOut() override;
};

// dlgInpBox2, the message box of fights on the maze screen: acts on keys going
// down, and the Ctrl key saves the game at once.
class InpBox2 : public MessageBox {
public:
    InpBox2(ui::Ui& ui, GameState& state, const DialogHooks& hooks);

protected:
    void KeyDown(ui::KeyEvent& e) override;
    void KeyPress(ui::CharEvent& e) override;
    void BackOut() override;
};

// The two-character mark of a carried item by its flags: cursed "- ",
// unidentified "? ", unusable "# ", equipped (1..8) "* ", else two blanks.
std::string ItemMark(int flags);

// A list whose entries are picked by a click (a selection moved by keys only
// selects).
class PickList : public ui::ListBox {
public:
    PickList(ui::Window& w, std::string name, ui::Control* container);
    void Click(int row) override;
    std::function<void()> onPick;
};

// frmSelectBox, the character chooser, in a narrow form and a wide form with
// the highlighted member's belongings beside the list.
class SelectBox : public ui::Window {
public:
    SelectBox(ui::Ui& ui, GameState& state, const DialogHooks& hooks);

    // Chooses the form (kept until changed).
    void SetWide(bool wide);
    bool wide() const { return wide_; }
    // Lists the party members, sets the prompt, shows the chooser modally and
    // returns the roster index chosen or -1 (also PickedCharacter).
    int Choose(const std::string& prompt);
    // The name of the member chosen by the last Choose, empty when backed out.
    const std::string& pickedName() const { return pickedName_; }

    ui::Label& lblMsg;
    PickList& lst;
    ui::Label& lblCancel;
    ui::Label& lblmsgItem;
    ui::ListBox& lstItem;
    ui::Timer& tmr;

private:
    void Pick();
    void Cancel();
    void RefreshPreview();

    GameState& state_;
    bool wide_ = false;
    std::string pickedName_;
};

// fdlgRank, the list window of the rank house.
class RankWindow : public ui::Window {
public:
    RankWindow(ui::Ui& ui, const DialogHooks& hooks);
    // Shows the window modally until the player closes it.
    void Run();

    ui::Grid& grdCharacter;
    ui::Label& lbl;  // the label lbl(1)
    ui::Label& lblRemain;
    ui::Label& lblKeys;
    ui::Timer& tmr;
};

// The file-system side of the file-open window.
namespace files {
// The roots offered as "drives": "/", the home folder, and mounted media under
// /media/$USER, /run/media/$USER and /mnt; no duplicates.
std::vector<std::string> Roots();
// The folders inside `folder` (sorted, hidden ones left out); empty when it
// cannot be read.
std::vector<std::string> SubFolders(const std::string& folder);
// The files of `folder` matching any of the ';'-separated patterns, ignoring
// case (sorted, hidden ones left out); empty when it cannot be read.
std::vector<std::string> MatchingFiles(const std::string& folder, const std::string& pattern);
// The folder followed by "/" and the name, without doubling a trailing "/".
std::string JoinPath(const std::string& folder, const std::string& name);
}  // namespace files

// frmFileOpen, the file-open window.
class FileOpen : public ui::Window {
public:
    FileOpen(ui::Ui& ui, const DialogHooks& hooks);

    // Shows the window for files matching `pattern`, in the folder of
    // `current` (the file chosen so far) when that folder exists, else in the
    // folder of the last file chosen, else in the home folder; returns the
    // chosen path, empty when cancelled (also chosenPath()).
    std::string Choose(const std::string& pattern, const std::string& current = "");
    const std::string& chosenPath() const { return chosen_; }
    const std::string& folder() const { return folder_; }

    ui::Label& lblMsg;
    ui::ComboBox& dvl;
    ui::Label& lblPath;
    ui::ListBox& drl;
    ui::ListBox& fll;
    ui::TextBox& txtFile;
    ui::Button& cmdOK;
    ui::Button& cmdCancel;
    ui::Timer& tmr;

    // Tells the player of a mistake in a message box, the window staying open.
    std::function<void(const std::string&)> tell;

private:
    std::string StartFolder(const std::string& current) const;
    // OK: takes the typed name, opens a typed folder, or tells of a missing one.
    void Confirm();
    void FillDrives();
    void SetFolder(const std::string& folder);
    void OpenFolderEntry();
    void RefreshFiles();

    std::string pattern_;
    std::string folder_;
    std::string chosen_;
    std::string lastFolder_;  // of the last file chosen
    bool filling_ = false;
};

}  // namespace zar::dialogs

// frmFileOpen, the file-open window: a list of file-system roots ("drives"),
// the folders of the current folder, its files matching the caller's pattern,
// and a file-name box. Folders that cannot be read show empty lists.
//
// The window opens in the folder of the file chosen so far, else in the folder
// of the last file chosen in this run, else in the home folder. A name typed
// into the box is in the folder shown unless it starts with "/"; a typed folder
// is opened, a folder that does not exist is told and the window stays. A
// character typed in the folder or file list selects the next entry starting
// with it.
#include <fnmatch.h>
#include <pwd.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "core/cp932.h"
#include "dialogs/dialog_windows.h"
#include "ui/keys.h"

namespace zar::dialogs {

namespace fs = std::filesystem;

namespace {

constexpr const char* kParent = "..";

std::string Normalized(const std::string& path) {
    std::string p = fs::path(path).lexically_normal().string();
    while (p.size() > 1 && p.back() == '/') p.pop_back();
    return p.empty() ? "/" : p;
}

std::string UserName() {
    if (const char* u = std::getenv("USER"); u != nullptr && *u != '\0') return u;
    if (const passwd* pw = ::getpwuid(::getuid())) return pw->pw_name;
    return "";
}

std::string HomeFolder() {
    if (const char* h = std::getenv("HOME"); h != nullptr && *h != '\0') return Normalized(h);
    if (const passwd* pw = ::getpwuid(::getuid())) return Normalized(pw->pw_dir);
    return "/";
}

bool Hidden(const std::string& name) { return name.empty() || name.front() == '.'; }

bool IsFolder(const fs::path& path) {
    std::error_code ec;
    return !path.empty() && fs::is_directory(path, ec);
}

char32_t FoldAscii(char32_t c) { return c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c; }

// A character typed in a list selects the first entry after the selected one,
// going round past the end, whose name starts with it (ASCII letters in either
// case), as desktop lists do: typing the same letter again steps through the
// names that share it. No such entry leaves the selection. Control characters
// are not looked for; returns whether the character was.
bool SelectByInitial(ui::ListBox& list, char32_t typed) {
    if (typed < 0x20 || typed == 0x7F) return false;
    const char32_t wanted = FoldAscii(typed);
    const int n = list.count();
    for (int step = 1; step <= n; ++step) {
        const int i = (list.listIndex() + step) % n;  // from the top when none is selected
        const std::string& name = list.ItemText(i);
        size_t pos = 0;
        if (!name.empty() && FoldAscii(NextUtf8(name, pos)) == wanted) {
            list.SetListIndex(i);
            break;
        }
    }
    return true;
}

// The entries of a folder that pass the test, by name, sorted; empty when the
// folder cannot be read.
template <class Test>
std::vector<std::string> Entries(const std::string& folder, Test test) {
    std::vector<std::string> names;
    std::error_code ec;
    fs::directory_iterator it(folder, ec), end;
    for (; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (!Hidden(name) && test(*it, name)) names.push_back(name);
    }
    std::sort(names.begin(), names.end());
    return names;
}

std::vector<std::string> SplitPatterns(const std::string& pattern) {
    std::vector<std::string> out;
    size_t start = 0;
    while (start <= pattern.size()) {
        size_t end = pattern.find(';', start);
        if (end == std::string::npos) end = pattern.size();
        std::string p = pattern.substr(start, end - start);
        p.erase(0, p.find_first_not_of(' '));
        p.erase(p.find_last_not_of(' ') + 1);
        if (p == "*.*") p = "*";  // every file, with or without an extension
        if (!p.empty()) out.push_back(p);
        start = end + 1;
    }
    if (out.empty()) out.push_back("*");
    return out;
}

}  // namespace

namespace files {

std::vector<std::string> Roots() {
    std::vector<std::string> roots{"/", HomeFolder()};
    auto addMounts = [&roots](const std::string& folder) {
        for (const std::string& name : SubFolders(folder)) roots.push_back(folder + "/" + name);
    };
    const std::string user = UserName();
    if (!user.empty()) {
        addMounts("/media/" + user);
        addMounts("/run/media/" + user);
    }
    addMounts("/mnt");
    std::vector<std::string> unique;
    for (const std::string& r : roots) {
        if (std::find(unique.begin(), unique.end(), r) == unique.end()) unique.push_back(r);
    }
    return unique;
}

std::vector<std::string> SubFolders(const std::string& folder) {
    return Entries(folder, [](const fs::directory_entry& e, const std::string&) {
        std::error_code ec;
        return e.is_directory(ec);
    });
}

std::vector<std::string> MatchingFiles(const std::string& folder, const std::string& pattern) {
    const std::vector<std::string> patterns = SplitPatterns(pattern);
    return Entries(folder, [&patterns](const fs::directory_entry& e, const std::string& name) {
        std::error_code ec;
        if (!e.is_regular_file(ec)) return false;
        return std::any_of(patterns.begin(), patterns.end(), [&name](const std::string& p) {
            return ::fnmatch(p.c_str(), name.c_str(), FNM_CASEFOLD) == 0;
        });
    });
}

std::string JoinPath(const std::string& folder, const std::string& name) {
    if (!folder.empty() && folder.back() == '/') return folder + name;
    return folder + "/" + name;
}

}  // namespace files

FileOpen::FileOpen(ui::Ui& ui, const DialogHooks& hooks)
    : ui::Window(ui, "frmFileOpen"),
      lblMsg(Add<ui::Label>("lblMsg")),
      dvl(Add<ui::ComboBox>("dvl")),
      lblPath(Add<ui::Label>("lblPath")),
      drl(Add<ui::ListBox>("drl")),
      fll(Add<ui::ListBox>("fll")),
      txtFile(Add<ui::TextBox>("txtFile")),
      cmdOK(Add<ui::Button>("cmdOK")),
      cmdCancel(Add<ui::Button>("cmdCancel")),
      tmr(AddMusicTimer(*this, hooks)) {
    SetCaption("ファイル読み込み");
    Move(1800, 1800, 9000, 6600);
    lblMsg.Move(120, 120, 8640, 330);
    lblMsg.SetCaption("ファイルを選んでください");
    txtFile.Move(120, 540, 8640, 390);
    dvl.Move(120, 1080, 4200, 360);
    lblPath.Move(120, 1500, 4200, 330);
    drl.Move(120, 1920, 4200, ui::WholeRowsHeight(drl.font(), 11));
    fll.Move(4560, 1080, 4200, ui::WholeRowsHeight(fll.font(), 14));
    cmdOK.Move(4560, 5580, 2040, 450);
    cmdOK.SetCaption("OK");
    cmdCancel.Move(6720, 5580, 2040, 450);
    cmdCancel.SetCaption("キャンセル");

    dvl.onClick = [this] {
        if (!filling_ && dvl.listIndex() >= 0) SetFolder(dvl.ItemText(dvl.listIndex()));
    };
    drl.onDblClick = [this] { OpenFolderEntry(); };
    drl.onKeyPress = [this](ui::CharEvent& e) {
        if (e.ch == ui::ch::Enter) {
            OpenFolderEntry();
            e.ch = 0;
        } else if (SelectByInitial(drl, e.ch)) {
            e.ch = 0;
        }
    };
    fll.onKeyPress = [this](ui::CharEvent& e) {
        if (SelectByInitial(fll, e.ch)) e.ch = 0;
    };
    fll.onClick = [this] {
        if (!filling_ && fll.listIndex() >= 0) txtFile.SetText(fll.ItemText(fll.listIndex()));
    };
    cmdOK.onClick = [this] { Confirm(); };
    cmdCancel.onClick = [this] {
        chosen_.clear();
        Hide();
    };
    onQueryUnload = [this](ui::CloseReason reason, bool& cancel) {
        if (reason != ui::CloseReason::User) return;
        cancel = true;
        chosen_.clear();
        Hide();
    };

    FillDrives();
    SetFolder(HomeFolder());
}

std::string FileOpen::Choose(const std::string& pattern, const std::string& current) {
    pattern_ = pattern;
    txtFile.SetText("");
    SetFolder(StartFolder(current));  // read again: the folder may have changed
    FillDrives();
    SetFocus(&txtFile);
    ShowModalWithTimer(*this, tmr);
    return chosen_;
}

std::string FileOpen::StartFolder(const std::string& current) const {
    // A relative path is where the game would open it: from the working folder.
    std::error_code ec;
    const fs::path folder = fs::path(current).parent_path();
    if (IsFolder(folder)) {
        const fs::path absolute = fs::absolute(folder, ec);
        if (!ec) return Normalized(absolute.string());
    }
    if (IsFolder(lastFolder_)) return lastFolder_;
    return HomeFolder();
}

void FileOpen::Confirm() {
    const std::string typed = txtFile.text();
    const std::string path = typed.starts_with('/') ? typed : files::JoinPath(folder_, typed);
    if (!typed.empty() && IsFolder(path)) {
        // A folder is opened, as a double click on it in the folder list would.
        txtFile.SetText("");
        SetFolder(path);
        FillDrives();
        SetFocus(&txtFile);
        return;
    }
    // A file that is not there yet is taken (its music or picture is simply
    // missing until it is), but a folder that is not there is a typing mistake.
    const fs::path folder = fs::path(path).parent_path();
    if (!IsFolder(folder)) {
        if (tell) tell("フォルダ「" + folder.string() + "」が見つかりません。");
        SetFocus(&txtFile);
        return;
    }
    chosen_ = path;
    lastFolder_ = Normalized(folder.string());
    Hide();
}

void FileOpen::FillDrives() {
    filling_ = true;
    dvl.Clear();
    int selected = -1;
    size_t longest = 0;
    for (const std::string& root : files::Roots()) {
        // The drive shown is the longest root holding the current folder.
        const bool holds = !folder_.empty() &&
                           (root == "/" || folder_ == root || folder_.starts_with(root + "/"));
        if (holds && root.size() >= longest) {
            longest = root.size();
            selected = dvl.count();
        }
        dvl.AddItem(root);
    }
    dvl.SetListIndex(selected);
    filling_ = false;
}

void FileOpen::SetFolder(const std::string& folder) {
    folder_ = Normalized(folder);
    lblPath.SetCaption(folder_);
    filling_ = true;
    drl.Clear();
    if (folder_ != "/") drl.AddItem(kParent);
    for (const std::string& name : files::SubFolders(folder_)) drl.AddItem(name);
    filling_ = false;
    RefreshFiles();
}

void FileOpen::OpenFolderEntry() {
    const int index = drl.listIndex();
    if (index < 0) return;
    const std::string entry = drl.ItemText(index);
    if (entry == kParent) {
        SetFolder(fs::path(folder_).parent_path().string());
    } else {
        SetFolder(files::JoinPath(folder_, entry));
    }
}

void FileOpen::RefreshFiles() {
    filling_ = true;
    fll.Clear();
    for (const std::string& name : files::MatchingFiles(folder_, pattern_)) fll.AddItem(name);
    filling_ = false;
}

}  // namespace zar::dialogs

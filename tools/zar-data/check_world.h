// The world as `check` and `map` see it: the tables read from a text folder,
// which files could be read, and where each record, row and cell stands in its
// file, so that a problem can be reported as "file:line: message".
#pragma once

#include <array>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "core/game_state.h"
#include "text_syntax.h"

namespace zar::worldtext {

// The problems found, in the order found, each "file:line: message" or
// "file: message".
class Problems {
public:
    void Add(const std::string& file, int line, const std::string& message);
    const std::vector<std::string>& list() const { return list_; }
    void Append(const std::vector<std::string>& messages);

private:
    std::vector<std::string> list_;
};

// Where the blocks and fields of one record file stand.
struct RecordLines {
    std::string file;                                  // the name used in reports
    bool ok = false;                                   // read without a syntax error
    std::map<int, int> block;                          // record index -> line of "[N]"
    std::map<std::pair<int, std::string>, int> field;  // (index, field) -> line
    // The line of `field` in record `index`, else of its block, else 0.
    int Line(int index, const std::string& field = "") const;
};

struct LoadedWorld {
    std::filesystem::path dir;
    std::unique_ptr<GameState> state = std::make_unique<GameState>();
    RecordLines items, monsters, spells, traps;
    std::string encountersFile;
    bool encountersOk = false;
    std::map<int, int> encounterLine;  // row -> line
    std::array<std::string, kFloorCount> floorFile{};
    std::array<bool, kFloorCount> floorOk{};
    std::array<int, kFloorCount> pictureLine{};  // line of the picture's first line
    // The string table: entry -> text; nullopt when the folder has no strings.txt.
    std::optional<std::map<int, std::string>> strings;
    std::string stringsFile;

    // The line of cell (x, y) of `floor` in its picture (0 when unknown).
    int CellLine(int floor, int y) const;
};

// Reads every text file of `dir`. Syntax errors (as `build` reports them) go
// to `syntax`; the tables of files that could not be read stay empty and their
// `ok` flag false.
void LoadWorld(const std::filesystem::path& dir, LoadedWorld& world, Diagnostics& syntax);

// Checks of the catalogues, spells, chest traps and encounters.
void CheckRecords(const LoadedWorld& world, Problems& problems);

// Checks of the maze: cell values, two-sided walls, landings, the string
// entries the script shows, and that every scripted square can be reached.
void CheckMaze(const LoadedWorld& world, Problems& problems);

}  // namespace zar::worldtext

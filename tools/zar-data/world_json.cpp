/*
 * Turns the data-file tables into one ordered JSON document. RecordList builds one object per
 * record by running Fields with a JsonFields visitor, which adds a member for each field it is
 * given. Because ordered_json keeps insertion order, the members appear in the order Fields visits
 * them. The encounter table and both maze layers are built directly as nested arrays of numbers.
 */
#include "world_json.h"

namespace zar::worldtext {

namespace {

using Json = nlohmann::ordered_json;

// Builds the object of one record.
class JsonFields {
public:
    // Holds a reference to the record's object, so it must not outlive that object.
    explicit JsonFields(Json& object) : object_(object) {}

    void Int(const char* name, int16_t x) { object_[name] = x; }
    void Long(const char* name, int32_t x) { object_[name] = x; }
    void Str(const char* name, const std::string& s) { object_[name] = s; }
    // Reads a flat array whose first index varies fastest: element (i0, i1, i2) sits at i0 + d0 *
    // (i1 + d1 * i2), and unused dimensions count as 1. For dims {2, 3}, (1, 2) is at 1 + 2 * 2 =
    // 5. The output nests with i0 outermost, as plain numbers for rank 1, arrays of numbers for
    // rank 2 and arrays of arrays for rank 3.
    void Ints(const char* name, const int16_t* data, ArrayShape shape) {
        int d0 = shape.dims[0];
        int d1 = shape.rank > 1 ? shape.dims[1] : 1;
        int d2 = shape.rank > 2 ? shape.dims[2] : 1;
        auto at = [&](int i0, int i1, int i2) { return data[i0 + d0 * (i1 + d1 * i2)]; };
        Json list = Json::array();
        for (int i0 = 0; i0 < d0; ++i0) {
            if (shape.rank <= 1) {
                list.push_back(at(i0, 0, 0));
                continue;
            }
            Json middle = Json::array();
            for (int i1 = 0; i1 < d1; ++i1) {
                if (shape.rank == 2) {
                    middle.push_back(at(i0, i1, 0));
                    continue;
                }
                Json inner = Json::array();
                for (int i2 = 0; i2 < d2; ++i2) inner.push_back(at(i0, i1, i2));
                middle.push_back(std::move(inner));
            }
            list.push_back(std::move(middle));
        }
        object_[name] = std::move(list);
    }

private:
    Json& object_;
};

// Emits one object for every element of the table, empty records included, in table order.
template <class Table>
Json RecordList(const Table& table) {
    Json list = Json::array();
    for (const auto& record : table) {
        Json object = Json::object();
        JsonFields fields(object);
        Fields(record, fields);
        list.push_back(std::move(object));
    }
    return list;
}

// Nests floor, then row y, then column x, giving layer[floor][y][x] over square kFloorSize grids.
Json Layer(const MazeLayer& layer) {
    Json floors = Json::array();
    for (int floor = 0; floor < kFloorCount; ++floor) {
        Json rows = Json::array();
        for (int y = 0; y < kFloorSize; ++y) {
            Json row = Json::array();
            for (int x = 0; x < kFloorSize; ++x) row.push_back(layer.at(floor, y, x));
            rows.push_back(std::move(row));
        }
        floors.push_back(std::move(rows));
    }
    return floors;
}

}  // namespace

Json WorldToJson(const GameState& state) {
    Json doc = Json::object();
    doc["Roster"] = RecordList(state.Roster);
    doc["MonsterCatalogue"] = RecordList(state.MonsterCatalogue);
    doc["ItemCatalogue"] = RecordList(state.ItemCatalogue);
    doc["SpellTable"] = RecordList(state.SpellTable);
    doc["ChestTrapTable"] = RecordList(state.ChestTrapTable);
    Json encounters = Json::array();
    // Rows are outermost, so the result reads EncounterTable[row][col].
    for (int row = 0; row < kEncounterRows; ++row) {
        Json cols = Json::array();
        for (int col = 0; col < kEncounterCols; ++col) {
            cols.push_back(state.EncounterTable.at(row, col));
        }
        encounters.push_back(std::move(cols));
    }
    doc["EncounterTable"] = std::move(encounters);
    doc["MazeWalls"] = Layer(state.MazeWalls);
    doc["MazeCells"] = Layer(state.MazeCells);
    return doc;
}

}  // namespace zar::worldtext

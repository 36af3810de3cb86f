/*
 * Loads and saves the game folder's two data files, ZAR1.DAT and ZAR2.DAT. Each record type's
 * Fields overload is called with a BinaryReader or a BinaryWriter, so one field list drives both
 * reading and writing. DecodeZar1 and DecodeZar2 clear their tables, then read them in file order
 * through one reader; once the data runs out, every later table stays empty and DecodeResult names
 * where the data ended. LoadGameData decodes both files, puts Roster(0) back as it was, and copies
 * a damaged ZAR1.DAT aside. SaveGameData and RestoreBackup write only ZAR1.DAT.
 */
#include "core/data_files.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <memory>
#include <system_error>

#include "core/cp932.h"
#include "core/file_io.h"

namespace zar {

namespace fs = std::filesystem;

namespace {

// Reads fields from the bytes of one file, sequentially. Once the data runs
// out (a field, or a String's bytes, would reach past the end) it stops for
// good: that field and every later one keep the value they had (empty).
class BinaryReader {
public:
    explicit BinaryReader(std::string_view bytes) : bytes_(bytes) {}

    bool ok() const { return ok_; }
    size_t position() const { return pos_; }
    const char* failedField() const { return failedField_; }

    void Int(const char* name, int16_t& x) {
        uint8_t b[2];
        // Little-endian: the bytes FE FF give 0xFFFE, stored as -2.
        if (Take(name, b, 2)) x = static_cast<int16_t>(b[0] | b[1] << 8);
    }
    void Long(const char* name, int32_t& x) {
        uint8_t b[4];
        if (Take(name, b, 4)) {
            // Each byte is widened to uint32_t before shifting, so b[3] << 24 cannot overflow an
            // int.
            x = static_cast<int32_t>(static_cast<uint32_t>(b[0]) | static_cast<uint32_t>(b[1]) << 8 |
                                     static_cast<uint32_t>(b[2]) << 16 |
                                     static_cast<uint32_t>(b[3]) << 24);
        }
    }
    void Str(const char* name, std::string& s) {
        uint8_t b[2];
        if (!Take(name, b, 2)) return;
        // The stored length is unsigned, 0..65535; the bytes 10 00 announce 16 bytes of text.
        size_t n = static_cast<size_t>(b[0] | b[1] << 8);
        // The length is compared with the bytes left rather than pos_ + n with the size, so it
        // cannot overflow; pos_ never passes the size.
        if (n > bytes_.size() - pos_) {
            // Rewinding makes position(), and so bytesUsed, stop before the length of the String
            // that was cut. The string keeps its earlier value.
            pos_ -= 2;  // the field ends where its length began
            Fail(name);
            return;
        }
        // Decoding cannot fail: bytes that are no CP932 character become raw-byte code points,
        // which are written back as the same bytes.
        s = Cp932ToUtf8(bytes_.substr(pos_, n));
        pos_ += n;
    }
    void Ints(const char* name, int16_t* data, ArrayShape shape) {
        // The loop stops at the first Integer that does not fit, leaving the rest of `data` as it
        // was.
        for (int i = 0, n = shape.size(); i < n && ok_; ++i) Int(name, data[i]);
    }

private:
    bool Take(const char* name, uint8_t* out, size_t n) {
        // After a failure every later Take returns false without touching its output, so those
        // fields keep their cleared values.
        if (!ok_) return false;
        if (n > bytes_.size() - pos_) {
            Fail(name);
            return false;
        }
        std::memcpy(out, bytes_.data() + pos_, n);
        pos_ += n;
        return true;
    }
    void Fail(const char* name) {
        ok_ = false;
        failedField_ = name;
    }

    std::string_view bytes_;
    size_t pos_ = 0;
    bool ok_ = true;
    // Empty rather than null, so it can always be appended to stoppedIn.
    const char* failedField_ = "";
};

// Appends fields in their stored form. The output grows in large steps and
// is cut to its length by Finish().
class BinaryWriter {
public:
    explicit BinaryWriter(std::string& out) : out_(out) {
        // Writes go straight into the string, sized to its reserved capacity (at least 4096). cur_
        // and end_ point into it and must be reset after any resize.
        out_.resize(std::max<size_t>(out_.capacity(), 4096));
        cur_ = out_.data();
        end_ = cur_ + out_.size();
    }

    // Until this runs, the string also holds the unused zero bytes after the last field.
    void Finish() { out_.resize(static_cast<size_t>(cur_ - out_.data())); }

    void Int(const char*, int16_t x) {
        auto u = static_cast<uint16_t>(x);
        char* p = Room(2);
        p[0] = static_cast<char>(u & 0xFF);
        p[1] = static_cast<char>(u >> 8);
    }
    void Long(const char*, int32_t x) {
        auto u = static_cast<uint32_t>(x);
        char* p = Room(4);
        p[0] = static_cast<char>(u & 0xFF);
        p[1] = static_cast<char>(u >> 8 & 0xFF);
        p[2] = static_cast<char>(u >> 16 & 0xFF);
        p[3] = static_cast<char>(u >> 24);
    }
    void Str(const char* name, const std::string& s) {
        bool ascii = true;
        // ASCII text has the same bytes in CP932, so its conversion is skipped.
        for (char c : s) ascii = ascii && static_cast<unsigned char>(c) < 0x80;
        const std::string* bytes = &s;
        if (!ascii) {
            // The result is ignored: characters CP932 cannot write come out as "?". scratch_ is
            // reused between Strings.
            Utf8ToCp932(s, scratch_);
            bytes = &scratch_;
        }
        // A text longer than a field is cut without splitting a pair. With 65536 bytes of two-byte
        // characters, Cp932Prefix stops at 65534, because the next pair would end at 65536, past
        // 65535.
        size_t n = bytes->size() > kLongestSavedText ? Cp932Prefix(*bytes, kLongestSavedText) : bytes->size();
        // n is at most 65535 and keeps its 16 bits through both casts, so it reads back unsigned.
        Int(name, static_cast<int16_t>(static_cast<uint16_t>(n)));
        // Room is called after Int, so the length comes before the text; an empty String reserves
        // nothing.
        std::memcpy(Room(n), bytes->data(), n);
    }
    void Ints(const char* name, const int16_t* data, ArrayShape shape) {
        const size_t n = static_cast<size_t>(shape.size());
        // On a little-endian machine, the int16_t array in memory already has the stored byte
        // order, so one copy writes it all.
        if constexpr (std::endian::native == std::endian::little) {
            std::memcpy(Room(2 * n), data, 2 * n);
        } else {
            for (size_t i = 0; i < n; ++i) Int(name, data[i]);
        }
    }

private:
    // Space for n more bytes at the end of the output.
    [[gnu::always_inline]] char* Room(size_t n) {
        // Grow takes double the size or just what is needed, whichever is more. For example, with
        // 4096 bytes, 4095 used and n = 4, the buffer becomes 8192.
        if (static_cast<size_t>(end_ - cur_) < n) Grow(n);
        char* p = cur_;
        cur_ += n;
        return p;
    }
    void Grow(size_t n) {
        size_t used = static_cast<size_t>(cur_ - out_.data());
        out_.resize(std::max(2 * out_.size(), used + n));
        cur_ = out_.data() + used;
        end_ = out_.data() + out_.size();
    }

    std::string& out_;
    char* cur_ = nullptr;
    char* end_ = nullptr;
    std::string scratch_;
};

// Reads a table of records; on running out, notes where in `result`.
template <class Table>
void ReadRecords(BinaryReader& in, Table& table, const char* tableName, DecodeResult& result) {
    // Only the first record cut short is named, e.g. "MonsterCatalogue(7)." followed by the field.
    // Later tables skip the loop because in.ok() is false, so stoppedIn keeps that name.
    for (size_t i = 0; i < table.size() && in.ok(); ++i) {
        Fields(table[i], in);
        if (!in.ok()) {
            result.complete = false;
            result.stoppedIn = std::string(tableName) + "(" + std::to_string(i) + ")." +
                               in.failedField();
        }
    }
}

template <class Array>
void ReadIntegers(BinaryReader& in, Array& cells, const char* tableName, DecodeResult& result) {
    // A table that an earlier shortfall left unread is not reported: stoppedIn keeps the table
    // where the data ended.
    if (!in.ok()) return;
    // The whole array is read as one flat run of cells.size() Integers, in memory order.
    ArrayShape shape{1, {static_cast<int>(cells.size()), 1, 1}};
    in.Ints(tableName, cells.data(), shape);
    if (!in.ok()) {
        result.complete = false;
        result.stoppedIn = tableName;
    }
}

template <class Table>
void WriteRecords(BinaryWriter& out, const Table& table) {
    for (const auto& record : table) Fields(record, out);
}

template <class Array>
void WriteIntegers(BinaryWriter& out, const Array& cells) {
    out.Ints("", cells.data(), ArrayShape{1, {static_cast<int>(cells.size()), 1, 1}});
}

void Finish(const BinaryReader& in, std::string_view bytes, DecodeResult& result) {
    result.bytesUsed = in.position();
    // Trailing bytes are counted only after a whole read. A cut file has none.
    result.trailingBytes = in.ok() ? bytes.size() - in.position() : 0;
}

}  // namespace

DecodeResult DecodeZar1(std::string_view bytes, GameState& state) {
    // Clearing first is what leaves every field after the end of a short file empty.
    state.Roster.fill({});
    state.MonsterCatalogue.fill({});
    state.ItemCatalogue.fill({});
    DecodeResult result;
    BinaryReader in(bytes);
    ReadRecords(in, state.Roster, "Roster", result);
    ReadRecords(in, state.MonsterCatalogue, "MonsterCatalogue", result);
    ReadRecords(in, state.ItemCatalogue, "ItemCatalogue", result);
    Finish(in, bytes, result);
    return result;
}

DecodeResult DecodeZar2(std::string_view bytes, GameState& state) {
    state.SpellTable.fill({});
    state.ChestTrapTable.fill({});
    state.EncounterTable = {};
    state.MazeWalls = {};
    state.MazeCells = {};
    DecodeResult result;
    BinaryReader in(bytes);
    ReadRecords(in, state.SpellTable, "SpellTable", result);
    ReadRecords(in, state.ChestTrapTable, "ChestTrapTable", result);
    ReadIntegers(in, state.EncounterTable.cells, "EncounterTable", result);
    ReadIntegers(in, state.MazeWalls.cells, "MazeWalls", result);
    ReadIntegers(in, state.MazeCells.cells, "MazeCells", result);
    Finish(in, bytes, result);
    return result;
}

std::string EncodeZar1(const GameState& state) {
    std::string bytes;
    // Only a capacity hint; the writer grows past it if the records need more.
    bytes.reserve(51 * 360 + 501 * 170 + 501 * 110);
    BinaryWriter out(bytes);
    WriteRecords(out, state.Roster);
    WriteRecords(out, state.MonsterCatalogue);
    WriteRecords(out, state.ItemCatalogue);
    out.Finish();
    return bytes;
}

std::string EncodeZar2(const GameState& state) {
    std::string bytes;
    bytes.reserve(61 * 40 + 16 * 40 + 4914 + 2 * 9600);
    BinaryWriter out(bytes);
    WriteRecords(out, state.SpellTable);
    WriteRecords(out, state.ChestTrapTable);
    WriteIntegers(out, state.EncounterTable.cells);
    WriteIntegers(out, state.MazeWalls.cells);
    WriteIntegers(out, state.MazeCells.cells);
    out.Finish();
    return bytes;
}

namespace {

// Reads one data file: Missing (absent or empty), Whole, Damaged or Unreadable.
// The tables are decoded from whatever could be read.
template <class Decode>
LoadReport::File ReadDataFile(const fs::path& path, GameState& state, Decode decode,
                              std::string& why) {
    std::string error;
    std::optional<std::string> bytes = ReadWholeFile(path, kDataFileLimit, &error);
    if (!bytes) {
        // Decoding no data still clears this file's tables. An empty error is taken as Missing,
        // any other as Unreadable.
        decode(std::string_view(), state);
        if (error.empty()) return LoadReport::File::Missing;
        why = error;
        return LoadReport::File::Unreadable;
    }
    DecodeResult result = decode(*bytes, state);
    // This test must come before the completeness one: empty data fails at Roster(0) and would
    // otherwise count as Damaged.
    if (bytes->empty()) return LoadReport::File::Missing;
    if (!result.complete) {
        why = "the data ends in " + result.stoppedIn;
        return LoadReport::File::Damaged;
    }
    return LoadReport::File::Whole;
}

}  // namespace

LoadReport LoadGameData(GameState& state, const fs::path& gameDir) {
    LoadReport report;
    std::string why;

    // Decoding clears Roster(0) too, so the template is kept here and put back whatever the file
    // held.
    CharacterRecord blank = state.Roster[0];
    const fs::path playerPath = gameDir / kPlayerFileName;
    report.player = ReadDataFile(playerPath, state, DecodeZar1, why);
    state.Roster[0] = blank;

    std::string& notice = report.notice;
    if (report.player == LoadReport::File::Damaged ||
        report.player == LoadReport::File::Unreadable) {
        notice += report.player == LoadReport::File::Damaged
                      ? "ZAR1.DAT が途中で切れていました。読めたところまでで続けます。"
                      : "ZAR1.DAT を読めませんでした。";
        // A refused file is neither read nor copied; playerRefused tells the caller not to save
        // over it.
        std::string copyError;
        // A pipe, a device or a giant is not copied: it is left as it stands,
        // and nothing is saved over it (see playerRefused).
        report.playerRefused = !RefusalToRead(playerPath, kDataFileLimit).empty();
        if (report.playerRefused) {
            notice += "\n元のファイルは普通のファイルでないか大きすぎるので、"
                      "写さずにそのまま置いてあります。";
        } else if (auto copy = CopyAside(playerPath, "damaged", &copyError)) {
            report.playerCopy = *copy;
            notice += "\n元のファイルは " + copy->filename().string() + " として残してあります。";
        } else {
            notice += "\n元のファイルを残せませんでした（" + copyError + "）。";
        }
        notice += "\n（" + why + "）";
    }

    // Cleared so the world's message does not repeat the player file's reason.
    why.clear();
    report.world = ReadDataFile(gameDir / kWorldFileName, state, DecodeZar2, why);
    if (report.world == LoadReport::File::Damaged ||
        report.world == LoadReport::File::Unreadable) {
        if (!notice.empty()) notice += "\n\n";
        notice += report.world == LoadReport::File::Damaged
                      ? "ZAR2.DAT が途中で切れていました。読めなかった部分の世界は空のままです。"
                      : "ZAR2.DAT を読めませんでした。世界は空のままです。";
        notice += "\n（" + why + "）";
    }
    return report;
}

bool SaveGameData(const GameState& state, const fs::path& gameDir, std::string* error,
                  KeepBackup backup) {
    // ZAR2.DAT is never written here: only the player tables are saved.
    return WriteFileAtomically(gameDir / kPlayerFileName, EncodeZar1(state), backup, error);
}

bool HoldsNothing(const GameState& state) {
    // Element 0 is skipped, since it holds the template rather than a character.
    for (int i = 1; i <= kRosterSize; ++i) {
        if (state.Roster[i].Id != 0) return false;
    }
    for (const ItemRecord& item : state.ItemCatalogue) {
        if (item.Id != 0) return false;
    }
    for (const MonsterRecord& monster : state.MonsterCatalogue) {
        if (monster.Id != 0) return false;
    }
    return true;
}

std::optional<int> NewestWholeBackup(const fs::path& gameDir) {
    // A separate state, so checking backups leaves the caller's tables untouched. One is reused
    // because each decode clears its tables first.
    auto scratch = std::make_unique<GameState>();
    for (int generation = 1; generation <= kBackupGenerations; ++generation) {
        std::optional<std::string> bytes =
            ReadWholeFile(BackupPath(gameDir / kPlayerFileName, generation));
        if (!bytes || bytes->empty()) continue;
        // A backup that reads whole but holds nothing is passed over, e.g. one saved from a
        // missing ZAR1.DAT, and an older one is tried.
        if (DecodeZar1(*bytes, *scratch).complete && !HoldsNothing(*scratch)) return generation;
    }
    return std::nullopt;
}

bool RestoreBackup(const fs::path& gameDir, int generation, bool keptAside, fs::path* movedTo,
                   std::string* error) {
    const fs::path player = gameDir / kPlayerFileName;
    // The backup is read before anything is moved, so a failure here leaves ZAR1.DAT where it is.
    std::optional<std::string> bytes = ReadWholeFile(BackupPath(player, generation), error);
    if (!bytes) return false;
    std::error_code ec;
    if (!keptAside && fs::symlink_status(player, ec).type() != fs::file_type::not_found) {
        std::optional<fs::path> aside = MoveAside(player, "damaged", error);
        if (!aside) return false;
        if (movedTo) *movedTo = *aside;
    }
    // KeepBackup::No keeps this write from turning the damaged-file state into a new backup and
    // shifting the older generations.
    return WriteFileAtomically(player, *bytes, KeepBackup::No, error);
}

}  // namespace zar

// Decodes arbitrary bytes as one data file in memory, encodes the tables and
// decodes the result again. Built twice: player_file_fuzzer reads the input as
// ZAR1.DAT, world_file_fuzzer (ZAR_FUZZ_WORLD_FILE) as ZAR2.DAT.
//
// Besides the sanitizers' checks: the encoded file has the length its tables
// take, decodes whole (every table read, no byte after them) and to the
// tables it was made from, so that it also encodes to itself; and a file that
// was whole keeps its length, since every character and raw byte of a String
// is written back in as many bytes as it was read from.
//
// Every field of an empty record is 0 or an empty String, all zero bytes, so
// the encoded file of a short input is mostly zeros. When the decoder, given
// only the bytes before those zeros (and up to three more, to finish a field
// they cut), stops exactly at their end, what it read is what the whole file
// gives: every later field would read as zero or empty, as it already is.
// Short inputs are thus checked without decoding the whole encoded file;
// longer ones are decoded whole.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>

#include "core/cp932.h"
#include "core/data_files.h"
#include "core/game_state.h"
#include "core/records.h"

namespace {

using zar::DecodeResult;
using zar::GameState;

#ifdef ZAR_FUZZ_WORLD_FILE
constexpr const char* kFile = "ZAR2.DAT";
DecodeResult Decode(std::string_view bytes, GameState& s) { return zar::DecodeZar2(bytes, s); }
std::string Encode(const GameState& s) { return zar::EncodeZar2(s); }
bool SameTables(const GameState& a, const GameState& b) {
    return a.SpellTable == b.SpellTable && a.ChestTrapTable == b.ChestTrapTable &&
           a.EncounterTable == b.EncounterTable && a.MazeWalls == b.MazeWalls &&
           a.MazeCells == b.MazeCells;
}
template <class Visitor>
void VisitRecords(const GameState& s, Visitor& v) {
    for (const auto& r : s.SpellTable) zar::Fields(r, v);
    for (const auto& r : s.ChestTrapTable) zar::Fields(r, v);
}
#else
constexpr const char* kFile = "ZAR1.DAT";
DecodeResult Decode(std::string_view bytes, GameState& s) { return zar::DecodeZar1(bytes, s); }
std::string Encode(const GameState& s) { return zar::EncodeZar1(s); }
bool SameTables(const GameState& a, const GameState& b) {
    return a.Roster == b.Roster && a.MonsterCatalogue == b.MonsterCatalogue &&
           a.ItemCatalogue == b.ItemCatalogue;
}
template <class Visitor>
void VisitRecords(const GameState& s, Visitor& v) {
    for (const auto& r : s.Roster) zar::Fields(r, v);
    for (const auto& r : s.MonsterCatalogue) zar::Fields(r, v);
    for (const auto& r : s.ItemCatalogue) zar::Fields(r, v);
}
#endif

[[noreturn]] void Fail(const char* what) {
    std::fprintf(stderr, "%s: %s\n", kFile, what);
    std::abort();
}

// The bytes the tables' Strings take beyond their lengths.
struct StringBytes {
    size_t n = 0;
    void Int(const char*, const int16_t&) {}
    void Long(const char*, const int32_t&) {}
    void Ints(const char*, const int16_t*, zar::ArrayShape) {}
    void Str(const char*, const std::string& s) {
        if (!s.empty()) n += zar::Cp932Length(s);
    }
};

// The length of the file of empty tables, made once; it must be all zeros and
// decode to empty tables.
size_t EmptyFileLength() {
    static const size_t length = [] {
        auto empty = std::make_unique<GameState>();
        const std::string bytes = Encode(*empty);
        if (bytes.find_first_not_of('\0') != std::string::npos) {
            Fail("the file of empty tables holds other bytes than zeros");
        }
        auto back = std::make_unique<GameState>();
        if (!Decode(bytes, *back).complete || !SameTables(*back, *empty)) {
            Fail("the file of empty tables does not decode to empty tables");
        }
        return bytes.size();
    }();
    return length;
}

// The length of `bytes` without its trailing zeros (compared a block at a time
// with memcmp, which the sanitizers do not slow down byte by byte).
size_t WithoutTrailingZeros(std::string_view bytes) {
    static const char zeros[4096] = {};
    size_t end = bytes.size();
    while (end >= sizeof zeros && std::memcmp(bytes.data() + end - sizeof zeros, zeros, sizeof zeros) == 0) {
        end -= sizeof zeros;
    }
    while (end > 0 && bytes[end - 1] == '\0') --end;
    return end;
}

// Two work copies of the tables, made once: what the input gave and what its
// encoded form gave.
GameState& Scratch(int n) {
    static GameState* states[2] = {new GameState, new GameState};
    return *states[n];
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    GameState& read = Scratch(0);
    GameState& back = Scratch(1);

    const DecodeResult first = Decode(bytes, read);
    if (first.bytesUsed + first.trailingBytes > bytes.size()) {
        Fail("the decoder counts more bytes than the file holds");
    }
    if (first.complete != first.stoppedIn.empty()) {
        Fail("the decoder's report of where it stopped disagrees with its result");
    }

    const std::string encoded = Encode(read);
    StringBytes strings;
    VisitRecords(read, strings);
    if (encoded.size() != EmptyFileLength() + strings.n) {
        Fail("the encoded file is not as long as its tables");
    }
    if (first.complete && encoded.size() != first.bytesUsed) {
        Fail("a whole file encodes to another length");
    }

    bool decoded = false;
    const size_t filled = WithoutTrailingZeros(encoded);
    if (filled < encoded.size() / 4) {
        for (size_t extra = 0; extra <= 3 && !decoded; ++extra) {
            std::string_view part(encoded.data(), filled + extra);
            decoded = Decode(part, back).bytesUsed == part.size();
        }
    }
    if (!decoded) {
        const DecodeResult second = Decode(encoded, back);
        if (!second.complete || second.trailingBytes != 0 || second.bytesUsed != encoded.size()) {
            Fail("the encoded file does not decode whole");
        }
    }
    if (!SameTables(read, back)) Fail("the encoded file decodes to other tables");
    return 0;
}

// The data files: exact layout, round trips, CP932 as Windows reads and writes
// it, damaged files, and saves that survive a crash.
#include "core/data_files.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>

#include "core/cp932.h"
#include "core/file_io.h"
#include "support/sample_world.h"
#include "support/temp_folder.h"

namespace zar {
namespace {

namespace fs = std::filesystem;

std::unique_ptr<GameState> SampleState(uint32_t seed = 1) {
    auto s = std::make_unique<GameState>();
    testing::FillSampleWorld(*s, seed);
    return s;
}

using testing::ReadBytes;
using testing::TempFolder;
using testing::WriteBytes;

TEST(DataFiles, RecordSizesMatchTheFileLayout) {
    GameState s;
    std::string empty1 = EncodeZar1(s);
    EXPECT_EQ(empty1.size(), 51u * 334 + 501u * 124 + 501u * 70);
    std::string empty2 = EncodeZar2(s);
    EXPECT_EQ(empty2.size(), 61u * 24 + 16u * 12 + 4914 + 9600 + 9600);
}

TEST(DataFiles, FieldsAreLittleEndianInStoredOrder) {
    auto s = std::make_unique<GameState>();
    CharacterRecord& c = s->Roster[0];
    c.Id = 0x01020304;
    c.Level = -2;
    c.Name = "アルフ";  // 3 full-width characters: 6 bytes
    c.MaxLevel = 7;
    c.KnownSpells[CharacterRecord::KnownSpellIndex(1, 0, 0)] = -1;  // second element
    std::string bytes = EncodeZar1(*s);
    EXPECT_EQ(bytes.substr(0, 8), std::string("\x04\x03\x02\x01\xFE\xFF\xFF\xFF", 8));
    EXPECT_EQ(bytes.substr(8, 8), std::string("\x06\x00\x83\x41\x83\x8B\x83\x74", 8));
    EXPECT_EQ(bytes.substr(16, 4), std::string("\x07\x00\x00\x00", 4));
    // KnownSpells starts after 4+4+8+4 + 12*2 + 8*4 + 6*2 + 2*2 + 20*2 bytes.
    size_t known = 4 + 4 + 8 + 4 + 24 + 32 + 12 + 4 + 40;
    EXPECT_EQ(bytes.substr(known, 4), std::string("\x00\x00\xFF\xFF", 4));
}

TEST(DataFiles, FourFullWidthCharactersAreStoredAsEightBytes) {
    auto s = std::make_unique<GameState>();
    s->Roster[1].Name = "ＡＢＣＤ";
    std::string bytes = EncodeZar1(*s);
    size_t at = 334 + 8;  // Roster(0) is empty; Name follows Id and Level
    EXPECT_EQ(bytes.substr(at, 10), std::string("\x08\x00\x82\x60\x82\x61\x82\x62\x82\x63", 10));
}

TEST(DataFiles, EncodeDecodeRoundTripsEveryTable) {
    auto s = SampleState();
    std::string b1 = EncodeZar1(*s), b2 = EncodeZar2(*s);
    auto t = std::make_unique<GameState>();
    DecodeResult r1 = DecodeZar1(b1, *t), r2 = DecodeZar2(b2, *t);
    EXPECT_TRUE(r1.complete);
    EXPECT_TRUE(r2.complete);
    EXPECT_EQ(r1.trailingBytes, 0u);
    EXPECT_EQ(t->Roster, s->Roster);
    EXPECT_EQ(t->MonsterCatalogue, s->MonsterCatalogue);
    EXPECT_EQ(t->ItemCatalogue, s->ItemCatalogue);
    EXPECT_EQ(t->SpellTable, s->SpellTable);
    EXPECT_EQ(t->ChestTrapTable, s->ChestTrapTable);
    EXPECT_EQ(t->EncounterTable, s->EncounterTable);
    EXPECT_EQ(t->MazeWalls, s->MazeWalls);
    EXPECT_EQ(t->MazeCells, s->MazeCells);
    EXPECT_EQ(EncodeZar1(*t), b1);
    EXPECT_EQ(EncodeZar2(*t), b2);
}

std::string Hex(std::string_view bytes) {
    std::string out;
    char buf[4];
    for (char c : bytes) {
        std::snprintf(buf, sizeof buf, "%02X ", static_cast<unsigned char>(c));
        out += buf;
    }
    return out;
}

TEST(DataFiles, BytesThatAreNoCharacterSurviveExactly) {
    struct Case {
        std::string bytes;
        std::string text;
    };
    const Case cases[] = {
        {std::string("\x80\xA0\xFD\xFE\xFF", 5), "\uF780\uF7A0\uF7FD\uF7FE\uF7FF"},
        {std::string("\x82", 1), "\uF782"},  // a lead byte cut off by the end
        {std::string("a\0b", 3), std::string("a\0b", 3)},
        {std::string("\x81\x7F"), "\uF781\x7F"},  // DEL is no second byte
        {std::string("\x85\x40"), "\uF785@"},     // a pair no row holds, ASCII second byte
        // A pair that is no character keeps its second byte: EE F9 after it is
        // not read as ￢ (saved as 81 CA, which would pair with the 81).
        {std::string("\x81\xEE\xF9"), "\uF781\uF7EE\uF7F9"},
        {std::string("\x84\xFA\x54"), "\uF784\uF7FAT"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(Hex(c.bytes));
        std::string text = Cp932ToUtf8(c.bytes);
        EXPECT_EQ(text, c.text);
        std::string back;
        EXPECT_TRUE(Utf8ToCp932(text, back));
        EXPECT_EQ(back, c.bytes);
    }
}

// The rows that hold a character twice are read as that character and saved
// in the form Windows writes: a JIS X 0208 code, else NEC row 13, else the IBM
// rows FA..FC, never the NEC-selected IBM rows ED..EE.
TEST(DataFiles, TextIsReadAndSavedAsWindowsDoes) {
    struct Case {
        std::string bytes;
        std::string text;
        std::string saved;
    };
    const Case cases[] = {
        {"\xEE\xE0", "髙", "\xFB\xFC"},
        {"\xFB\xFC", "髙", "\xFB\xFC"},
        {"\xED\x40", "纊", "\xFA\x5C"},
        {"\x87\x9A", "∵", "\x81\xE6"},
        {"\xFA\x5B", "∵", "\x81\xE6"},
        {"\x87\x90", "≒", "\x81\xE0"},
        {"\x87\x9C", "∪", "\x81\xBE"},
        {"\x87\x98", "∟", "\x87\x98"},  // only in NEC row 13
        {"\xEE\xEF", "ⅰ", "\xFA\x40"},
        {"\xFA\x4A", "Ⅰ", "\x87\x54"},
        {"\xFA\x58", "㈱", "\x87\x8A"},
        {"\xEE\xF9", "￢", "\x81\xCA"},
        {"\xFA\x54", "￢", "\x81\xCA"},
        {"\xEE\xFA", "￤", "\xFA\x55"},
        {"\xF0\x40", "\uE000", "\xF0\x40"},  // the user-defined rows
        // The character after a pair is read from its own first byte.
        {"\xEE\xE0\x83\x69", "髙ナ", "\xFB\xFC\x83\x69"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(Hex(c.bytes));
        EXPECT_EQ(Cp932ToUtf8(c.bytes), c.text);
        std::string saved;
        EXPECT_TRUE(Utf8ToCp932(c.text, saved));
        EXPECT_EQ(Hex(saved), Hex(c.saved));
    }

    // Through the game folder: a name stored as EE E0 loads as 髙 and is saved
    // as FB FC.
    TempFolder dir;
    auto s = SampleState();
    s->Roster[1].Name = "髙";
    std::string windows = EncodeZar1(*s);
    std::string nec = windows;
    const size_t at = 334 + 8 + 2;  // Roster(1)'s Name, after its length
    ASSERT_EQ(nec.substr(at, 2), "\xFB\xFC");
    nec.replace(at, 2, "\xEE\xE0");
    WriteBytes(dir.path() / "ZAR1.DAT", nec);
    WriteBytes(dir.path() / "ZAR2.DAT", EncodeZar2(*s));
    auto t = std::make_unique<GameState>();
    LoadGameData(*t, dir.path());
    EXPECT_EQ(t->Roster[1].Name, "髙");
    ASSERT_TRUE(SaveGameData(*t, dir.path()));
    EXPECT_EQ(ReadBytes(dir.path() / "ZAR1.DAT").substr(at, 2), "\xFB\xFC");
}

// Whatever the bytes, the text they load to is saved without a "?" and loads
// back the same, even where the saved bytes differ.
TEST(DataFiles, SavedTextLoadsBackTheSame) {
    const unsigned char thirds[] = {0x00, 0x40, 0x54, 0x7E, 0x80, 0x9F,
                                    0xCA, 0xE0, 0xF9, 0xFC, 0xFF};
    std::string bytes(3, '\0'), saved;
    for (int a = 0x80; a <= 0xFF; ++a) {
        for (int b = 0x40; b <= 0xFF; ++b) {
            for (unsigned char c : thirds) {
                bytes[0] = static_cast<char>(a), bytes[1] = static_cast<char>(b);
                bytes[2] = static_cast<char>(c);
                std::string text = Cp932ToUtf8(bytes);
                ASSERT_TRUE(Utf8ToCp932(text, saved)) << Hex(bytes);
                ASSERT_EQ(Cp932ToUtf8(saved), text) << Hex(bytes) << "saved as " << Hex(saved);
            }
        }
    }
}

TEST(DataFiles, WindowsCharactersAndInputMethodVariants) {
    std::string out;
    ASSERT_TRUE(Utf8ToCp932("～－①髙", out));
    EXPECT_EQ(out, "\x81\x60\x81\x7C\x87\x40\xFB\xFC");
    ASSERT_TRUE(Utf8ToCp932("〜−", out));  // U+301C, U+2212 as typed on Linux
    EXPECT_EQ(out, "\x81\x60\x81\x7C");
    ASSERT_TRUE(Utf8ToCp932("∵ⅰⅠ￢¬", out));  // typed characters CP932 holds twice
    EXPECT_EQ(out, "\x81\xE6\xFA\x40\x87\x54\x81\xCA\x81\xCA");
    std::string bad;
    EXPECT_FALSE(Utf8ToCp932("a😀b", out, &bad));
    EXPECT_EQ(out, "a?b");
    EXPECT_EQ(bad, "😀");
    EXPECT_EQ(Cp932Length("ＡＢＣＤ"), 8u);
}

// Every cut of a file decodes without reading outside it, keeps what came
// before the cut, and never fills anything after it.
TEST(DataFiles, TruncatedFilesLoadWhatTheyHold) {
    auto s = SampleState(3);
    const std::string b1 = EncodeZar1(*s), b2 = EncodeZar2(*s);
    auto t = std::make_unique<GameState>();
    auto cuts = [](size_t size) {
        std::vector<size_t> v;
        for (size_t n = 0; n < size; n += (n < 1500 ? 1 : 97)) v.push_back(n);
        return v;
    };
    for (size_t n : cuts(b1.size())) {
        DecodeResult r = DecodeZar1(std::string_view(b1).substr(0, n), *t);
        ASSERT_FALSE(r.complete) << n;
        EXPECT_LE(r.bytesUsed, n);
        // Re-encoding gives the same bytes up to the last whole field.
        std::string again = EncodeZar1(*t);
        ASSERT_EQ(again.substr(0, r.bytesUsed), b1.substr(0, r.bytesUsed)) << n;
    }
    for (size_t n : cuts(b2.size())) {
        DecodeResult r = DecodeZar2(std::string_view(b2).substr(0, n), *t);
        ASSERT_FALSE(r.complete) << n;
        ASSERT_EQ(EncodeZar2(*t).substr(0, r.bytesUsed), b2.substr(0, r.bytesUsed)) << n;
    }
    // A cut inside the first name leaves the first record with only Id and Level.
    DecodeResult r = DecodeZar1(std::string_view(b1).substr(0, 334 + 10), *t);
    EXPECT_EQ(r.stoppedIn, "Roster(1).Name");
    EXPECT_EQ(t->Roster[1].Id, 1);
    EXPECT_EQ(t->Roster[1].Level, s->Roster[1].Level);
    EXPECT_EQ(t->Roster[1].Name, "");
    EXPECT_EQ(t->Roster[2], CharacterRecord{});
}

TEST(DataFiles, StringLengthPastTheEndStops) {
    std::string bytes(8, '\0');
    bytes += "\xFF\xFF";  // Name length 65535, with 3 bytes left
    bytes += "abc";
    auto t = std::make_unique<GameState>();
    t->Roster[5].Name = "stale";
    DecodeResult r = DecodeZar1(bytes, *t);
    EXPECT_FALSE(r.complete);
    EXPECT_EQ(r.stoppedIn, "Roster(0).Name");
    EXPECT_EQ(t->Roster[0].Name, "");
    EXPECT_EQ(t->Roster[5], CharacterRecord{});  // cleared, as for a missing file
}

TEST(DataFiles, RandomBytesNeverBreakTheLoader) {
    std::mt19937 gen(7);
    auto t = std::make_unique<GameState>();
    for (int round = 0; round < 200; ++round) {
        std::string bytes(gen() % 40000, '\0');
        for (char& c : bytes) c = static_cast<char>(gen() % (round % 2 ? 256 : 8));
        DecodeResult r1 = DecodeZar1(bytes, *t);
        std::string again = EncodeZar1(*t);
        if (r1.complete) {
            EXPECT_EQ(again, bytes.substr(0, r1.bytesUsed));
        }
        DecodeZar2(bytes, *t);
        EncodeZar2(*t);
    }
}

TEST(LoadGameData, KeepsTheBlankTemplateWhateverTheFileHolds) {
    TempFolder dir;
    auto s = SampleState();
    s->Roster[0].Name = "テンプレ";
    s->Roster[0].Gold = 999;
    WriteBytes(dir.path() / "ZAR1.DAT", EncodeZar1(*s));
    WriteBytes(dir.path() / "ZAR2.DAT", EncodeZar2(*s));

    auto t = std::make_unique<GameState>();
    t->Roster[0].Age = 17;  // whatever the template holds stays
    LoadReport report = LoadGameData(*t, dir.path());
    EXPECT_EQ(report.player, LoadReport::File::Whole);
    EXPECT_EQ(report.world, LoadReport::File::Whole);
    EXPECT_TRUE(report.notice.empty());
    CharacterRecord expected;
    expected.Age = 17;
    EXPECT_EQ(t->Roster[0], expected);
    EXPECT_EQ(t->Roster[50], s->Roster[50]);
    EXPECT_EQ(t->MazeCells, s->MazeCells);

    // Saving gives back the file, apart from the template in element 0.
    ASSERT_TRUE(SaveGameData(*t, dir.path()));
    s->Roster[0] = expected;
    EXPECT_EQ(ReadBytes(dir.path() / "ZAR1.DAT"), EncodeZar1(*s));
}

TEST(LoadGameData, MissingFilesGiveEmptyTablesQuietly) {
    TempFolder dir;
    auto t = SampleState();
    LoadReport report = LoadGameData(*t, dir.path());
    EXPECT_EQ(report.player, LoadReport::File::Missing);
    EXPECT_EQ(report.world, LoadReport::File::Missing);
    EXPECT_TRUE(report.notice.empty());
    EXPECT_EQ(t->Roster[1], CharacterRecord{});
    EXPECT_EQ(t->ItemCatalogue[500], ItemRecord{});
    EXPECT_EQ(t->MazeWalls, MazeLayer{});
    EXPECT_FALSE(fs::exists(dir.path() / "ZAR1.DAT"));
}

TEST(LoadGameData, AFolderInPlaceOfADataFileIsToldNotThrown) {
    TempFolder dir;
    std::filesystem::create_directory(dir.path() / "ZAR1.DAT");
    auto t = std::make_unique<GameState>();
    LoadReport report = LoadGameData(*t, dir.path());
    EXPECT_EQ(report.player, LoadReport::File::Unreadable);
    EXPECT_NE(report.notice.find("ZAR1.DAT"), std::string::npos);
}

TEST(LoadGameData, DamagedPlayerFileIsCopiedAsideBeforeAnySave) {
    TempFolder dir;
    auto s = SampleState();
    std::string whole = EncodeZar1(*s);
    std::string cut = whole.substr(0, whole.size() - 100);  // ends inside ItemCatalogue
    WriteBytes(dir.path() / "ZAR1.DAT", cut);
    WriteBytes(dir.path() / "ZAR2.DAT", EncodeZar2(*s).substr(0, 5000));

    auto t = std::make_unique<GameState>();
    LoadReport report = LoadGameData(*t, dir.path());
    EXPECT_EQ(report.player, LoadReport::File::Damaged);
    EXPECT_EQ(report.world, LoadReport::File::Damaged);
    EXPECT_NE(report.notice.find("ZAR1.DAT"), std::string::npos);
    EXPECT_NE(report.notice.find("ZAR2.DAT"), std::string::npos);
    ASSERT_FALSE(report.playerCopy.empty());
    EXPECT_EQ(ReadBytes(report.playerCopy), cut);
    EXPECT_EQ(t->Roster[50], s->Roster[50]);  // what could be read is there
    EXPECT_EQ(t->MonsterCatalogue[500], s->MonsterCatalogue[500]);

    // A second damaged load gets a copy of its own.
    LoadReport again = LoadGameData(*t, dir.path());
    EXPECT_NE(again.playerCopy, report.playerCopy);
    EXPECT_EQ(ReadBytes(again.playerCopy), cut);
}

TEST(SaveGameData, ReplacesTheFileWholeAndKeepsThePrevious) {
    TempFolder dir;
    auto s = SampleState();
    ASSERT_TRUE(SaveGameData(*s, dir.path()));
    std::string first = ReadBytes(dir.path() / "ZAR1.DAT");
    EXPECT_FALSE(fs::exists(dir.path() / "ZAR1.DAT.bak"));

    s->Roster[1].Name = "ア";  // shorter: the new file is shorter, no stale tail
    ASSERT_TRUE(SaveGameData(*s, dir.path()));
    std::string second = ReadBytes(dir.path() / "ZAR1.DAT");
    EXPECT_EQ(second, EncodeZar1(*s));
    EXPECT_LT(second.size(), first.size());
    EXPECT_EQ(ReadBytes(dir.path() / "ZAR1.DAT.bak"), first);
    for (const auto& entry : fs::directory_iterator(dir.path())) {
        EXPECT_EQ(entry.path().string().find(".tmp"), std::string::npos) << entry.path();
    }
}

TEST(SaveGameData, FailureIsReportedAndLeavesTheOldFile) {
    TempFolder dir;
    auto s = SampleState();
    ASSERT_TRUE(SaveGameData(*s, dir.path()));
    std::string before = ReadBytes(dir.path() / "ZAR1.DAT");
    s->Roster[1].Gold = 1;
    std::string error;
    {
        testing::FileSizeLimit full(100);  // the temporary file cannot be written
        EXPECT_FALSE(SaveGameData(*s, dir.path(), &error));
    }
    EXPECT_NE(error.find("ZAR1.DAT.tmp"), std::string::npos) << error;
    EXPECT_EQ(ReadBytes(dir.path() / "ZAR1.DAT"), before);
}

TEST(SaveGameData, FailureIntoAMissingFolderIsReported) {
    auto s = SampleState();
    std::string error;
    EXPECT_FALSE(SaveGameData(*s, "/nonexistent/zar/folder", &error));
    EXPECT_NE(error.find("/nonexistent/zar/folder"), std::string::npos);
}

// Kill a process that saves over and over at random moments: the file on disk
// is always one of the saved versions, whole.
TEST(SaveGameData, KillingTheProgramDuringASaveNeverDamagesTheFile) {
    TempFolder dir;
    auto a = SampleState(11);
    auto b = SampleState(12);
    const std::string bytesA = EncodeZar1(*a), bytesB = EncodeZar1(*b);
    ASSERT_TRUE(SaveGameData(*a, dir.path()));
    ASSERT_TRUE(SaveGameData(*a, dir.path()));  // the previous save is kept from now on
    std::mt19937 gen(5);
    for (int round = 0; round < 25; ++round) {
        pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            for (int i = 0;; ++i) SaveGameData(i % 2 ? *a : *b, dir.path());
        }
        ::usleep(1000 + gen() % 20000);
        ::kill(child, SIGKILL);
        ::waitpid(child, nullptr, 0);
        std::string now = ReadBytes(dir.path() / "ZAR1.DAT");
        ASSERT_TRUE(now == bytesA || now == bytesB) << "round " << round << ": " << now.size();
        std::string bak = ReadBytes(dir.path() / "ZAR1.DAT.bak");
        ASSERT_TRUE(bak == bytesA || bak == bytesB) << "round " << round;
        // The older generations, once there, are whole saves too.
        for (int generation = 2; generation <= kBackupGenerations; ++generation) {
            const std::string older = ReadBytes(BackupPath(dir.path() / "ZAR1.DAT", generation));
            ASSERT_TRUE(older == "<missing>" || older == bytesA || older == bytesB)
                << "round " << round << ", generation " << generation;
        }
    }
}

}  // namespace
}  // namespace zar

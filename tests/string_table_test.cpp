// The string table: the parser of its text form, and the table compiled into the game.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/string_table_text.h"
#include "core/strings.h"

namespace zar {
namespace {

TEST(StringTableText, ReadsTextsExactly) {
    const std::string file =
        "\xEF\xBB\xBF# a comment\r\n"
        "[1]\r\n"
        "  \"  two blanks, then \\\"quoted\\\"  \"  \r\n"
        "\n"
        "[20]\n"
        "\"first\\n\"\n"
        "   # a comment between the pieces\n"
        "\"\\n\"\n"
        "\"\\tthird\\\\ \\u{3042}\\x41\"\n"
        "[7]\n"
        "\"\"\n"
        "[8]\n"
        "\"\\n強制転移！！\"";  // no final line end
    StringTableParse parse = CheckStringTableText(file);
    ASSERT_TRUE(parse.problems.empty()) << parse.problems.front().message;
    ASSERT_EQ(parse.entries.size(), 4u);
    EXPECT_EQ(parse.entries[0].number, 1);
    EXPECT_EQ(parse.entries[0].text, "  two blanks, then \"quoted\"  ");
    EXPECT_EQ(parse.entries[0].line, 2);
    EXPECT_EQ(parse.entries[1].number, 20);
    EXPECT_EQ(parse.entries[1].text, "first\n\n\tthird\\ あA");
    EXPECT_EQ(parse.entries[2].number, 7);
    EXPECT_EQ(parse.entries[2].text, "");
    EXPECT_EQ(parse.entries[3].text, "\n強制転移！！");
}

TEST(StringTableText, ReportsEachFaultWithItsLine) {
    struct Case {
        const char* file;
        int line;
        const char* message;  // a part of the message
    };
    const Case cases[] = {
        {"\"text\"\n", 1, "before the first [N] header"},
        {"[1]\nText = \"x\"\n", 2, "expected [N]"},
        {"[1]\n\"x\"\n[x]\n\"y\"\n", 3, "a header is [N]"},
        {"[1\n\"x\"\n", 1, "a header is [N]"},
        {"[-1]\n\"x\"\n", 1, "a header is [N]"},
        {"[32768]\n\"x\"\n", 1, "out of range"},
        {"[999999999]\n\"x\"\n", 1, "entry 999999999 out of range"},
        {"[1234567890123456789012345]\n\"x\"\n", 1, "a header is [N]"},  // no overflow
        {"[5]\n\"x\"\n[5]\n\"y\"\n", 3, "entry 5 already given at line 1"},
        {"[1]\n# nothing\n[2]\n\"x\"\n", 1, "entry 1 has no text"},
        {"[1]\n\"x\" \"y\"\n", 2, "text after the closing quote"},
        {"[1]\n\"open\n", 2, "unterminated"},
        {"[1]\n\"bad \\q\"\n", 2, "bad escape"},
        {"[1]\n\"\\x8F\"\n", 2, "\\x80..\\xFF"},
        {"[1]\n\"\\u{D800}\"\n", 2, "not a character"},
        {"[1]\n\"\\u{}\"\n", 2, "1 to 6 hex digits"},
        {"[1]\n\"\xE3\x81\"\n", 2, "not valid UTF-8"},
        {"[1]\n\"\xC0\xAF\"\n", 2, "not valid UTF-8"},  // overlong '/'
        {"[1]\n\"\\u{1F600}\"\n", 1, "CP932"},
    };
    for (const Case& c : cases) {
        std::vector<std::string> errors = StringTableTextErrors(c.file);
        ASSERT_EQ(errors.size(), 1u) << c.file;
        std::string expected = std::to_string(c.line) + ": ";
        EXPECT_EQ(errors[0].rfind(expected, 0), 0u) << c.file << " -> " << errors[0];
        EXPECT_NE(errors[0].find(c.message), std::string::npos) << c.file << " -> " << errors[0];
        // The quick check the build runs finds the same first line (the character set aside).
        if (std::string(c.message) != "CP932") {
            EXPECT_EQ(StringTableTextFirstErrorLine(c.file), c.line) << c.file;
        }
    }
}

#if defined(__GNUC__) && !defined(__clang__)
// The check the build runs on content/strings.txt names the faulty line of a header too long
// for any number instead of failing as no constant expression.
static_assert(StringTableTextFirstErrorLine("[1]\n\"x\"\n[1234567890123456789012345]\n") == 3);
#endif

TEST(StringTableText, KeepsTheGoodEntriesOfAFaultyFile) {
    StringTableParse parse = CheckStringTableText("[1]\n\"a\"\n[2]\n\"b\\q\"\n[3]\n\"c\"\n");
    ASSERT_EQ(parse.entries.size(), 2u);
    EXPECT_EQ(parse.entries[0].text, "a");
    EXPECT_EQ(parse.entries[1].text, "c");
}

TEST(StringTableText, TheEmbeddedFileIsCleanAndComplete) {
    // The whole check, character set included (the build checks all but the character set).
    EXPECT_EQ(StringTableTextErrors(EmbeddedStringTableText()), std::vector<std::string>{});
}

// The texts the program quotes exactly.
TEST(StringTable, FixedTextsAreExact) {
    const std::pair<int, const char*> fixed[] = {
        {4, "「我」とはなんぞ？"},
        {100, "壁に何か書いてある"},
        {101, "ロバート"},
        {300, "探しますか？"},
        {301, "ゲートが開いた"},
        {302, "しかし何も見つからなかった"},
        {303, "\n強制転移！！"},
        {304, "強烈なエネルギーをそこに感じた"},
        {500,
         "ようこそジュデッカの宿へ\n誰が入りますか？\n番号を選んで下さい\n\n"
         "ＥＳＣ or ＢＳでぬける"},
        {1001, "なに？"},
        {1020, "回復した"},
        {1021, "灰塵と化した！！"},
        {1022, "消滅した！！"},
        {1024, "は"},
        {1038, "ＥＳＣ or ＢＳでぬける"},
        {1043, "どれを識別しますか？"},
        {1049, "識別できました"},
        {1063, "パーティーを組んでいません"},
        {1100, "戦士"},
        {1101, "魔導士"},
        {1102, "僧侶"},
        {1103, "盗賊"},
        {1104, "賢者"},
        {1105, "ワルキュリア"},
        {1106, "侍"},
        {1107, "ロード"},
        {1108, "忍者"},
        {1400, "トロメア亭主"},
        {1401, "アンティノラ司祭"},
        {1402, "ジュデッカ宿主"},
    };
    for (const auto& [n, text] : fixed) EXPECT_EQ(StringTable(n), text) << "entry " << n;
    EXPECT_EQ(StringTable(9999), "");
    EXPECT_EQ(StringTable(-1), "");
}

// Every story text the maze shows exists, and fits a message box: at most four lines of at
// most 48 columns (a full-width character takes two).
TEST(StringTable, StoryTextsExistAndFitAMessageBox) {
    const std::pair<int, int> ranges[] = {
        {1, 10},    {14, 62},   {70, 72},   {80, 85},   {90, 91},   {110, 112},
        {120, 139}, {145, 164}, {170, 176}, {180, 186}, {190, 195}, {200, 203},
        {210, 213}, {220, 222}, {230, 230}, {240, 243}, {250, 253}, {260, 263},
        {270, 275}, {1403, 1411},
    };
    for (const auto& [first, last] : ranges) {
        for (int n = first; n <= last; ++n) {
            const std::string& text = StringTable(n);
            EXPECT_FALSE(text.empty()) << "entry " << n;
            int lines = 1;
            int columns = 0;
            size_t pos = 0;
            while (pos < text.size()) {
                auto lead = static_cast<unsigned char>(text[pos]);
                if (text[pos] == '\n') {
                    ++lines;
                    columns = 0;
                    ++pos;
                    continue;
                }
                int length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
                // Half-width katakana (U+FF61..U+FF9F, EF BD A1..EF BE 9F) take one column.
                bool halfWidth = length == 3 && lead == 0xEF &&
                                 ((static_cast<unsigned char>(text[pos + 1]) == 0xBD &&
                                   static_cast<unsigned char>(text[pos + 2]) >= 0xA1) ||
                                  static_cast<unsigned char>(text[pos + 1]) == 0xBE);
                columns += length == 1 || halfWidth ? 1 : 2;
                EXPECT_LE(columns, 48) << "entry " << n << " line " << lines;
                pos += length;
            }
            EXPECT_LE(lines, 4) << "entry " << n;
        }
    }
}

}  // namespace
}  // namespace zar

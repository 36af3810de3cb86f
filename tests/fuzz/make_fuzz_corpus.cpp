// Writes a fuzzer's seed corpus into the folder given.
//   make_fuzz_corpus FOLDER
//     for the data files fuzzer: whole worlds from the test support code, an
//     empty world, and a few cut-off files;
//   make_fuzz_corpus --player-file CONTENT FOLDER
//   make_fuzz_corpus --world-file CONTENT FOLDER
//     for the in-memory fuzzers of ZAR1.DAT and ZAR2.DAT: that file of the
//     same worlds and of the world of the folder CONTENT, each also cut off;
//   make_fuzz_corpus --world-text CONTENT FOLDER
//     for the world text fuzzer: every text file of the world folder CONTENT,
//     the text files written from worlds of the test support code, and a few
//     small files.
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "core/data_files.h"
#include "fuzz/fuzz_input.h"
#include "fuzz/world_text_input.h"
#include "check_world.h"
#include "support/sample_world.h"
#include "world_files.h"

namespace fs = std::filesystem;

namespace {

void WriteFile(const fs::path& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

// The two data files of each seed world: an empty world, worlds from the test
// support code and (when given) the world of a world text folder.
struct SeedWorld {
    std::string name, zar1, zar2;
};

std::vector<SeedWorld> SeedWorlds(const fs::path* content) {
    std::vector<SeedWorld> worlds;
    auto empty = std::make_unique<zar::GameState>();
    worlds.push_back({"empty-world", zar::EncodeZar1(*empty), zar::EncodeZar2(*empty)});
    for (uint32_t seed = 1; seed <= 3; ++seed) {
        auto s = std::make_unique<zar::GameState>();
        zar::testing::FillSampleWorld(*s, seed);
        worlds.push_back(
            {"world-" + std::to_string(seed), zar::EncodeZar1(*s), zar::EncodeZar2(*s)});
    }
    if (content) {
        zar::worldtext::LoadedWorld world;
        zar::worldtext::Diagnostics ignored;
        zar::worldtext::LoadWorld(*content, world, ignored);
        worlds.push_back(
            {"content", zar::EncodeZar1(*world.state), zar::EncodeZar2(*world.state)});
    }
    return worlds;
}

void DataFileSeeds(const fs::path& dir) {
    auto write = [&](const std::string& name, const std::string& zar1, const std::string& zar2) {
        WriteFile(dir / name, zar::fuzz::JoinInput(zar1, zar2));
    };
    uint32_t n = 0;
    for (const SeedWorld& w : SeedWorlds(nullptr)) {
        write(w.name, w.zar1, w.zar2);
        if (n > 0) {
            write("cut-" + std::to_string(n), w.zar1.substr(0, w.zar1.size() / (n + 1)),
                  w.zar2.substr(0, w.zar2.size() / (n + 2)));
        }
        ++n;
    }
    write("tiny", "\x01\x00\x00\x00\x05\x00", "");
}

// One data file of each seed world, whole and cut off at a few places.
void OneFileSeeds(const fs::path& content, const fs::path& dir, bool worldFile) {
    for (const SeedWorld& w : SeedWorlds(&content)) {
        const std::string& bytes = worldFile ? w.zar2 : w.zar1;
        WriteFile(dir / w.name, bytes);
        for (size_t part : {3, 5, 7}) {
            WriteFile(dir / (w.name + "-cut-" + std::to_string(part)),
                      bytes.substr(0, bytes.size() * (part - 2) / part));
        }
    }
}

// Returns false when `content` cannot be read.
bool WorldTextSeeds(const fs::path& content, const fs::path& dir) {
    using zar::fuzz::TextKind;
    auto write = [&](const std::string& name, const std::string& rel, const std::string& text) {
        if (auto kind = zar::fuzz::KindOfFile(rel)) {
            WriteFile(dir / name, zar::fuzz::JoinTextInput(kind->first, kind->second, text));
        }
    };
    auto seedName = [](const std::string& prefix, std::string rel) {
        for (char& c : rel) c = c == '/' ? '-' : c;
        return prefix + rel;
    };

    std::error_code ec;
    int read = 0;
    for (const auto& entry : fs::recursive_directory_iterator(content, ec)) {
        if (!entry.is_regular_file()) continue;
        std::string rel = entry.path().lexically_relative(content).generic_string();
        std::ifstream in(entry.path(), std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        write(seedName("content-", rel), rel, text.str());
        ++read;
    }
    if (ec || read == 0) {
        std::fprintf(stderr, "make_fuzz_corpus: cannot read %s\n", content.c_str());
        return false;
    }

    // Worlds with values across each field's range, and tails after the tables;
    // the long tables cut to their first records, to keep the seeds quick.
    for (uint32_t seed = 1; seed <= 2; ++seed) {
        auto s = std::make_unique<zar::GameState>();
        zar::testing::FillSampleWorld(*s, seed);
        std::fill(s->Roster.begin() + 4, s->Roster.end(), zar::CharacterRecord{});
        std::fill(s->ItemCatalogue.begin() + 12, s->ItemCatalogue.end(), zar::ItemRecord{});
        std::fill(s->MonsterCatalogue.begin() + 12, s->MonsterCatalogue.end(),
                  zar::MonsterRecord{});
        zar::worldtext::DataTails tails{std::string("\x00\xFF\x10", 3), "tail"};
        for (const auto& [rel, text] : zar::worldtext::WorldToText(*s, tails)) {
            write(seedName("sample-" + std::to_string(seed) + "-", rel), rel, text);
        }
    }

    // Small files: every kind empty, and string tables with each escape.
    for (int kind = 0; kind < zar::fuzz::kTextKinds; ++kind) {
        WriteFile(dir / ("empty-" + std::to_string(kind)),
                  zar::fuzz::JoinTextInput(static_cast<TextKind>(kind), 0, ""));
    }
    const std::string escapes =
        "\xEF\xBB\xBF# comment\r\n[0]\r\n  \"a\\\"b\\\\c\\n\\r\\t\"\n"
        "\"\\x41\\u{3042}\\u{10FFFF}\"\n\n[32767]\n\"\"\n";
    const std::string faults =
        "\"before\"\n[1]\n[1]\n\"x\" y\n[32768]\n[a]\n\"\\x80\"\n"
        "\"\\u{D800}\"\n\"\\q\"\n\"open\n";
    WriteFile(dir / "strings-escapes", zar::fuzz::JoinTextInput(TextKind::Strings, 0, escapes));
    WriteFile(dir / "strings-faults", zar::fuzz::JoinTextInput(TextKind::Strings, 0, faults));
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 2) {
        fs::create_directories(argv[1]);
        DataFileSeeds(argv[1]);
        return 0;
    }
    const std::string mode = argc == 4 ? argv[1] : "";
    if (mode == "--world-text") {
        fs::create_directories(argv[3]);
        return WorldTextSeeds(argv[2], argv[3]) ? 0 : 1;
    }
    if (mode == "--player-file" || mode == "--world-file") {
        if (!fs::is_directory(argv[2])) {
            std::fprintf(stderr, "make_fuzz_corpus: cannot read %s\n", argv[2]);
            return 1;
        }
        fs::create_directories(argv[3]);
        OneFileSeeds(argv[2], argv[3], mode == "--world-file");
        return 0;
    }
    std::fprintf(stderr, "usage: make_fuzz_corpus FOLDER\n"
                         "       make_fuzz_corpus --world-text CONTENT FOLDER\n"
                         "       make_fuzz_corpus --player-file CONTENT FOLDER\n"
                         "       make_fuzz_corpus --world-file CONTENT FOLDER\n");
    return 2;
}

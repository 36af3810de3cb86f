// Writes the fuzzer's seed corpus into the folder given: whole worlds from the
// test support code, an empty world, and a few cut-off files.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>

#include "core/data_files.h"
#include "fuzz/fuzz_input.h"
#include "support/sample_world.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_fuzz_corpus FOLDER\n");
        return 2;
    }
    namespace fs = std::filesystem;
    fs::path dir = argv[1];
    fs::create_directories(dir);
    auto write = [&](const std::string& name, const std::string& zar1, const std::string& zar2) {
        std::ofstream(dir / name, std::ios::binary) << zar::fuzz::JoinInput(zar1, zar2);
    };
    auto empty = std::make_unique<zar::GameState>();
    write("empty-world", zar::EncodeZar1(*empty), zar::EncodeZar2(*empty));
    for (uint32_t seed = 1; seed <= 3; ++seed) {
        auto s = std::make_unique<zar::GameState>();
        zar::testing::FillSampleWorld(*s, seed);
        std::string a = zar::EncodeZar1(*s), b = zar::EncodeZar2(*s);
        write("world-" + std::to_string(seed), a, b);
        write("cut-" + std::to_string(seed), a.substr(0, a.size() / (seed + 1)),
              b.substr(0, b.size() / (seed + 2)));
    }
    write("tiny", "\x01\x00\x00\x00\x05\x00", "");
    return 0;
}

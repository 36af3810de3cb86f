// The cost of loading and saving a full game folder (50 characters, 500 items,
// 500 monsters), beside the bare cost of writing the same bytes the same
// crash-safe way. Read the ratio SaveGameData / BareCrashSafeWrite.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>

#include "core/data_files.h"
#include "core/file_io.h"
#include "support/sample_world.h"

namespace {

namespace fs = std::filesystem;

// A temporary game folder holding the sample world's two data files, shared by every benchmark
// below through TheFolder.
struct Folder {
    fs::path dir;
    std::unique_ptr<zar::GameState> state = std::make_unique<zar::GameState>();
    Folder() {
        // The process id keeps two runs at the same time from sharing one folder.
        dir = fs::temp_directory_path() / ("zar-bench-" + std::to_string(::getpid()));
        fs::create_directories(dir);
        zar::testing::FillSampleWorld(*state, 1);
        // Both files are written before any timing starts, so LoadGameData finds them there from
        // its first iteration.
        std::ofstream(dir / "ZAR1.DAT", std::ios::binary) << zar::EncodeZar1(*state);
        std::ofstream(dir / "ZAR2.DAT", std::ios::binary) << zar::EncodeZar2(*state);
    }
    ~Folder() { fs::remove_all(dir); }
};

// A function-local static: the folder is made on first use and removed when the program exits.
Folder& TheFolder() {
    static Folder folder;
    return folder;
}

void LoadGameData(benchmark::State& st) {
    Folder& f = TheFolder();
    // One state is reused across iterations, so the loop times loading into it rather than making
    // a new state each time.
    auto state = std::make_unique<zar::GameState>();
    for (auto _ : st) benchmark::DoNotOptimize(zar::LoadGameData(*state, f.dir));
}
BENCHMARK(LoadGameData)->Unit(benchmark::kMillisecond);

void SaveGameData(benchmark::State& st) {
    Folder& f = TheFolder();
    for (auto _ : st) {
        // Every save writes the same state into the same folder, so each iteration writes the same
        // bytes.
        if (!zar::SaveGameData(*f.state, f.dir)) st.SkipWithError("save failed");
    }
}
BENCHMARK(SaveGameData)->Unit(benchmark::kMillisecond);

void BareCrashSafeWrite(benchmark::State& st) {
    Folder& f = TheFolder();
    // Encoded once, outside the loop, so only the write is timed.
    const std::string bytes = zar::EncodeZar1(*f.state);
    for (auto _ : st) {
        if (!zar::WriteFileAtomically(f.dir / "ZAR1.DAT", bytes, zar::KeepBackup::Yes)) {
            st.SkipWithError("write failed");
        }
    }
}
BENCHMARK(BareCrashSafeWrite)->Unit(benchmark::kMillisecond);

void EncodePlayerFile(benchmark::State& st) {
    Folder& f = TheFolder();
    // The encoding alone, with no file written.
    for (auto _ : st) benchmark::DoNotOptimize(zar::EncodeZar1(*f.state));
}
BENCHMARK(EncodePlayerFile)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();

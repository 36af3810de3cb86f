// Loads arbitrary bytes as ZAR1.DAT and ZAR2.DAT of a game folder and saves
// again. Besides the sanitizers' checks: whatever loads must save and load back
// to the same tables, and the player file on disk after the save must be whole.
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>

#include "core/data_files.h"
#include "core/file_io.h"
#include "fuzz_input.h"

namespace fs = std::filesystem;

namespace {

fs::path GameFolder() {
    static const fs::path dir = [] {
        fs::path base = fs::exists("/dev/shm") ? fs::path("/dev/shm") : fs::temp_directory_path();
        fs::path d = base / ("zar-fuzz-" + std::to_string(::getpid()));
        fs::create_directories(d);
        return d;
    }();
    return dir;
}

void Write(const fs::path& path, std::string_view bytes) {
    std::ofstream(path, std::ios::binary | std::ios::trunc).write(bytes.data(), bytes.size());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view zar1, zar2;
    zar::fuzz::SplitInput(std::string_view(reinterpret_cast<const char*>(data), size), zar1, zar2);

    const fs::path dir = GameFolder();
    for (const auto& entry : fs::directory_iterator(dir)) fs::remove(entry.path());
    Write(dir / "ZAR1.DAT", zar1);
    Write(dir / "ZAR2.DAT", zar2);

    auto state = std::make_unique<zar::GameState>();
    zar::LoadGameData(*state, dir);
    std::string error;
    if (!zar::SaveGameData(*state, dir, &error)) {
        std::fprintf(stderr, "save failed: %s\n", error.c_str());
        std::abort();
    }

    // The saved file is whole and loads back to the same tables.
    std::string saved = zar::ReadWholeFile(dir / "ZAR1.DAT", zar::kDataFileLimit).value_or("");
    auto again = std::make_unique<zar::GameState>();
    zar::DecodeResult r = zar::DecodeZar1(saved, *again);
    if (!r.complete || r.trailingBytes != 0 || again->Roster != state->Roster ||
        again->MonsterCatalogue != state->MonsterCatalogue ||
        again->ItemCatalogue != state->ItemCatalogue) {
        std::abort();
    }
    // The world file's tables encode and decode to themselves too.
    std::string world = zar::EncodeZar2(*state);
    zar::DecodeResult w = zar::DecodeZar2(world, *again);
    if (!w.complete || zar::EncodeZar2(*again) != world) std::abort();
    return 0;
}

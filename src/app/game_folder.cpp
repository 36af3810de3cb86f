#include "app/game_folder.h"

#include <unistd.h>

#include <ctime>
#include <system_error>

namespace zar {

namespace fs = std::filesystem;

namespace {

const char* const kGameFiles[] = {"ZAR1.DAT", "ZAR2.DAT", "Zar.ini", "ZAR1.DAT.bak"};

std::string Timestamp() {
    std::time_t t = std::time(nullptr);
    char buf[32];
    std::strftime(buf, sizeof buf, "%Y%m%d-%H%M%S", std::localtime(&t));
    return buf;
}

}  // namespace

fs::path ShippedWorldFolder() {
    std::error_code ec;
    fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    return ec ? fs::path("world") : exe.parent_path() / "world";
}

bool PrepareGameFolder(const fs::path& folder, const fs::path& world, bool newGame,
                       std::string& error) {
    std::error_code ec;
    fs::create_directories(folder, ec);
    if (ec) {
        error = "cannot create the game folder " + folder.string() + ": " + ec.message();
        return false;
    }
    if (newGame) {
        fs::path old = folder / ("old-" + Timestamp());
        for (int n = 2; fs::exists(old); ++n) old = folder / ("old-" + Timestamp() + "-" + std::to_string(n));
        bool made = false;
        for (const char* name : kGameFiles) {
            if (!fs::exists(folder / name)) continue;
            if (!made && !fs::create_directory(old, ec)) {
                error = "cannot keep the old game in " + old.string() + ": " + ec.message();
                return false;
            }
            made = true;
            fs::rename(folder / name, old / name, ec);
            if (ec) {
                error = std::string("cannot keep ") + name + " in " + old.string() + ": " + ec.message();
                return false;
            }
        }
    }
    if (fs::exists(folder / "ZAR1.DAT") || fs::exists(folder / "ZAR2.DAT")) return true;
    if (!fs::exists(world / "ZAR2.DAT")) return true;  // no world shipped: an empty one
    for (const char* name : {"ZAR1.DAT", "ZAR2.DAT", "Zar.ini"}) {
        if (!fs::exists(world / name)) continue;
        fs::copy_file(world / name, folder / name, fs::copy_options::skip_existing, ec);
        if (ec) {
            error = "cannot copy the world into " + folder.string() + ": " + ec.message();
            return false;
        }
    }
    return true;
}

}  // namespace zar

// The data version check and the data corrections applied when the program's
// version differs from the one stored in the per-user settings store.
#pragma once

#include <string>

#include "core/game_state.h"
#include "core/settings_store.h"

namespace zar {

struct DataVersion {
    int major = 0;
    int minor = 0;
    int revision = 0;
    bool operator==(const DataVersion&) const = default;
};

// The program's own version: the data version it stores, what `zar --version`
// prints and the build's project version.
constexpr DataVersion kProgramVersion{2, 2, 1};

// "MAJOR.MINOR.REVISION".
std::string VersionText(const DataVersion& version);

// The version stored under `owner`, section "Version"; a missing or unreadable
// number reads as 0.
DataVersion StoredDataVersion(const SettingsStore& settings, const std::string& owner);

// Stores the program's version under `owner` and applies the data corrections:
// the equipment bits of eight items, the identify level of item 145 and one
// wall of floor 9 (in memory only; the world file is never written). Returns
// false (and `error`) when the version could not be stored; the corrections are
// applied either way.
bool UpgradeData(GameState& state, SettingsStore& settings, const std::string& owner,
                 std::string* error = nullptr);

// The data corrections alone: the equipment bits of eight items, the identify
// level of item 145 and one wall of floor 9. A world that already holds them
// plays the same in every session.
void ApplyDataCorrections(GameState& state);

// The start-up check: runs UpgradeData when the stored version differs from the
// program's. Returns true when it ran.
bool CheckDataVersion(GameState& state, SettingsStore& settings, const std::string& owner,
                      std::string* error = nullptr);

}  // namespace zar

/*
 * Keeps the game data in step with the program: it reads the version stored in the settings store
 * under an owner and, when that differs from kProgramVersion, writes the program's version back
 * and patches fixed entries of the GameState. The corrections write into the state in place, so
 * they act on whatever it holds at the time of the call.
 */
#include "core/upgrade.h"

#include <charconv>

namespace zar {

namespace {

constexpr const char* kVersionSection = "Version";

// A stored number as an Integer; anything that is not one reads as 0.
int ParseStoredNumber(const std::string& text) {
    // Blanks and tabs are trimmed at both ends; an empty or all-blank text leaves b at npos and
    // reads as 0, so e is used only when b was found.
    size_t b = text.find_first_not_of(" \t");
    size_t e = text.find_last_not_of(" \t");
    if (b == std::string::npos) return 0;
    int value = 0;
    const char* first = text.data() + b;
    const char* last = text.data() + e + 1;
    // from_chars takes no leading plus sign, so one is skipped here.
    if (*first == '+') ++first;
    auto [ptr, ec] = std::from_chars(first, last, value);
    // The whole trimmed text must be the number, and it must fit 16 bits: " +12 " gives 12, while
    // "12a" and "40000" give 0.
    if (ec != std::errc() || ptr != last || value < -32768 || value > 32767) return 0;
    return value;
}

struct EquipBitsFix {
    int item;
    int32_t bits;
};

constexpr EquipBitsFix kEquipBitsFixes[] = {
    {9, 128}, {43, 128}, {47, 128}, {99, 128}, {101, 1152}, {117, 1200}, {122, 128}, {137, 2033},
};

}  // namespace

// {2, 2, 1} gives "2.2.1".
std::string VersionText(const DataVersion& version) {
    return std::to_string(version.major) + "." + std::to_string(version.minor) + "." +
           std::to_string(version.revision);
}

DataVersion StoredDataVersion(const SettingsStore& settings, const std::string& owner) {
    return {ParseStoredNumber(settings.Get(owner, kVersionSection, "Major", "0")),
            ParseStoredNumber(settings.Get(owner, kVersionSection, "Minor", "0")),
            ParseStoredNumber(settings.Get(owner, kVersionSection, "Revision", "0"))};
}

bool UpgradeData(GameState& state, SettingsStore& settings, const std::string& owner,
                 std::string* error) {
    // The three saves are chained with &&, so a failed save skips those after it and the version
    // is left partly written.
    bool stored =
        settings.Save(owner, kVersionSection, "Major", std::to_string(kProgramVersion.major),
                      error) &&
        settings.Save(owner, kVersionSection, "Minor", std::to_string(kProgramVersion.minor),
                      error) &&
        settings.Save(owner, kVersionSection, "Revision",
                      std::to_string(kProgramVersion.revision), error);

    // The corrections come after the saves and run even when a save failed.
    ApplyDataCorrections(state);
    return stored;
}

// Every step is a plain assignment, so applying the corrections twice leaves the same state; the
// fixed item indices must lie within ItemCatalogue.
void ApplyDataCorrections(GameState& state) {
    for (const EquipBitsFix& fix : kEquipBitsFixes) {
        ItemRecord& item = state.ItemCatalogue[fix.item];
        item.EquipBitsB = fix.bits;
        item.EquipBitsC = fix.bits;
    }
    state.ItemCatalogue[145].IdentifyLevel = 15;
    // The world file is never written: this wall lasts until the program ends.
    state.MazeWalls(9, 8, 16) = 7;
}

bool CheckDataVersion(GameState& state, SettingsStore& settings, const std::string& owner,
                      std::string* error) {
    // A stored version that cannot be read comes back as 0.0.0, which differs from 2.2.1, so the
    // upgrade runs; true is returned even when storing failed, which shows only through error.
    if (StoredDataVersion(settings, owner) == kProgramVersion) return false;
    UpgradeData(state, settings, owner, error);
    return true;
}

}  // namespace zar

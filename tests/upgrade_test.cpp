// The data version check and the corrections it applies.
#include "core/upgrade.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <memory>

#include "support/sample_world.h"
#include "support/temp_folder.h"

namespace zar {
namespace {

namespace fs = std::filesystem;

// Fixture: fills a sample world, then keeps a full copy in before_ so each test can tell exactly
// which fields the version check changed.
class DataVersionTest : public ::testing::Test {
protected:
    void SetUp() override {
        testing::FillSampleWorld(*state_, 4);
        // The copy is taken after the fill, so any difference from before_ can only come from
        // CheckDataVersion.
        before_ = std::make_unique<GameState>(*state_);
    }

    // Stores the three parts as strings, which lets a test write values that are not numbers, such
    // as "two".
    void Store(const std::string& major, const std::string& minor, const std::string& revision) {
        settings_.Save("zar", "Version", "Major", major);
        settings_.Save("zar", "Version", "Minor", minor);
        settings_.Save("zar", "Version", "Revision", revision);
    }
    // True only when all five corrected values hold: three item fields, item 145's identify level,
    // and floor 9's cell (16, 8) with walls 7.
    bool Patched() const {
        return state_->ItemCatalogue[137].EquipBitsB == 2033 &&
               state_->ItemCatalogue[137].EquipBitsC == 2033 &&
               state_->ItemCatalogue[101].EquipBitsB == 1152 &&
               state_->ItemCatalogue[145].IdentifyLevel == 15 &&
               state_->MazeWalls.at(9, 8, 16) == 7;
    }

    testing::TempFolder temp_;
    fs::path folder_ = temp_ / "config";
    // Members are built in declaration order, so temp_ and folder_ must come before settings_,
    // which is built from folder_.
    SettingsStore settings_{folder_};
    std::unique_ptr<GameState> state_ = std::make_unique<GameState>();
    std::unique_ptr<GameState> before_;
};

TEST_F(DataVersionTest, SameVersionPatchesNothing) {
    Store("2", "2", "1");
    EXPECT_FALSE(CheckDataVersion(*state_, settings_, "zar"));
    EXPECT_EQ(state_->ItemCatalogue, before_->ItemCatalogue);
    EXPECT_EQ(state_->MazeWalls, before_->MazeWalls);
}

TEST_F(DataVersionTest, OtherOrMissingVersionPatchesAndStoresTheVersion) {
    struct Case {
        const char* name;
        bool store;
        const char *major, *minor, *revision;
    };
    // SameVersionPatchesNothing treats 2.2.1 as current, so every row here differs from it: an
    // older revision, nothing stored, a part that is not a number, or a newer major.
    const Case cases[] = {
        {"older revision", true, "2", "2", "0"},
        {"nothing stored", false, "", "", ""},
        {"not a number", true, "two", "2", "1"},
        {"newer", true, "3", "0", "0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Deleting the settings folder and restoring before_ makes each case start unpatched, with
        // no version stored.
        fs::remove_all(folder_);
        *state_ = *before_;
        if (c.store) Store(c.major, c.minor, c.revision);
        EXPECT_TRUE(CheckDataVersion(*state_, settings_, "zar"));
        EXPECT_TRUE(Patched());
        EXPECT_EQ(StoredDataVersion(settings_, "zar"), kProgramVersion);
        // Only the corrected fields change.
        ItemRecord item9 = before_->ItemCatalogue[9];
        // Item 9 may differ from its old record only in these two fields, both now 128.
        item9.EquipBitsB = item9.EquipBitsC = 128;
        EXPECT_EQ(state_->ItemCatalogue[9], item9);
        EXPECT_EQ(state_->ItemCatalogue[10], before_->ItemCatalogue[10]);
        // A second start finds the version and does nothing more.
        EXPECT_FALSE(CheckDataVersion(*state_, settings_, "zar"));
    }
}

TEST_F(DataVersionTest, MissingKeyReadsAsZero) {
    settings_.Save("zar", "Version", "Major", "2");
    // Only Major is saved, so Minor and Revision read as 0, giving {2, 0, 0}.
    EXPECT_EQ(StoredDataVersion(settings_, "zar"), (DataVersion{2, 0, 0}));
}

}  // namespace
}  // namespace zar

// The real program plays tests/scripts/every_screen.txt in its Qt window
// (offscreen) with the clipping check on: every screen of the town and every
// kind of dialog is shown, and no text may be cut by its control. Each size
// the windows are shown at is one line of the table below.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <ostream>
#include <set>
#include <string>

#include "support/real_game.h"

namespace zar {
namespace {

namespace fs = std::filesystem;

struct Size {
    const char* name;
    const char* arguments;  // added to the command line
};

void PrintTo(const Size& size, std::ostream* os) { *os << size.name << " '" << size.arguments << "'"; }

class EveryScreen : public ::testing::TestWithParam<Size> {};

TEST_P(EveryScreen, ShowsEveryTextWhole) {
    testing::RealGame g("town_visit");
    ASSERT_TRUE(g.ready);
    const fs::path source = ZAR_SOURCE_DIR;
    const fs::path errors = g.temp / "stderr.txt";
    // The file chooser opens in the home folder: one of the test's own, with a
    // tune in it.
    const fs::path home = g.temp / "home";
    fs::create_directories(home);
    std::ofstream(home / "edge.mid") << "MThd";
    const std::string play =
        "QT_QPA_PLATFORM=offscreen SDL_AUDIODRIVER=dummy ZAR_SCRIPT_EXIT=1 ZAR_SCRIPT_DELAY_MS=2 "
        "ZAR_REPORT_CLIPPING=1 HOME='" + home.string() + "' XDG_CONFIG_HOME='" +
        g.configHome.string() + "' XDG_DATA_HOME='" + (g.temp / "data").string() +
        "' '" + ZAR_GAME_PROGRAM +
        "' --seed 7 --script '" + (source / "tests/scripts/every_screen.txt").string() +
        "' --transcript '" + g.transcriptFile.string() + "' --game-dir '" + g.game.string() +
        "' " + GetParam().arguments + " 2>'" + errors.string() + "'";
    const int status = std::system(play.c_str());

    std::string clipped, other;
    std::ifstream err(errors);
    for (std::string line; std::getline(err, line);) {
        (line.rfind("zar: clipped: ", 0) == 0 ? clipped : other) += line + "\n";
    }
    EXPECT_EQ(status, 0) << play << "\n" << other;
    EXPECT_TRUE(clipped.empty()) << "texts cut by their controls:\n" << clipped;

    // The script reached every kind of dialog, the last one too.
    std::set<std::string> kinds;
    std::string lastFile;
    std::ifstream in(g.transcriptFile);
    for (std::string line; std::getline(in, line);) {
        const nlohmann::json e = nlohmann::json::parse(line);
        kinds.insert(e["kind"].get<std::string>());
        if (e["kind"] == "file") lastFile = e["text"];
    }
    EXPECT_EQ(kinds, (std::set<std::string>{"message", "question", "input", "choice", "file"}));
    EXPECT_EQ(lastFile, "*.bmp;*.jpg;*.gif");
}

INSTANTIATE_TEST_SUITE_P(Sizes, EveryScreen,
                         ::testing::Values(Size{"Default", ""}),
                         [](const ::testing::TestParamInfo<Size>& info) { return info.param.name; });

}  // namespace
}  // namespace zar

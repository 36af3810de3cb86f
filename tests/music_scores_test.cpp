// The music that ships with the game: the default Zar.ini of a new game folder
// names a piece for every scene, each a whole MIDI file that loops on a bar
// line; the build of a piece refuses a score abc2midi warns about; and every
// piece, rendered twice through FluidSynth as the game plays it, joins its end
// to its start with no hole of silence and no click.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "app/game_folder.h"
#include "core/ini_file.h"
#include "music/music.h"
#include "smf.h"
#include "support/temp_folder.h"
#include "ui/fake_media.h"
#include "ui/sdl/sdl_media.h"

namespace zar {
namespace {

namespace fs = std::filesystem;
using testing::ReadBytes;
using testing::TempFolder;
using testing::WriteBytes;

const fs::path kWorld = ZAR_WORLD_DIR;
const fs::path kScores = fs::path(ZAR_SOURCE_DIR) / "content" / "music";

std::string Quoted(const fs::path& p) { return "'" + p.string() + "'"; }

// --- Measuring a seam ----------------------------------------------------------

// Two passes of a piece as one channel of samples (-1..1).
struct Rendering {
    int rate = 44100;
    std::vector<float> samples;
};

// What the join of two passes sounds like.
struct Seam {
    double quietestNearDb = 0;  // the quietest 10 ms within 150 ms of the join
    double sharpness = 0;       // the largest second difference within 20 ms of it
    double sharpestElsewhere = 0;
    double levelDb = 0;  // the whole of both passes
    double peakDb = 0;
};

double Db(double v) { return 20 * std::log10(std::max(v, 1e-9)); }

Seam MeasureSeam(const Rendering& r, double passSeconds) {
    Seam seam;
    const std::size_t join = static_cast<std::size_t>(std::lround(passSeconds * r.rate));
    const std::size_t end = std::min(r.samples.size(), 2 * join);
    const std::size_t window = r.rate / 100, near = r.rate * 15 / 100, edge = r.rate / 50;
    double total = 0, peak = 0;
    seam.quietestNearDb = 0;
    for (std::size_t start = 0; start + window <= end; start += window) {
        double sum = 0;
        for (std::size_t i = start; i < start + window; ++i) sum += double(r.samples[i]) * r.samples[i];
        total += sum;
        if (start + window > join - std::min(join, near) && start < join + near) {
            seam.quietestNearDb = std::min(seam.quietestNearDb, Db(std::sqrt(sum / window)));
        }
    }
    for (std::size_t i = 2; i < end; ++i) {
        peak = std::max(peak, double(std::fabs(r.samples[i])));
        const double d2 = std::fabs(r.samples[i] - 2 * r.samples[i - 1] + r.samples[i - 2]);
        if (i + edge >= join && i < join + edge) {
            seam.sharpness = std::max(seam.sharpness, d2);
        } else {
            seam.sharpestElsewhere = std::max(seam.sharpestElsewhere, d2);
        }
    }
    seam.levelDb = Db(std::sqrt(total / std::max<std::size_t>(end, 1)));
    seam.peakDb = Db(peak);
    return seam;
}

// A join is sound when something is heard across it (no 10 ms near it quieter
// than -50 dBFS) and it is not much sharper than the sharpest moment of the
// music itself: a cut or a jump in the wave is several times sharper than any
// attack, while the first notes of the next pass sounding over the last one's
// tails may be a little sharper than the same notes out of silence.
constexpr double kQuietestSeamDb = -50;
constexpr double kSharpestSeam = 1.5;
bool Sound(const Seam& s) {
    return s.quietestNearDb >= kQuietestSeamDb && s.sharpness <= kSharpestSeam * s.sharpestElsewhere;
}

std::string Describe(const Seam& s) {
    char text[200];
    std::snprintf(text, sizeof text,
                  "quietest 10 ms at the seam %.1f dBFS, seam sharpness %.4f against %.4f elsewhere "
                  "(ratio %.2f), level %.1f dBFS, peak %.1f dBFS",
                  s.quietestNearDb, s.sharpness, s.sharpestElsewhere,
                  s.sharpness / std::max(s.sharpestElsewhere, 1e-9), s.levelDb, s.peakDb);
    return text;
}

// The check itself, on waves made here: a tone that runs on across the join;
// the same tone with its phase jumping at the join (a click); and with 100 ms
// of silence before the join (a hole).
TEST(SeamCheck, TellsASoundJoinFromAClickAndAHole) {
    constexpr double pass = 1.0;
    auto tone = [](double phaseJump, double silenceBefore) {
        Rendering r;
        for (int i = 0; i < 2 * r.rate; ++i) {
            const double t = double(i) / r.rate;
            const double jump = t >= pass ? phaseJump : 0;
            const bool silent = t < pass && t >= pass - silenceBefore;
            r.samples.push_back(silent ? 0.f : float(0.3 * std::sin(2 * M_PI * 220 * t + jump)));
        }
        return r;
    };
    const Seam sound = MeasureSeam(tone(0, 0), pass);
    const Seam click = MeasureSeam(tone(M_PI / 2, 0), pass);
    const Seam hole = MeasureSeam(tone(0, 0.1), pass);
    EXPECT_TRUE(Sound(sound)) << Describe(sound);
    EXPECT_FALSE(Sound(click)) << Describe(click);
    EXPECT_GT(click.sharpness, 10 * click.sharpestElsewhere);
    EXPECT_FALSE(Sound(hole)) << Describe(hole);
    EXPECT_LT(hole.quietestNearDb, -100);
}

// fluidsynth's WAV: 16-bit samples, one or two channels, mixed to one.
std::optional<Rendering> ReadWav(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    auto u32 = [&](std::size_t at) {
        return uint32_t(uint8_t(bytes[at])) | uint32_t(uint8_t(bytes[at + 1])) << 8 |
               uint32_t(uint8_t(bytes[at + 2])) << 16 | uint32_t(uint8_t(bytes[at + 3])) << 24;
    };
    if (bytes.size() < 12 || bytes.compare(0, 4, "RIFF") != 0 || bytes.compare(8, 4, "WAVE") != 0) {
        return std::nullopt;
    }
    Rendering r;
    int channels = 0, bits = 0;
    for (std::size_t at = 12; at + 8 <= bytes.size();) {
        const uint32_t size = u32(at + 4);
        const std::string id = bytes.substr(at, 4);
        if (id == "fmt " && size >= 16 && at + 24 <= bytes.size()) {
            channels = uint8_t(bytes[at + 10]);
            r.rate = static_cast<int>(u32(at + 12));
            bits = uint8_t(bytes[at + 22]);
        } else if (id == "data" && channels > 0 && bits == 16) {
            const std::size_t frames = std::min<std::size_t>(size, bytes.size() - at - 8) / (2 * channels);
            for (std::size_t f = 0; f < frames; ++f) {
                double sum = 0;
                for (int c = 0; c < channels; ++c) {
                    const std::size_t p = at + 8 + (f * channels + c) * 2;
                    sum += int16_t(uint16_t(uint8_t(bytes[p])) | uint16_t(uint8_t(bytes[p + 1])) << 8);
                }
                r.samples.push_back(float(sum / channels / 32768.0));
            }
            return r;
        }
        at += 8 + size + (size & 1);
    }
    return std::nullopt;
}

// --- The pieces ------------------------------------------------------------------

std::vector<std::string> PieceNames() {
    std::vector<std::string> names;
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(kScores, ec)) {
        if (e.path().extension() == ".abc") names.push_back(e.path().stem().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

// Every scene of a new game folder plays a piece of its own: the file Zar.ini
// names is there, is a whole MIDI file with notes, and ends on a bar line.
TEST(ShippedMusic, EverySceneOfANewGameFolderNamesAWholePiece) {
    TempFolder temp;
    std::string error;
    ASSERT_TRUE(PrepareGameFolder(temp / "game", kWorld, true, error)) << error;
    ui::FakeMedia media;
    Music music(temp / "game", media);
    music.LoadMusicSettings();
    std::set<std::string> named;
    for (const MusicScene& scene : kMusicScenes) {
        SCOPED_TRACE(std::string(scene.key));
        const std::string value = music.MusicTable[scene.slot];
        ASSERT_FALSE(value.empty());
        EXPECT_TRUE(fs::path(value).is_relative()) << value << ": a new folder must play wherever it is moved";
        const fs::path file = music.FullPath(value);
        EXPECT_EQ(file.parent_path(), (temp / "game" / "music").lexically_normal());
        ASSERT_TRUE(fs::is_regular_file(file)) << file;
        std::string why;
        const std::optional<midi::File> piece = midi::Parse(ReadBytes(file), &why);
        ASSERT_TRUE(piece) << file << ": " << why;
        EXPECT_FALSE(piece->NoteChannels().empty());
        ASSERT_GT(piece->BarTicks(), 0u);
        EXPECT_EQ(piece->LengthTicks() % piece->BarTicks(), 0u);
        const double seconds = piece->SecondsAt(piece->LengthTicks());
        EXPECT_GE(seconds, 2.0);
        EXPECT_LE(seconds, 240.0);
        named.insert(fs::path(value).stem().string());
    }
    EXPECT_EQ(named.size(), kMusicScenes.size()) << "a scene shares its piece";
    const std::vector<std::string> scores = PieceNames();
    EXPECT_EQ(std::set<std::string>(scores.begin(), scores.end()), named)
        << "every score is a scene's piece, and every scene's piece has a score";
}

// The build refuses a score that abc2midi has anything to say about, and one
// it cannot make loop; it builds one it takes cleanly.
TEST(ShippedMusic, TheBuildRefusesAScoreWithAWarning) {
    TempFolder temp;
    struct Case {
        const char* name;
        const char* score;
        bool builds;
    };
    const Case cases[] = {
        {"clean", "X:1\nT:t\nM:4/4\nL:1/4\nQ:1/4=120\nK:C\nCDEF|GABc|]\n", true},
        {"a bar too long", "X:1\nT:t\nM:4/4\nL:1/4\nQ:1/4=120\nK:C\nCDEFG|GABc|]\n", false},
        {"no notes", "X:1\nT:t\nM:4/4\nL:1/4\nK:C\n", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path score = temp / (std::string(c.name) + ".abc");
        const fs::path out = temp / (std::string(c.name) + ".mid");
        WriteBytes(score, c.score);
        const std::string command = "'" + std::string(ZAR_CMAKE) + "' -DABC2MIDI=" + ZAR_ABC2MIDI +
                                    " -DLOOP_PIECE=" + ZAR_LOOP_PIECE + " -DSCORE=" + Quoted(score) +
                                    " -DOUT=" + Quoted(out) + " -P " + ZAR_SOURCE_DIR +
                                    "/cmake/BuildPiece.cmake >/dev/null 2>&1";
        EXPECT_EQ(std::system(command.c_str()) == 0, c.builds);
        EXPECT_EQ(fs::exists(out), c.builds);
        if (c.builds) {
            const std::optional<midi::File> piece = midi::Parse(ReadBytes(out));
            ASSERT_TRUE(piece);
            EXPECT_EQ(piece->LengthTicks(), 2u * piece->BarTicks());  // two whole bars, no padding
        }
    }
}

class LoopSeam : public ::testing::TestWithParam<std::string> {};

// The piece rendered twice, end to end, by fluidsynth at the game's gain.
TEST_P(LoopSeam, JoinsWithoutAHoleOrAClick) {
    const fs::path piece = kWorld / "music" / (GetParam() + ".mid");
    ASSERT_TRUE(fs::is_regular_file(piece)) << piece;
    const std::string font = ui::SdlMedia::FindSoundFont();
    ASSERT_FALSE(font.empty()) << "no General MIDI sound font (scripts/setup-deps installs one)";
    TempFolder temp;
    const fs::path wav = temp / "twice.wav";
    const std::string command = "fluidsynth -ni -q -g 0.5 -r 44100 -F " + Quoted(wav) + " " +
                                Quoted(font) + " " + Quoted(piece) + " " + Quoted(piece) +
                                " >/dev/null 2>&1";
    ASSERT_EQ(std::system(command.c_str()), 0) << "fluidsynth renders (scripts/setup-deps installs it)";
    const std::optional<Rendering> rendering = ReadWav(wav);
    ASSERT_TRUE(rendering) << "no WAV from fluidsynth";
    const std::optional<midi::File> file = midi::Parse(ReadBytes(piece));
    ASSERT_TRUE(file);
    const double pass = file->SecondsAt(file->LengthTicks());
    ASSERT_GE(rendering->samples.size(), std::size_t(2 * pass * rendering->rate) - 1);
    const Seam seam = MeasureSeam(*rendering, pass);
    EXPECT_TRUE(Sound(seam)) << Describe(seam);
    EXPECT_LT(seam.peakDb, -1.0) << "clipped: " << Describe(seam);
    std::printf("%s: %.2f s a pass; %s\n", GetParam().c_str(), pass, Describe(seam).c_str());
}

INSTANTIATE_TEST_SUITE_P(Pieces, LoopSeam, ::testing::ValuesIn(PieceNames()),
                         [](const auto& info) {
                             std::string name = info.param;
                             for (char& c : name) {
                                 if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
                             }
                             return name;
                         });

}  // namespace
}  // namespace zar

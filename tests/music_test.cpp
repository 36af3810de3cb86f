// Scene music and monster pictures: the media command sequence of each scene
// request (against the recording fake), the settings they come from, and the
// SDL2_mixer device under the dummy audio driver (the disk driver where the
// sound itself is looked at) with generated files.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "core/cp932.h"
#include "music/music.h"
#include "support/midi_files.h"
#include "support/scoped_env.h"
#include "ui/backend.h"
#include "ui/controls.h"
#include "ui/fake_media.h"
#include "ui/sdl/sdl_media.h"
#include "ui/ui.h"
#include "ui/window.h"

namespace {

namespace fs = std::filesystem;
using Commands = std::vector<std::string>;
using zar::Music;
using zar::ui::FakeMedia;
using zar::ui::SdlMedia;

using zar::testing::AppendBigEndian;
using zar::testing::AppendLittleEndian;
using zar::testing::MakeMidi;

// The same MIDI data wrapped in a RIFF "RMID" file.
std::string WrapRmid(const std::string& smf) {
    std::string data = "data";
    AppendLittleEndian(data, static_cast<uint32_t>(smf.size()), 4);
    data += smf;
    if (smf.size() % 2) data += '\0';
    std::string file = "RIFF";
    AppendLittleEndian(file, static_cast<uint32_t>(4 + data.size()), 4);
    return file + "RMID" + data;
}

// A WAV file: `ms` milliseconds of a quiet tone, 22050 Hz, mono, 16 bits.
std::string MakeWav(int ms) {
    return zar::testing::MakeWav(ms, 22050, [](uint32_t i) { return (i / 25) % 2 ? 2000 : -2000; });
}

// A 1 x 1 BMP image.
std::string MakeBmp() {
    std::string file = "BM";
    AppendLittleEndian(file, 58, 4);
    AppendLittleEndian(file, 0, 4);
    AppendLittleEndian(file, 54, 4);
    AppendLittleEndian(file, 40, 4);
    AppendLittleEndian(file, 1, 4);
    AppendLittleEndian(file, 1, 4);
    AppendLittleEndian(file, 1, 2);
    AppendLittleEndian(file, 24, 2);
    for (int i = 0; i < 6; ++i) AppendLittleEndian(file, 0, 4);
    return file + std::string("\xFF\xFF\xFF\x00", 4);
}

struct TempFolder {
    fs::path dir;
    TempFolder() {
        static int serial = 0;
        dir = fs::temp_directory_path() /
              ("zar-music-" + std::to_string(::getpid()) + "-" + std::to_string(++serial));
        fs::create_directories(dir);
    }
    ~TempFolder() {
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
    std::string Write(const std::string& name, const std::string& bytes) const {
        std::ofstream(dir / name, std::ios::binary) << bytes;
        return (dir / name).string();
    }
};

class MusicWithFake : public ::testing::Test {
protected:
    TempFolder folder;
    FakeMedia media;
    Music music{folder.dir, media};
};

TEST_F(MusicWithFake, SceneRequestsSendTheCommandsOfASwitch) {
    folder.Write("Zar.ini", "[ＢＧＭ]\nタイトル=/m/title.mid\n城下=/m/town.mid\n");
    music.LoadMusicSettings();
    const Commands stopClose = {"stop Media", "close Media"};
    auto concat = [](Commands a, const Commands& b) {
        a.insert(a.end(), b.begin(), b.end());
        return a;
    };
    const Commands openTitle = {"open \"/m/title.mid\" alias Media", "play Media"};
    const Commands openTown = {"open \"/m/town.mid\" alias Media", "play Media"};
    struct Step {
        int slot;
        Commands expected;
        std::string current;
    };
    const Step steps[] = {
        // From silence: the path changes, so the device is closed twice over.
        {1, concat(concat(stopClose, stopClose), openTitle), "/m/title.mid"},
        // A scene switch closes the old device before opening the new file.
        {2, concat(concat(stopClose, stopClose), openTown), "/m/town.mid"},
        // The same slot again restarts the piece.
        {2, concat(stopClose, openTown), "/m/town.mid"},
        // Slot 0 stops and closes; so does a slot that never holds music.
        {0, concat(stopClose, stopClose), ""},
        {20, stopClose, ""},
        {50, stopClose, ""},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE("slot " + std::to_string(step.slot));
        media.ClearCommands();
        music.PlayScene(step.slot);
        EXPECT_EQ(media.commands(), step.expected);
        EXPECT_EQ(music.CurrentMusicPath(), step.current);
    }
    // With the device closed, the timer finds nothing to restart.
    media.ClearCommands();
    music.KeepMusicLooping();
    EXPECT_EQ(media.commands(), Commands{"status Media mode"});
}

TEST_F(MusicWithFake, FinishedPieceRestartsWithinOneTick) {
    folder.Write("Zar.ini", "[ＢＧＭ]\n酒場=/m/tavern.mid\n");
    music.LoadMusicSettings();
    music.PlayScene(5);
    media.ClearCommands();
    music.KeepMusicLooping();  // still playing
    EXPECT_EQ(media.commands(), Commands{"status Media mode"});

    media.FinishPiece();
    media.ClearCommands();
    music.KeepMusicLooping();
    EXPECT_EQ(media.commands(), (Commands{"status Media mode", "play Media from 0"}));
    EXPECT_TRUE(media.playing());
}

TEST_F(MusicWithFake, EveryKeyFillsItsSlotFromACp932File) {
    std::string text = "[ＢＧＭ]\r\n迷宮1=/wrong/ascii-digit.mid\r\n";
    for (const zar::MusicScene& scene : zar::kMusicScenes) {
        text += std::string(scene.key) + "= /music/" + std::to_string(scene.slot) + ".mid \r\n";
    }
    text += "[画像]\r\nスライム=/pictures/slime.bmp\r\n";
    std::string cp932;
    ASSERT_TRUE(zar::Utf8ToCp932(text, cp932));
    folder.Write("Zar.ini", cp932);
    music.MusicTable[30] = "stale";  // only the 19 scene slots are read

    music.LoadMusicSettings();
    for (int slot = 0; slot < zar::kMusicSlotCount; ++slot) {
        SCOPED_TRACE(slot);
        if (slot >= 1 && slot <= 19) {
            EXPECT_EQ(music.MusicTable[slot], "/music/" + std::to_string(slot) + ".mid");
        } else if (slot != 30) {
            EXPECT_EQ(music.MusicTable[slot], "");
        }
    }
}

TEST_F(MusicWithFake, NoMusicSectionMeansSilence) {
    struct Case {
        const char* what;
        std::function<void(const TempFolder&)> make;
    };
    const Case cases[] = {
        {"no Zar.ini", [](const TempFolder&) {}},
        {"no ＢＧＭ section", [](const TempFolder& f) { f.Write("Zar.ini", "[画像]\nx=y\n"); }},
        {"empty values", [](const TempFolder& f) { f.Write("Zar.ini", "[ＢＧＭ]\nタイトル=\n"); }},
        {"Zar.ini is a folder", [](const TempFolder& f) { fs::create_directory(f.dir / "Zar.ini"); }},
        {"Zar.ini is a pipe",
         [](const TempFolder& f) { ::mkfifo((f.dir / "Zar.ini").c_str(), 0644); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempFolder dir;
        c.make(dir);
        FakeMedia silent;
        Music m(dir.dir, silent);
        m.MusicTable[1] = "old";
        m.LoadMusicSettings();
        for (int slot = 0; slot <= 19; ++slot) m.PlayScene(slot);
        m.KeepMusicLooping();
        for (const std::string& cmd : silent.commands()) {
            EXPECT_EQ(cmd.find("open"), std::string::npos) << cmd;
            EXPECT_EQ(cmd.find("play"), std::string::npos) << cmd;
        }
        EXPECT_EQ(m.MusicTable[1], "");
    }
}

TEST_F(MusicWithFake, SlotsOutsideTheTableAreIgnored) {
    music.MusicTable[3] = "/m/edge.mid";
    music.PlayScene(3);
    media.ClearCommands();
    for (int slot : {-1, 51, INT_MIN, INT_MAX}) music.PlayScene(slot);
    EXPECT_TRUE(media.commands().empty());
    EXPECT_EQ(music.CurrentMusicPath(), "/m/edge.mid");
}

TEST_F(MusicWithFake, FileChoosersAskWithTheirPatterns) {
    EXPECT_EQ(music.ChooseMusicFile(), "");  // no chooser: as if cancelled
    std::vector<std::string> asked;
    music.SetFileChooser([&](const std::string& pattern, const std::string&) {
        asked.push_back(pattern);
        return pattern == "*.mid" ? std::string("/m/a.mid") : std::string();
    });
    EXPECT_EQ(music.ChooseMusicFile(), "/m/a.mid");
    EXPECT_EQ(music.ChoosePictureFile(), "");
    EXPECT_EQ(asked, (std::vector<std::string>{"*.mid", "*.bmp;*.jpg;*.gif"}));
}

// Zar.ini's relative paths (the shipped music's "music/title.mid") are taken
// from the game folder; full paths stay as they are; the table keeps what the
// file says, so the configuration screen shows and writes it back unchanged.
TEST_F(MusicWithFake, RelativePathsAreTakenFromTheGameFolder) {
    folder.Write("Zar.ini", "[ＢＧＭ]\nタイトル=music/title.mid\n城下=/m/town.mid\n"
                            "商店=../elsewhere/./shop.mid\n");
    music.LoadMusicSettings();
    const std::string dir = folder.dir.string();
    const struct {
        int slot;
        std::string opened;
        std::string current;
    } cases[] = {
        {1, dir + "/music/title.mid", "music/title.mid"},
        {2, "/m/town.mid", "/m/town.mid"},
        {4, folder.dir.parent_path().string() + "/elsewhere/shop.mid", "../elsewhere/./shop.mid"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.slot);
        media.ClearCommands();
        music.PlayScene(c.slot);
        ASSERT_GE(media.commands().size(), 2u);
        EXPECT_EQ(media.commands()[media.commands().size() - 2], "open \"" + c.opened + "\" alias Media");
        EXPECT_EQ(music.CurrentMusicPath(), c.current);
        EXPECT_EQ(music.MusicTable[c.slot], c.current);
    }
    std::string startedAt;
    music.SetFileChooser([&](const std::string&, const std::string& current) {
        startedAt = current;
        return std::string();
    });
    music.ChooseMusicFile("music/title.mid");
    EXPECT_EQ(startedAt, dir + "/music/title.mid");
}

// Pictures need a window; this back end shows nothing and reads a BMP's size.
class NoScreen : public zar::ui::Backend {
public:
    void RunModal(zar::ui::Window&) override {}
    void Run() override {}
    zar::ui::ImageSize ReadImage(const std::string& path) override {
        std::ifstream in(path, std::ios::binary);
        char magic[2] = {};
        in.read(magic, 2);
        if (in.gcount() == 2 && magic[0] == 'B' && magic[1] == 'M') return {1, 1};
        return {};
    }
};

TEST_F(MusicWithFake, ConfiguredPictureShowsOrHidesTheArea) {
    const std::string slime = folder.Write("slime.bmp", MakeBmp());
    const std::string broken = folder.Write("broken.bmp", "not an image");
    const std::string gone = folder.Write("gone.bmp", MakeBmp());
    fs::remove(gone);
    // A pipe would stop the game for ever if it were opened to be read.
    const std::string pipe = (folder.dir / "pipe.bmp").string();
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0644), 0);
    folder.Write("Zar.ini", "[画像]\nスライム=" + slime + "\nオーク=" + gone + "\nゴブリン=" +
                                broken + "\nコボルド=" + folder.dir.string() +
                                "\nドラゴン=C:\\Pictures\\dragon.bmp\nミミック=" + pipe +
                                "\nスライム２=slime.bmp\n");
    NoScreen screen;
    zar::ui::Ui ui(screen);
    zar::ui::Window window(ui, "frmMaze");
    window.Move(0, 0, 9000, 7000);
    auto& picture = window.Add<zar::ui::Picture>("picMonster");
    picture.Move(0, 0, 3000, 2000);

    struct Case {
        const char* key;
        bool shown;
    };
    const Case cases[] = {
        {"スライム", true},   {"オーク", false},   {"ゴブリン", false},
        {"コボルド", false},  {"ドラゴン", false}, {"いない", false},
        {"ミミック", false},  {"スライム２", true},  // relative: from the game folder
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        picture.SetVisible(!c.shown);
        music.ShowConfiguredPicture(picture, c.key);
        EXPECT_EQ(picture.visible(), c.shown);
        if (c.shown) {
            EXPECT_EQ(picture.imagePath(), slime);
        }
    }

    Music::PlacePicture(window, picture);
    const zar::ui::Rect expected{window.clientWidth() / 2 - 1500,
                                 static_cast<int>(0.6 * window.clientHeight()) - 1000, 3000, 2000};
    EXPECT_NEAR(picture.geometry().left, expected.left, 1);
    EXPECT_NEAR(picture.geometry().top, expected.top, 1);
    EXPECT_EQ(picture.geometry().width, 3000);
    EXPECT_EQ(picture.geometry().height, 2000);
}

// The SDL2_mixer device, with the dummy audio driver.
class SdlMediaTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { ::setenv("SDL_AUDIODRIVER", "dummy", 1); }

    // Polls the device until it answers `mode`, for at most `seconds`.
    static bool WaitForMode(SdlMedia& media, const std::string& mode, double seconds) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (std::chrono::steady_clock::now() < end) {
            if (media.Send("status Media mode") == mode) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return media.Send("status Media mode") == mode;
    }

    TempFolder folder;
};

// Played once, as the screens' timer finds a piece that has stopped.
TEST_F(SdlMediaTest, PlaysStopsAndRestartsAPiece) {
    SdlMedia media({}, SdlMedia::Looping::Once);
    if (!media.audioOpen()) GTEST_SKIP() << "no audio device: " << media.lastError();
    // Four eighth notes: half a second.
    const std::string midi = MakeMidi({60, 64, 67, 72}, 240);
    struct Case {
        const char* what;
        std::string file;
        bool midi;
    };
    const Case cases[] = {
        {"MIDI", folder.Write("piece.mid", midi), true},
        {"RMID", folder.Write("piece.rmi", WrapRmid(midi)), true},
        {"WAV", folder.Write("piece.wav", MakeWav(300)), false},
        // After a stopped and closed piece, the next one starts afresh.
        {"WAV again", folder.Write("again.wav", MakeWav(200)), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.midi && !media.midiReady()) GTEST_SKIP() << "no General MIDI sound font";
        EXPECT_EQ(media.Send("open \"" + c.file + "\" alias Media"), "");
        EXPECT_EQ(media.lastError(), "");
        EXPECT_EQ(media.Send("status Media mode"), "stopped");
        media.Send("play Media");
        EXPECT_EQ(media.Send("status Media mode"), "playing");
        media.Send("stop Media");
        EXPECT_EQ(media.Send("status Media mode"), "stopped");
        media.Send("play Media");
        EXPECT_EQ(media.Send("status Media mode"), "playing");
        // The piece ends by itself, and starts again from 0.
        EXPECT_TRUE(WaitForMode(media, "stopped", 5));
        media.Send("play Media from 0");
        EXPECT_EQ(media.Send("status Media mode"), "playing");
        media.Send("stop Media");
        media.Send("close Media");
        EXPECT_EQ(media.Send("status Media mode"), "");
    }
}

// The most memory this process has held at once so far, in bytes.
long PeakResidentBytes() {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);) {
        if (line.starts_with("VmHWM:")) return std::stol(line.substr(6)) * 1024;
    }
    return 0;
}

TEST_F(SdlMediaTest, FilesThatCannotBePlayedLeaveTheDeviceClosed) {
    SdlMedia media;
    const std::string noise = folder.Write("noise.mid", std::string(300, '\x42'));
    const std::string badRmid = folder.Write("bad.rmi", std::string("RIFF\x04\0\0\0RMID", 12));
    // Neither waited for nor read without end.
    const std::string pipe = (folder.dir / "pipe.mid").string();
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0644), 0);
    const std::string zero = (folder.dir / "zero.ogg").string();
    fs::create_symlink("/dev/zero", zero);
    // Files the mixer would read whole (it takes what it does not know for a
    // module): refused past the limit rather than read.
    const std::string giant = folder.Write("giant.mod", "M.K.");
    ASSERT_EQ(::truncate(giant.c_str(), off_t{1} << 30), 0);
    const std::string giantMidi = folder.Write("giant.mid", MakeMidi({60}, 240));
    ASSERT_EQ(::truncate(giantMidi.c_str(), off_t{1} << 30), 0);
    const long peak = PeakResidentBytes();
    for (const std::string& file :
         {(folder.dir / "missing.mid").string(), std::string("C:\\Music\\title.mid"),
          folder.dir.string(), noise, badRmid, pipe, zero, giant, giantMidi}) {
        SCOPED_TRACE(file);
        media.Send("open \"" + file + "\" alias Media");
        EXPECT_NE(media.lastError(), "");
        for (const char* cmd : {"play Media", "play Media from 0", "stop Media"}) {
            media.Send(cmd);
        }
        EXPECT_EQ(media.Send("status Media mode"), "");
        media.Send("close Media");
    }
    EXPECT_LT(PeakResidentBytes() - peak, 256L << 20);
}

// A streamed piece is read as it plays: a 1 GiB WAV (sparse, it takes no disk)
// opens, plays and restarts without being read into memory.
TEST_F(SdlMediaTest, AGiantWavIsStreamedNotReadWhole) {
    SdlMedia media;
    if (!media.audioOpen()) GTEST_SKIP() << "no audio device: " << media.lastError();
    constexpr uint32_t kData = 1u << 30;
    std::string head = MakeWav(0);
    head.replace(4, 4, std::string{'\x24', '\0', '\0', '\x40'});   // 36 + kData
    head.replace(40, 4, std::string{'\0', '\0', '\0', '\x40'});    // kData
    const std::string file = folder.Write("giant.wav", head);
    ASSERT_EQ(::truncate(file.c_str(), off_t{44} + kData), 0);

    const long peak = PeakResidentBytes();
    media.Send("open \"" + file + "\" alias Media");
    EXPECT_EQ(media.lastError(), "");
    media.Send("play Media");
    EXPECT_EQ(media.Send("status Media mode"), "playing");
    media.Send("play Media from 0");
    EXPECT_EQ(media.Send("status Media mode"), "playing");
    EXPECT_LT(PeakResidentBytes() - peak, 256L << 20);
    media.Send("close Media");
}

// The timer's restart, the fallback for a piece that stopped in spite of the
// player's own loop.
TEST_F(SdlMediaTest, TheTimerRestartsAPieceThatStopped) {
    SdlMedia media({}, SdlMedia::Looping::Once);
    if (!media.audioOpen() || !media.midiReady()) GTEST_SKIP() << "no MIDI device";
    folder.Write("title.mid", MakeMidi({72}, 120));
    folder.Write("town.mid", MakeMidi({48, 52, 55}, 480));
    folder.Write("Zar.ini", "[ＢＧＭ]\nタイトル=" + (folder.dir / "title.mid").string() +
                                "\n城下=" + (folder.dir / "town.mid").string() + "\n");
    Music music(folder.dir, media);
    music.LoadMusicSettings();

    music.PlayScene(1);
    EXPECT_EQ(media.Send("status Media mode"), "playing");
    ASSERT_TRUE(WaitForMode(media, "stopped", 5));
    music.KeepMusicLooping();
    EXPECT_EQ(media.Send("status Media mode"), "playing");

    music.PlayScene(2);
    EXPECT_EQ(media.Send("status Media mode"), "playing");
    music.PlayScene(0);
    EXPECT_EQ(media.Send("status Media mode"), "");
}

// What this process holds now, in bytes.
long ResidentBytes() {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);) {
        if (line.starts_with("VmRSS:")) return std::stol(line.substr(6)) * 1024;
    }
    return 0;
}

TEST_F(SdlMediaTest, TheSoundFontIsReadOnlyForTheFirstMidiPiece) {
    SdlMedia media;
    if (!media.audioOpen()) GTEST_SKIP() << "no audio device: " << media.lastError();
    const std::string wav = folder.Write("town.wav", MakeWav(200));
    const std::string midi = folder.Write("edge.mid", MakeMidi({60, 64, 67}, 480));
    folder.Write("Zar.ini",
                 "[ＢＧＭ]\nタイトル=" + wav + "\n城下=" + wav + "\n町外れ=" + midi + "\n");
    Music music(folder.dir, media);
    music.LoadMusicSettings();
    for (int slot : {1, 2, 2, 0}) {
        music.PlayScene(slot);
        music.KeepMusicLooping();
    }
    EXPECT_FALSE(media.soundFontOpened());

    const std::string font = SdlMedia::FindSoundFont();
    if (font.empty()) GTEST_SKIP() << "no General MIDI sound font";
    const long before = ResidentBytes();
    // Played while the sound font is read: it counts as playing at once, and
    // sounds as soon as the synthesizer is ready.
    music.PlayScene(3);
    EXPECT_TRUE(media.soundFontOpened());
    EXPECT_EQ(media.Send("status Media mode"), "playing");
    ASSERT_TRUE(media.midiReady());
    EXPECT_EQ(media.Send("status Media mode"), "playing");
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    // Only the instruments played are held, not the whole sound font.
    const std::uintmax_t fontBytes = fs::file_size(font);
    if (fontBytes > (64u << 20)) {
        EXPECT_LT(ResidentBytes() - before, static_cast<long>(fontBytes / 2));
    }
    music.PlayScene(0);

    // Stopped and closed before the synthesizer is ready: nothing starts when
    // it is, and the device closes at once.
    SdlMedia another;
    another.Send("open \"" + midi + "\" alias Media");
    another.Send("play Media");
    another.Send("stop Media");
    EXPECT_EQ(another.Send("status Media mode"), "stopped");
    another.Send("close Media");
    EXPECT_TRUE(another.midiReady());
    EXPECT_EQ(another.Send("status Media mode"), "");
}

using zar::testing::ScopedEnv;

// The longest silence, in milliseconds, in what the disk audio driver wrote
// (16-bit stereo at 44100 Hz) from the first sound on; nullopt when there was
// no sound at all.
std::optional<double> LongestSilenceMs(const std::string& raw) {
    constexpr int kQuiet = 64;
    const size_t frames = raw.size() / 4;
    auto loud = [&raw](size_t frame) {
        int16_t left = 0, right = 0;
        std::memcpy(&left, raw.data() + 4 * frame, 2);
        std::memcpy(&right, raw.data() + 4 * frame + 2, 2);
        return std::abs(left) >= kQuiet || std::abs(right) >= kQuiet;
    };
    size_t frame = 0;
    while (frame < frames && !loud(frame)) ++frame;
    if (frame == frames) return std::nullopt;
    size_t run = 0, longest = 0;
    for (; frame < frames; ++frame) {
        run = loud(frame) ? 0 : run + 1;
        longest = std::max(longest, run);
    }
    return static_cast<double>(longest) * 1000.0 / 44100.0;
}

// A piece loops in the player: the sound written to the device has no
// silence where the piece starts again. Played once, it falls silent until
// the screens' timer finds it stopped.
TEST_F(SdlMediaTest, APieceLoopsWithoutAGap) {
    using Looping = SdlMedia::Looping;
    const std::string wav = folder.Write("loop.wav", MakeWav(300));
    const std::string midi = folder.Write("loop.mid", MakeMidi({60, 67}, 240));  // half a second
    struct Case {
        const char* what;
        std::string file;
        Looping looping;
    };
    const Case cases[] = {
        {"WAV", wav, Looping::InPlayer},
        {"MIDI", midi, Looping::InPlayer},
        {"WAV once", wav, Looping::Once},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const bool loops = c.looping == Looping::InPlayer;
        const std::string out = (folder.dir / (std::string(c.what) + ".raw")).string();
        {
            ScopedEnv driver("SDL_AUDIODRIVER", "disk");
            ScopedEnv file("SDL_DISKAUDIOFILE", out);
            SdlMedia media({}, c.looping);
            if (!media.audioOpen()) GTEST_SKIP() << "no disk audio: " << media.lastError();
            if (c.file == midi && !media.midiReady()) GTEST_SKIP() << "no General MIDI sound font";
            media.Send("open \"" + c.file + "\" alias Media");
            media.Send("play Media");
            std::this_thread::sleep_for(std::chrono::milliseconds(1300));
            EXPECT_EQ(media.Send("status Media mode"), loops ? "playing" : "stopped");
        }
        std::ifstream in(out, std::ios::binary);
        const std::string raw((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        const std::optional<double> silence = LongestSilenceMs(raw);
        ASSERT_TRUE(silence.has_value()) << "nothing was heard";
        if (loops) {
            EXPECT_LT(*silence, 20.0);
        } else {
            EXPECT_GT(*silence, 200.0);
        }
    }
}

}  // namespace

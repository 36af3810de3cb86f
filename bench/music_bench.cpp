// What a window waits for when a screen asks for its music, with the real
// SDL2_mixer device (dummy audio driver unless SDL_AUDIODRIVER says otherwise)
// and the General MIDI sound font: switching between two MIDI pieces, and
// restarting a piece that has played to its end (goal: each under 30 ms);
// what the first MIDI piece costs (the game's wait, the synthesizer's load in
// the background, the memory it then holds: only the instruments played);
// what a game without MIDI reads of the sound font (nothing); how long closing
// the device takes after a piece played a while; and the longest silence where
// a piece starts again, looped by the player or by the screens' timer (with
// the disk audio driver, whose output is looked at).
#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <thread>

#include "music/music.h"
#include "support/midi_files.h"
#include "support/scoped_env.h"
#include "ui/sdl/sdl_media.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using zar::testing::MakeMidi;
using zar::ui::SdlMedia;

double Seconds(Clock::duration d) {
    return std::chrono::duration<double>(d).count();
}

// What this process holds now, in MiB.
double ResidentMiB() {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);) {
        if (line.starts_with("VmRSS:")) return std::stod(line.substr(6)) / 1024.0;
    }
    return 0;
}

// A WAV file: `ms` milliseconds of a 440 Hz tone, 44100 Hz, mono, 16 bits.
std::string MakeWav(int ms) {
    return zar::testing::MakeWav(ms, 44100, [](uint32_t i) {
        return 8000.0 * std::sin(2.0 * 3.14159265358979 * 440.0 * i / 44100.0);
    });
}

// A game folder whose Zar.ini names three MIDI pieces: two of a few seconds
// for the title and the town, and a very short one for the tavern; beside
// them a piece of over two minutes and two that loop for the other
// benchmarks.
struct Folder {
    fs::path dir;
    std::string title, town, tavern, minute, wav, midiLoop;

    Folder() {
        ::setenv("SDL_AUDIODRIVER", "dummy", 0);
        dir = fs::temp_directory_path() / ("zar-music-bench-" + std::to_string(::getpid()));
        fs::create_directories(dir);
        title = Write("title.mid", MakeMidi({60, 64, 67, 72, 67, 64}, 480));
        town = Write("town.mid", MakeMidi({48, 55, 52, 55, 48}, 480));
        tavern = Write("tavern.mid", MakeMidi({72}, 24));
        // 140 half notes at 120 beats a minute: over two minutes.
        minute = Write("minute.mid", MakeMidi({60, 62, 64, 65, 67, 69, 71, 72, 71, 69, 67, 65, 64, 62,
                                               60, 62, 64, 65, 67, 69, 71, 72, 71, 69, 67, 65, 64, 62,
                                               60, 62, 64, 65, 67, 69, 71, 72, 71, 69, 67, 65, 64, 62,
                                               60, 62, 64, 65, 67, 69, 71, 72, 71, 69, 67, 65, 64, 62,
                                               60, 62, 64, 65, 67, 69, 71, 72, 71, 69, 67, 65, 64, 62,
                                               60, 62, 64, 65, 67, 69, 71, 72, 71, 69, 67, 65, 64, 62,
                                               60, 62, 64, 65, 67, 69, 71, 72, 71, 69, 67, 65, 64, 62,
                                               60, 62, 64, 65, 67, 69, 71, 72, 71, 69, 67, 65, 64, 62,
                                               60, 62, 64, 65, 67, 69, 71, 72, 71, 69, 67, 65, 64, 62,
                                               60, 62, 64, 65, 67, 69, 71, 72, 71, 69, 67, 65, 64, 62},
                                              960));
        // Pieces that end between two ticks of the screens' timer.
        wav = Write("loop.wav", MakeWav(700));
        midiLoop = Write("loop.mid", MakeMidi({60, 64, 67, 64, 60, 64, 67}, 240));  // 1.75 s
        Write("Zar.ini", "[ＢＧＭ]\nタイトル=" + title + "\n城下=" + town + "\n酒場=" + tavern +
                             "\n町外れ=" + wav + "\n迷宮１=" + midiLoop + "\n");
    }
    ~Folder() {
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
    std::string Write(const char* name, const std::string& bytes) const {
        std::ofstream(dir / name, std::ios::binary) << bytes;
        return (dir / name).string();
    }
};

Folder& TheFolder() {
    static Folder folder;
    return folder;
}

// One device with its sound font loaded, shared by the switching benchmarks.
// Only one device exists at a time: the others drop it first.
struct Setup {
    std::unique_ptr<SdlMedia> media;
    std::unique_ptr<zar::Music> music;

    Setup() {
        TheFolder();  // first: it chooses the audio driver
        media = std::make_unique<SdlMedia>();
        music = std::make_unique<zar::Music>(TheFolder().dir, *media);
        music->LoadMusicSettings();
        media->midiReady();  // the sound font is read before the timing starts
    }
    bool playing() { return media->Send("status Media mode") == "playing"; }
};

std::unique_ptr<Setup>& TheSetupSlot() {
    static std::unique_ptr<Setup> setup;
    return setup;
}

Setup& TheSetup() {
    if (!TheSetupSlot()) TheSetupSlot() = std::make_unique<Setup>();
    return *TheSetupSlot();
}

// Before a benchmark makes its own device: the one shared is dropped, and the
// folder (which chooses the dummy audio driver) is made.
void DropSetup() {
    TheSetupSlot().reset();
    TheFolder();
}

void PlaySceneSwitchMidi(benchmark::State& st) {
    Setup& s = TheSetup();
    if (!s.media->audioOpen() || !s.media->midiReady()) {
        st.SkipWithError("no sound device or no sound font");
        return;
    }
    int slot = zar::kMusicTitle;
    for (auto _ : st) {
        s.music->PlayScene(slot);
        slot = slot == zar::kMusicTitle ? zar::kMusicTown : zar::kMusicTitle;
    }
    if (!s.playing()) st.SkipWithError("the piece is not playing");
    s.music->PlayScene(0);
}
BENCHMARK(PlaySceneSwitchMidi)->Unit(benchmark::kMicrosecond);

// One timer tick that finds the piece ended and starts it again: the fallback
// for a piece that stopped, so with a device that plays a piece once.
void RestartFinishedMidi(benchmark::State& st) {
    DropSetup();
    SdlMedia media({}, SdlMedia::Looping::Once);
    if (!media.audioOpen() || !media.midiReady()) {
        st.SkipWithError("no sound device or no sound font");
        return;
    }
    zar::Music music(TheFolder().dir, media);
    music.LoadMusicSettings();
    auto playing = [&media] { return media.Send("status Media mode") == "playing"; };
    music.PlayScene(zar::kMusicTavern);
    for (auto _ : st) {
        st.PauseTiming();
        const auto give_up = Clock::now() + std::chrono::seconds(5);
        while (playing() && Clock::now() < give_up) {
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        st.ResumeTiming();
        music.KeepMusicLooping();
    }
    if (!playing()) st.SkipWithError("the piece did not restart");
    music.PlayScene(0);
}
BENCHMARK(RestartFinishedMidi)->Unit(benchmark::kMicrosecond)->Iterations(30);

// The first MIDI piece of a run, from a device that has read no sound font:
// the time is what the game's thread waits for the scene request; the
// counters give when the synthesizer was ready (read in the background) and
// the memory the device then holds with the piece playing.
void FirstMidiPiece(benchmark::State& st) {
    DropSetup();
    double readyS = 0;
    double heldMiB = 0;
    for (auto _ : st) {
        st.PauseTiming();
        const double before = ResidentMiB();
        {
            SdlMedia media;
            if (!media.audioOpen() || SdlMedia::FindSoundFont().empty()) {
                st.SkipWithError("no sound device or no sound font");
                return;
            }
            zar::Music music(TheFolder().dir, media);
            music.LoadMusicSettings();
            st.ResumeTiming();
            const auto start = Clock::now();
            music.PlayScene(zar::kMusicTitle);
            st.PauseTiming();
            media.midiReady();
            readyS += Seconds(Clock::now() - start);
            std::this_thread::sleep_for(std::chrono::milliseconds(500));
            heldMiB += ResidentMiB() - before;
        }
        st.ResumeTiming();
    }
    st.counters["synth_ready_ms"] = benchmark::Counter(readyS * 1000 / st.iterations());
    st.counters["held_MiB"] = benchmark::Counter(heldMiB / st.iterations());
}
BENCHMARK(FirstMidiPiece)->Unit(benchmark::kMicrosecond)->Iterations(3);

// A game whose music is all sampled: scene switches and timer ticks without
// the sound font ever being read (sound_font_read 0).
void NoMidiMusic(benchmark::State& st) {
    DropSetup();
    SdlMedia media;
    if (!media.audioOpen()) {
        st.SkipWithError("no sound device");
        return;
    }
    zar::Music music(TheFolder().dir, media);
    music.LoadMusicSettings();
    for (auto _ : st) {
        music.PlayScene(zar::kMusicEdgeOfTown);
        music.KeepMusicLooping();
    }
    music.PlayScene(0);
    st.counters["sound_font_read"] = benchmark::Counter(media.soundFontOpened() ? 1 : 0);
}
BENCHMARK(NoMidiMusic)->Unit(benchmark::kMicrosecond);

// Closing the device (as the game does when it ends) after a long MIDI piece
// played for `seconds`.
void CloseAfterPlay(benchmark::State& st) {
    DropSetup();
    const auto playFor = std::chrono::seconds(st.range(0));
    for (auto _ : st) {
        st.PauseTiming();
        auto media = std::make_unique<SdlMedia>();
        if (!media->audioOpen() || !media->midiReady()) {
            st.SkipWithError("no sound device or no sound font");
            return;
        }
        media->Send("open \"" + TheFolder().minute + "\" alias Media");
        media->Send("play Media");
        std::this_thread::sleep_for(playFor);
        media->Send("stop Media");
        media->Send("close Media");
        st.ResumeTiming();
        media.reset();
    }
}
BENCHMARK(CloseAfterPlay)->Arg(1)->Arg(20)->Unit(benchmark::kMillisecond)->Iterations(1);

using zar::testing::ScopedEnv;

// The longest silence, in ms, in 16-bit stereo sound at 44100 Hz from its
// first sound on.
double LongestSilenceMs(const std::string& raw) {
    const size_t frames = raw.size() / 4;
    auto loud = [&raw](size_t frame) {
        int16_t left = 0, right = 0;
        std::memcpy(&left, raw.data() + 4 * frame, 2);
        std::memcpy(&right, raw.data() + 4 * frame + 2, 2);
        return std::abs(left) >= 64 || std::abs(right) >= 64;
    };
    size_t frame = 0;
    while (frame < frames && !loud(frame)) ++frame;
    size_t run = 0, longest = 0;
    for (; frame < frames; ++frame) {
        run = loud(frame) ? 0 : run + 1;
        longest = std::max(longest, run);
    }
    return static_cast<double>(longest) * 1000.0 / 44100.0;
}

// A piece of 0.7 s (WAV) or 1.75 s (MIDI) played for four seconds, with the
// screens' one-second timer ticking: the longest silence heard (the sound the
// disk driver wrote; a MIDI piece's last note rings on past its end, so this
// says little for MIDI) and the longest time the device said "stopped", from
// the piece's end to its restart. Arguments: 0 WAV / 1 MIDI; 1 looped by the
// player / 0 played once and restarted by the timer alone.
void LoopGap(benchmark::State& st) {
    DropSetup();
    const bool midi = st.range(0) == 1;
    const auto looping = st.range(1) == 1 ? SdlMedia::Looping::InPlayer : SdlMedia::Looping::Once;
    const std::string out = (TheFolder().dir / "loop.raw").string();
    double silenceMs = 0;
    double stoppedMs = 0;
    for (auto _ : st) {
        {
            ScopedEnv driver("SDL_AUDIODRIVER", "disk");
            ScopedEnv file("SDL_DISKAUDIOFILE", out);
            SdlMedia media({}, looping);
            if (!media.audioOpen() || (midi && !media.midiReady())) {
                st.SkipWithError("no disk audio or no sound font");
                return;
            }
            zar::Music music(TheFolder().dir, media);
            music.LoadMusicSettings();
            music.PlayScene(midi ? zar::kMusicMaze1 : zar::kMusicEdgeOfTown);
            const auto start = Clock::now();
            auto tick = start + std::chrono::seconds(1);
            // When the piece was first seen stopped, while it stays stopped.
            bool stopped = false;
            Clock::time_point stoppedSince = start;
            while (Clock::now() < start + std::chrono::seconds(4)) {
                const auto now = Clock::now();
                if (media.Send("status Media mode") == "stopped") {
                    if (!stopped) stoppedSince = now;
                    stopped = true;
                    stoppedMs = std::max(stoppedMs, Seconds(now - stoppedSince) * 1000);
                } else {
                    stopped = false;
                }
                if (now >= tick) {
                    music.KeepMusicLooping();
                    tick += std::chrono::seconds(1);
                }
                std::this_thread::sleep_for(std::chrono::milliseconds(2));
            }
            music.PlayScene(0);
        }
        std::ifstream in(out, std::ios::binary);
        silenceMs = std::max(silenceMs, LongestSilenceMs(std::string(
                                            std::istreambuf_iterator<char>(in),
                                            std::istreambuf_iterator<char>())));
    }
    st.counters["longest_silence_ms"] = benchmark::Counter(silenceMs);
    st.counters["longest_stopped_ms"] = benchmark::Counter(stoppedMs);
}
BENCHMARK(LoopGap)
    ->ArgsProduct({{0, 1}, {1, 0}})
    ->ArgNames({"midi", "in_player"})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

}  // namespace

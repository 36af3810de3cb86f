// What a window waits for when a screen asks for its music, with the real
// SDL2_mixer device (dummy audio driver unless SDL_AUDIODRIVER says otherwise)
// and the General MIDI sound font: switching between two MIDI pieces, and
// restarting a piece that has played to its end. Goal: each under 30 ms.
#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <memory>
#include <string>
#include <thread>

#include "music/music.h"
#include "support/midi_files.h"
#include "ui/sdl/sdl_media.h"

namespace {

namespace fs = std::filesystem;

using zar::testing::MakeMidi;

// A game folder whose Zar.ini names three MIDI pieces: two of a few seconds
// for the title and the town, and a very short one for the tavern.
struct Setup {
    fs::path dir;
    std::unique_ptr<zar::ui::SdlMedia> media;
    std::unique_ptr<zar::Music> music;

    Setup() {
        ::setenv("SDL_AUDIODRIVER", "dummy", 0);
        dir = fs::temp_directory_path() / ("zar-music-bench-" + std::to_string(::getpid()));
        fs::create_directories(dir);
        auto write = [&](const char* name, const std::string& bytes) {
            std::ofstream(dir / name, std::ios::binary) << bytes;
            return (dir / name).string();
        };
        const std::string title = write("title.mid", MakeMidi({60, 64, 67, 72, 67, 64}, 480));
        const std::string town = write("town.mid", MakeMidi({48, 55, 52, 55, 48}, 480));
        const std::string tavern = write("tavern.mid", MakeMidi({72}, 24));
        write("Zar.ini", "[ＢＧＭ]\nタイトル=" + title + "\n城下=" + town + "\n酒場=" + tavern + "\n");
        media = std::make_unique<zar::ui::SdlMedia>();
        music = std::make_unique<zar::Music>(dir, *media);
        music->LoadMusicSettings();
        media->midiReady();  // the sound font is loaded once, at start-up
    }
    ~Setup() {
        music.reset();
        media.reset();
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
    bool playing() { return media->Send("status Media mode") == "playing"; }
};

Setup& TheSetup() {
    static Setup setup;
    return setup;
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

// One timer tick that finds the piece ended and starts it again.
void RestartFinishedMidi(benchmark::State& st) {
    Setup& s = TheSetup();
    if (!s.media->audioOpen() || !s.media->midiReady()) {
        st.SkipWithError("no sound device or no sound font");
        return;
    }
    s.music->PlayScene(zar::kMusicTavern);
    for (auto _ : st) {
        st.PauseTiming();
        const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (s.playing() && std::chrono::steady_clock::now() < give_up) {
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        st.ResumeTiming();
        s.music->KeepMusicLooping();
    }
    if (!s.playing()) st.SkipWithError("the piece did not restart");
    s.music->PlayScene(0);
}
BENCHMARK(RestartFinishedMidi)->Unit(benchmark::kMicrosecond)->Iterations(30);

}  // namespace

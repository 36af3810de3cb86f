#include "ui/sdl/sdl_media.h"

#include <SDL.h>
#include <SDL_mixer.h>
#include <fluidsynth.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <limits>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include "core/file_io.h"

namespace zar::ui {

namespace {

// The usual Debian places of a General MIDI sound font, best first.
constexpr const char* kDebianSoundFonts[] = {
    "/usr/share/sounds/sf2/FluidR3_GM.sf2",
    "/usr/share/sounds/sf2/default-GM.sf2",
    "/usr/share/soundfonts/FluidR3_GM.sf2",
    "/usr/share/soundfonts/default.sf2",
    "/usr/share/sounds/sf2/TimGM6mb.sf2",
};

// Any size: a streamed piece is read as it plays, never whole.
constexpr std::uintmax_t kAnySize = std::numeric_limits<std::uintmax_t>::max();

// Whether SDL2_mixer streams a file that starts with `head` (its first 12
// bytes) from the file as it plays: WAV, AIFF, Ogg (Vorbis, Opus), FLAC, MP3.
// Anything else it takes for a module, which it reads whole.
bool IsStreamed(const std::string& head) {
    if (head.size() < 12) return false;
    auto is = [&head](size_t at, const char* magic) {
        return head.compare(at, std::strlen(magic), magic) == 0;
    };
    const auto b0 = static_cast<unsigned char>(head[0]);
    const auto b1 = static_cast<unsigned char>(head[1]);
    return (is(0, "RIFF") && is(8, "WAVE")) || is(0, "FORM") || is(0, "OggS") ||
           is(0, "fLaC") || is(0, "ID3") || (b0 == 0xFF && (b1 & 0xE0) == 0xE0);
}

// Reads up to n bytes from the current position; how many were read.
size_t ReadUpTo(int fd, char* out, size_t n) {
    size_t got = 0;
    while (got < n) {
        const ssize_t r = ::read(fd, out + got, n - got);
        if (r < 0 && errno == EINTR) continue;
        if (r <= 0) break;
        got += static_cast<size_t>(r);
    }
    return got;
}

// An open music file as SDL2_mixer's source, which it reads as it plays (and
// closes); nullptr (closing the descriptor) when it cannot be made.
SDL_RWops* StreamFrom(int fd) {
    FILE* file = ::fdopen(fd, "rb");
    if (!file) {
        ::close(fd);
        return nullptr;
    }
    SDL_RWops* source = SDL_RWFromFP(file, SDL_TRUE);
    if (!source) std::fclose(file);
    return source;
}

// A sound font that can be read: a regular file (not a pipe, which would stop
// the synthesizer's loader for ever) that the user may read.
bool IsReadableFile(const std::string& path) {
    std::error_code ec;
    if (path.empty() || !std::filesystem::is_regular_file(path, ec)) return false;
    return ::access(path.c_str(), R_OK) == 0;
}

uint32_t LittleEndian32(const std::string& s, size_t at) {
    return static_cast<uint32_t>(static_cast<unsigned char>(s[at])) |
           static_cast<uint32_t>(static_cast<unsigned char>(s[at + 1])) << 8 |
           static_cast<uint32_t>(static_cast<unsigned char>(s[at + 2])) << 16 |
           static_cast<uint32_t>(static_cast<unsigned char>(s[at + 3])) << 24;
}

// The Standard MIDI file inside a RIFF "RMID" file (its "data" chunk), or
// nullopt when there is none.
std::optional<std::string> UnwrapRmid(const std::string& bytes) {
    size_t at = 12;
    while (at + 8 <= bytes.size()) {
        const uint32_t size = LittleEndian32(bytes, at + 4);
        const size_t body = at + 8;
        if (size > bytes.size() - body) return std::nullopt;
        if (bytes.compare(at, 4, "data") == 0) {
            std::string smf = bytes.substr(body, size);
            if (smf.compare(0, 4, "MThd") == 0) return smf;
            return std::nullopt;
        }
        at = body + size + (size & 1);
    }
    return std::nullopt;
}

}  // namespace

struct SdlMedia::Impl {
    enum class Kind { None, Midi, Stream };

    Looping looping = Looping::InPlayer;

    // The device.
    bool sdlStarted = false;
    bool audioOpen = false;
    int rate = 0;
    Uint16 format = 0;
    int channels = 0;

    // The synthesizer, made at the first MIDI piece: `soundFont` is read by
    // `loader`, which hands the synthesizer over under `lock` when it is done.
    std::string soundFont;  // as given, then the one being read
    bool loadStarted = false;
    std::thread loader;

    // The open piece.
    Kind kind = Kind::None;
    bool stopped = false;  // stopped by command
    bool started = false;  // a Stream piece has been played since it was opened
    std::string path;
    Mix_Music* music = nullptr;  // a piece that is not MIDI
    std::string error;

    // The audio thread renders under this lock; the synthesizer is handed over
    // and the player is created, stopped and deleted under it, and what the
    // members below hold changes only under it. Never call into SDL_mixer
    // while holding it (the mixer holds its own lock around the rendering).
    std::mutex lock;
    fluid_settings_t* settings = nullptr;
    fluid_synth_t* synth = nullptr;
    bool loading = false;          // the sound font is being read
    std::string midi;              // the open MIDI piece's bytes
    bool startWhenLoaded = false;  // played before the synthesizer was ready
    fluid_player_t* player = nullptr;
    std::vector<float> scratch;  // audio thread only

    // Starts reading the sound font in the background, unless that was done
    // already; false when there is no sound font or the device's sound cannot
    // be rendered.
    bool StartLoading() {
        if (loadStarted) return true;
        const bool formatKnown = format == AUDIO_S16SYS || format == AUDIO_F32SYS;
        const std::string font = soundFont.empty() ? FindSoundFont() : soundFont;
        if (!formatKnown || channels < 1 || rate <= 0 || !IsReadableFile(font)) return false;
        soundFont = font;
        loadStarted = true;
        {
            std::lock_guard<std::mutex> guard(lock);
            loading = true;
        }
        loader = std::thread([this] { LoadSynth(); });
        return true;
    }

    // The loader: makes the synthesizer, reads the sound font's instruments
    // (their samples only when a piece chooses them), then hands it over and
    // starts the piece that was played meanwhile.
    void LoadSynth() {
        fluid_settings_t* made = new_fluid_settings();
        fluid_synth_t* ready = nullptr;
        if (made) {
            fluid_settings_setnum(made, "synth.sample-rate", rate);
            fluid_settings_setnum(made, "synth.gain", 0.5);
            fluid_settings_setint(made, "synth.dynamic-sample-loading", 1);
            ready = new_fluid_synth(made);
            if (ready && fluid_synth_sfload(ready, soundFont.c_str(), 1) == FLUID_FAILED) {
                delete_fluid_synth(ready);
                ready = nullptr;
            }
        }
        std::lock_guard<std::mutex> guard(lock);
        settings = made;
        synth = ready;
        loading = false;
        if (synth && startWhenLoaded) StartMidiLocked();
        startWhenLoaded = false;
    }

    bool MidiReady() {
        if (!StartLoading()) return false;
        if (loader.joinable()) loader.join();
        std::lock_guard<std::mutex> guard(lock);
        return synth != nullptr;
    }

    // The mixer's music hook while a MIDI piece is open: the synthesizer's
    // stereo output, in the device's format and channel count (silence until
    // the synthesizer is ready).
    static void SDLCALL Render(void* udata, Uint8* stream, int len) {
        auto& m = *static_cast<Impl*>(udata);
        const int sampleBytes = m.format == AUDIO_F32SYS ? 4 : 2;
        const int frames = len / (sampleBytes * m.channels);
        std::lock_guard<std::mutex> guard(m.lock);
        if (!m.synth || frames <= 0) {
            std::memset(stream, 0, static_cast<size_t>(len));
            return;
        }
        m.scratch.resize(static_cast<size_t>(frames) * 2);
        float* lr = m.scratch.data();
        fluid_synth_write_float(m.synth, frames, lr, 0, 2, lr, 1, 2);
        for (int f = 0; f < frames; ++f) {
            const float left = lr[2 * f];
            const float right = lr[2 * f + 1];
            for (int c = 0; c < m.channels; ++c) {
                float v = m.channels == 1 ? (left + right) / 2 : c == 0 ? left : c == 1 ? right : 0;
                v = std::clamp(v, -1.0f, 1.0f);
                const size_t at = static_cast<size_t>(f * m.channels + c) * sampleBytes;
                if (m.format == AUDIO_F32SYS) {
                    std::memcpy(stream + at, &v, sizeof v);
                } else {
                    const int16_t s = static_cast<int16_t>(v * 32767.0f);
                    std::memcpy(stream + at, &s, sizeof s);
                }
            }
        }
    }

    // Under `lock`, with the synthesizer ready: starts the MIDI piece from its
    // beginning with a fresh player, looping in the player unless told not to.
    void StartMidiLocked() {
        DeletePlayerLocked();
        player = new_fluid_player(synth);
        if (!player) return;
        if (looping == Looping::InPlayer) fluid_player_set_loop(player, -1);
        if (fluid_player_add_mem(player, midi.data(), midi.size()) != FLUID_OK ||
            fluid_player_play(player) != FLUID_OK) {
            DeletePlayerLocked();
        }
    }

    // Under `lock`.
    void DeletePlayerLocked() {
        if (player) {
            fluid_player_stop(player);
            delete_fluid_player(player);
            player = nullptr;
        }
        if (synth) fluid_synth_all_sounds_off(synth, -1);
    }

    // Under `lock`: whether the MIDI piece plays (or will, once the
    // synthesizer is ready).
    bool MidiPlayingLocked() {
        if (!player) return startWhenLoaded;
        if (fluid_player_get_status(player) != FLUID_PLAYER_PLAYING) return false;
        if (looping == Looping::InPlayer) return true;
        // Played once, the player lingers a little after the last event; the
        // piece has ended with its last event.
        const int total = fluid_player_get_total_ticks(player);
        return total <= 0 || fluid_player_get_current_tick(player) < total;
    }

    void Open(const std::string& file) {
        if (kind != Kind::None) {
            error = "the device is already open";
            return;
        }
        if (!audioOpen) {
            error = "no sound device";
            return;
        }
        // Only a regular file: a pipe would stop the game, a device never ends.
        std::string why;
        const int fd = OpenFileToRead(file, kAnySize, &why);
        if (fd < 0) {
            error = why.empty() ? "no such file: " + file : why;
            return;
        }
        char head[12] = {};
        const std::string start(head, ReadUpTo(fd, head, sizeof head));
        const bool smf = start.compare(0, 4, "MThd") == 0;
        const bool rmid = start.size() == 12 && start.compare(0, 4, "RIFF") == 0 &&
                          start.compare(8, 4, "RMID") == 0;
        ::close(fd);
        if (smf || rmid) {
            // The synthesizer plays from memory: this one is read whole.
            std::optional<std::string> read = ReadWholeFile(file, kMusicInMemoryLimit, &why);
            if (!read) {
                error = "not a playable MIDI file: " + file + " (" + why + ")";
                return;
            }
            std::string bytes = std::move(*read);
            if (rmid) {
                std::optional<std::string> inner = UnwrapRmid(bytes);
                if (!inner) {
                    error = "no MIDI data in " + file;
                    return;
                }
                bytes = std::move(*inner);
            }
            if (!StartLoading()) {
                error = "no sound font for MIDI";
                return;
            }
            {
                std::lock_guard<std::mutex> guard(lock);
                if (!loading && !synth) {
                    error = "the sound font cannot be read: " + soundFont;
                    return;
                }
                midi = std::move(bytes);
                startWhenLoaded = false;
            }
            kind = Kind::Midi;
            Mix_HookMusic(&Impl::Render, this);
        } else {
            if (!LoadStream(file)) return;
            kind = Kind::Stream;
        }
        path = file;
        stopped = false;
    }

    // Loads a piece that is not MIDI into `music`. MIDI is the synthesizer's
    // alone: what reaches this point is no MIDI file the synthesizer takes, so
    // SDL2_mixer's own MIDI players (which would load a sound font again for
    // every piece) are not asked either. The mixer reads the file as it plays,
    // but for a module (see IsStreamed), which is refused past
    // kMusicInMemoryLimit. The file is opened and looked at anew each time:
    // the name may stand for a pipe, or for a giant, by now.
    bool LoadStream(const std::string& file) {
        std::string why;
        const int fd = OpenFileToRead(file, kAnySize, &why);
        if (fd < 0) {
            error = why.empty() ? "no such file: " + file : why;
            return false;
        }
        char head[12] = {};
        const bool streamed = IsStreamed(std::string(head, ReadUpTo(fd, head, sizeof head)));
        struct stat st;
        const bool tooLarge =
            !streamed && (::fstat(fd, &st) != 0 || st.st_size < 0 ||
                          static_cast<std::uintmax_t>(st.st_size) > kMusicInMemoryLimit);
        if (tooLarge || ::lseek(fd, 0, SEEK_SET) != 0) {
            ::close(fd);
            error = "not a playable music file: " + file;
            return false;
        }
        SDL_RWops* source = StreamFrom(fd);
        if (!source) {
            error = "cannot read " + file;
            return false;
        }
        music = Mix_LoadMUS_RW(source, 1);
        if (music && Mix_GetMusicType(music) == MUS_MID) {
            Mix_FreeMusic(music);
            music = nullptr;
            error = "not a playable music file: " + file;
            return false;
        }
        if (!music) error = "cannot play " + file + ": " + Mix_GetError();
        return music != nullptr;
    }

    void Play(bool fromStart) {
        if (kind == Kind::Midi) {
            std::lock_guard<std::mutex> guard(lock);
            if (!synth) {
                // Started by the loader as soon as the sound font is read.
                startWhenLoaded = loading;
            } else if (!fromStart && player && stopped &&
                       fluid_player_get_status(player) != FLUID_PLAYER_DONE) {
                fluid_player_play(player);  // resumed where it stopped
            } else if (fromStart || stopped || !MidiPlayingLocked()) {
                StartMidiLocked();
            }
        } else if (kind == Kind::Stream) {
            if (fromStart) {
                // Reloaded, so that every kind of file starts at its beginning.
                Mix_HaltMusic();
                Mix_FreeMusic(music);
                music = nullptr;
                if (!LoadStream(path)) {
                    Close();
                    return;
                }
            }
            // The mixer's own paused flag outlives a halted piece, so the
            // device keeps its own: started, and stopped by command.
            if (fromStart || !started || (!stopped && !Mix_PlayingMusic())) {
                const int loops = looping == Looping::InPlayer ? -1 : 1;
                if (Mix_PlayMusic(music, loops) != 0) error = Mix_GetError();
                started = true;
            } else if (stopped) {
                Mix_ResumeMusic();
            }
        }
        stopped = false;
    }

    void Stop() {
        if (kind == Kind::Midi) {
            std::lock_guard<std::mutex> guard(lock);
            startWhenLoaded = false;
            if (player) fluid_player_stop(player);
            if (synth) fluid_synth_all_sounds_off(synth, -1);
        } else if (kind == Kind::Stream) {
            if (started) Mix_PauseMusic();
        }
        if (kind != Kind::None) stopped = true;
    }

    void Close() {
        if (kind == Kind::Midi) {
            Mix_HookMusic(nullptr, nullptr);  // the audio thread no longer renders
            std::lock_guard<std::mutex> guard(lock);
            DeletePlayerLocked();
            startWhenLoaded = false;
            midi.clear();
        } else if (kind == Kind::Stream) {
            Mix_HaltMusic();
            Mix_FreeMusic(music);
            music = nullptr;
        }
        kind = Kind::None;
        stopped = false;
        started = false;
        path.clear();
    }

    std::string Mode() {
        if (kind == Kind::None) return "";
        if (stopped) return "stopped";
        if (kind == Kind::Midi) {
            std::lock_guard<std::mutex> guard(lock);
            return MidiPlayingLocked() ? "playing" : "stopped";
        }
        return started && Mix_PlayingMusic() ? "playing" : "stopped";
    }
};

SdlMedia::SdlMedia(std::string soundFont, Looping looping) : impl_(std::make_unique<Impl>()) {
    Impl& m = *impl_;
    m.looping = looping;
    m.soundFont = std::move(soundFont);
    // The window belongs to the other back end: SDL must not take Ctrl-C away.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        m.error = SDL_GetError();
        return;
    }
    m.sdlStarted = true;
    // Buffers of 1024 frames (23 ms): closing the device lets two of them
    // drain, which the game's end waits for.
    if (Mix_OpenAudio(44100, AUDIO_S16SYS, 2, 1024) != 0) {
        m.error = Mix_GetError();
        return;
    }
    m.audioOpen = true;
    Mix_QuerySpec(&m.rate, &m.format, &m.channels);
}

SdlMedia::~SdlMedia() {
    Impl& m = *impl_;
    m.Close();
    if (m.loader.joinable()) m.loader.join();
    if (m.audioOpen) Mix_CloseAudio();
    if (m.synth) delete_fluid_synth(m.synth);
    if (m.settings) delete_fluid_settings(m.settings);
    if (m.sdlStarted) SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

std::string SdlMedia::Send(const std::string& command) {
    Impl& m = *impl_;
    m.error.clear();
    const MediaCommand cmd = ParseMediaCommand(command);
    switch (cmd.verb) {
        case MediaCommand::Verb::Open:
            m.Open(cmd.path);
            break;
        case MediaCommand::Verb::Play:
            m.Play(cmd.fromStart);
            break;
        case MediaCommand::Verb::Stop:
            m.Stop();
            break;
        case MediaCommand::Verb::Close:
            m.Close();
            break;
        case MediaCommand::Verb::StatusMode:
            return m.Mode();
        case MediaCommand::Verb::Unknown:
            m.error = "unknown command: " + command;
            break;
    }
    return "";
}

bool SdlMedia::audioOpen() const {
    return impl_->audioOpen;
}

bool SdlMedia::midiReady() {
    return impl_->audioOpen && impl_->MidiReady();
}

bool SdlMedia::soundFontOpened() const {
    return impl_->loadStarted;
}

const std::string& SdlMedia::lastError() const {
    return impl_->error;
}

std::string SdlMedia::FindSoundFont() {
    if (const char* list = std::getenv("SDL_SOUNDFONTS")) {
        std::string paths(list);
        size_t start = 0;
        while (start <= paths.size()) {
            const size_t end = paths.find_first_of(":;", start);
            const std::string one =
                paths.substr(start, end == std::string::npos ? std::string::npos : end - start);
            if (IsReadableFile(one)) return one;
            if (end == std::string::npos) break;
            start = end + 1;
        }
    }
    for (const char* path : kDebianSoundFonts) {
        if (IsReadableFile(path)) return path;
    }
    return "";
}

}  // namespace zar::ui

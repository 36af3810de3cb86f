// The media device on SDL2_mixer: one piece at a time, answering the command
// strings of ui/media.h.
//
// MIDI files (Standard MIDI files, also wrapped in a RIFF "RMID" file) are
// played by one FluidSynth synthesizer that renders into the mixer's music
// stream. It is made when the first MIDI piece is opened, never before: a game
// without MIDI music never reads the sound font. Its General MIDI sound font
// is then read in the background (the piece starts when it is ready) with
// dynamic sample loading, so that only the instruments played are held, and
// stays loaded for the rest of the run; opening, switching and restarting a
// piece then costs well under a millisecond instead of loading the sound font
// again for every piece, which SDL2_mixer's own MIDI player does. OGG, MP3 and
// WAV files go through SDL2_mixer's music player.
//
// A piece loops in the player itself, without a gap; the screens' timer, which
// restarts a piece that has stopped ("status" then "play from 0"), is the
// fallback for a piece that stopped all the same.
//
// Everything fails silently: with no sound device, no sound font, or a file
// that cannot be read, "open" leaves the device closed and the game goes on
// without music. Only one SdlMedia should exist at a time (the mixer is
// process-wide).
#pragma once

#include <memory>
#include <string>

#include "ui/media.h"

namespace zar::ui {

class SdlMedia : public MediaCommands {
public:
    // How "play" plays a piece: looping in the player, without a gap (the
    // game's way), or once, leaving the restart to the screens' timer.
    enum class Looping { InPlayer, Once };

    // Opens the sound device (the game stays silent when there is none). The
    // sound font is read only when a MIDI piece is first opened. `soundFont`
    // empty: FindSoundFont() at that moment.
    explicit SdlMedia(std::string soundFont = {}, Looping looping = Looping::InPlayer);
    ~SdlMedia() override;
    SdlMedia(const SdlMedia&) = delete;
    SdlMedia& operator=(const SdlMedia&) = delete;

    std::string Send(const std::string& command) override;

    // Whether a sound device was opened.
    bool audioOpen() const;
    // Makes the synthesizer now if no MIDI piece has made it yet, and waits
    // for its sound font; returns whether MIDI can be played.
    bool midiReady();
    // Whether the sound font has been (or is being) read: only once a MIDI
    // piece was opened or midiReady() asked.
    bool soundFontOpened() const;
    // Why the last command failed (empty when it did not).
    const std::string& lastError() const;

    // The General MIDI sound font to use: the first readable file named in
    // SDL_SOUNDFONTS (paths separated by ':' or ';'), else the first of the
    // usual Debian places (FluidR3_GM.sf2, default-GM.sf2, TimGM6mb.sf2 ...);
    // empty when there is none.
    static std::string FindSoundFont();

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace zar::ui

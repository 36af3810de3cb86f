// The media device on SDL2_mixer: one piece at a time, answering the command
// strings of ui/media.h.
//
// MIDI files (Standard MIDI files, also wrapped in a RIFF "RMID" file) are
// played by one FluidSynth synthesizer that keeps its General MIDI sound font
// loaded for the whole run and renders into the mixer's music stream; opening,
// switching and restarting a piece then costs well under a millisecond instead
// of loading the sound font again for every piece, which SDL2_mixer's own MIDI
// player does. OGG, MP3 and WAV files go through SDL2_mixer's music player.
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
    // Opens the sound device (the game stays silent when there is none) and
    // starts loading the sound font in the background. `soundFont` empty: use
    // FindSoundFont().
    explicit SdlMedia(std::string soundFont = {});
    ~SdlMedia() override;
    SdlMedia(const SdlMedia&) = delete;
    SdlMedia& operator=(const SdlMedia&) = delete;

    std::string Send(const std::string& command) override;

    // Whether a sound device was opened.
    bool audioOpen() const;
    // Waits for the sound font to be loaded; returns whether MIDI can be played.
    bool midiReady();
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

// Standard MIDI files as the music build and its checks need them: read into
// events with absolute times, written back, and made to loop.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zar::midi {

// One event: its time in ticks from the start of the track and its bytes as
// the file holds them after the delta time, status byte included (running
// status expanded). Meta events start 0xFF, system exclusive 0xF0 or 0xF7.
struct Event {
    std::uint32_t tick = 0;
    std::string bytes;

    bool IsMeta(int type) const;
    bool IsEndOfTrack() const { return IsMeta(0x2F); }
    // A channel message's kind (0x80..0xE0) and channel (0..15); kind 0 for
    // meta and system events.
    int Kind() const;
    int Channel() const;
};

struct Track {
    std::vector<Event> events;
};

struct File {
    int format = 1;
    int division = 480;  // ticks a quarter note
    std::vector<Track> tracks;

    // The time of the last end of track (the file's length in ticks).
    std::uint32_t LengthTicks() const;
    // Ticks in a bar by the first time signature; 0 when there is none.
    std::uint32_t BarTicks() const;
    // Seconds from the start to `tick`, through the tempo changes (120 beats a
    // minute until the first).
    double SecondsAt(std::uint32_t tick) const;
    // The General MIDI programs chosen, and the channels that play notes.
    std::vector<int> Programs() const;
    std::vector<int> NoteChannels() const;
};

// Reads a file; nullopt, with the reason in `error`, when it is not a whole,
// well-formed standard MIDI file of metrical time.
std::optional<File> Parse(std::string_view bytes, std::string* error = nullptr);

// The file's bytes (delta times recomputed from the absolute times).
std::string Serialize(const File& file);

// Makes a piece loop without a seam: moves every event one tick earlier (the
// score writer starts its notes on tick 1) and puts the end of every track
// exactly at the end of the last whole bar (the writer pads the end by a few
// ticks), so that the piece's next pass starts a bar after its last bar began.
// Fails, saying why, when the file has no time signature or no whole bar, or a
// note sounds after the last whole bar.
bool MakeLoop(File& file, std::string* error = nullptr);

}  // namespace zar::midi

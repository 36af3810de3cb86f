/*
 * Reads standard MIDI files into tracks of timed events, writes them back, answers questions about
 * a piece's length, bar size, timing, programs and channels, and reshapes a piece so it loops.
 * Parse checks the header, walks the chunks and passes each MTrk body to ParseTrack, which turns
 * delta times into absolute ticks and expands running status so that each Event holds one complete
 * message. Serialize reverses this, turning absolute ticks back into deltas and writing each
 * event's bytes as stored under a fixed six-byte header. MakeLoop works on a File in the shape
 * Parse produces: every track ends with its end-of-track event, and a time signature is needed so
 * BarTicks can give the bar size.
 */
#include "smf.h"

#include <algorithm>
#include <set>

namespace zar::midi {

namespace {

// Reads `size` bytes at `at` as one big-endian number; the caller checks that they are there.
std::uint32_t Big(std::string_view bytes, std::size_t at, int size) {
    std::uint32_t value = 0;
    for (int i = 0; i < size; ++i) value = (value << 8) | static_cast<unsigned char>(bytes[at + i]);
    return value;
}

void PutBig(std::string& out, std::uint32_t value, int size) {
    for (int i = size - 1; i >= 0; --i) out.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
}

// A variable-length quantity at `at` (at most four bytes); false when cut off.
bool ReadVarLen(std::string_view bytes, std::size_t& at, std::size_t end, std::uint32_t& value) {
    // Seven bits per byte, most significant first, with the high bit marking that more follow:
    // 0x81 0x00 gives 128, and a fourth byte that still has its high bit set fails.
    value = 0;
    for (int i = 0; i < 4; ++i) {
        if (at >= end) return false;
        const auto b = static_cast<unsigned char>(bytes[at++]);
        value = (value << 7) | (b & 0x7F);
        if (b < 0x80) return true;
    }
    return false;
}

// Collects seven-bit groups lowest first and writes them in reverse, setting the high bit on all
// but the last: 128 gives 0x81 0x00 and 0 gives 0x00.
void PutVarLen(std::string& out, std::uint32_t value) {
    char buf[5];
    int n = 0;
    buf[n++] = static_cast<char>(value & 0x7F);
    while (value >>= 7) buf[n++] = static_cast<char>(0x80 | (value & 0x7F));
    while (n > 0) out.push_back(buf[--n]);
}

// Returns false so that callers can write `return Fail(...)`; Parse calls it only to store the
// message.
bool Fail(std::string* error, const std::string& why) {
    if (error) *error = why;
    return false;
}

// Turns one track body into events with absolute ticks; channel messages are stored with their
// status byte even under running status, and reading stops at end-of-track, so any bytes after it
// are ignored.
bool ParseTrack(std::string_view bytes, std::size_t at, std::size_t end, Track& track,
                std::string* error) {
    std::uint32_t tick = 0;
    int running = 0;
    while (at < end) {
        std::uint32_t delta = 0;
        // The check on `at` makes sure a status or data byte follows the delta.
        if (!ReadVarLen(bytes, at, end, delta) || at >= end) return Fail(error, "an event is cut off");
        tick += delta;
        const auto status = static_cast<unsigned char>(bytes[at]);
        Event event;
        event.tick = tick;
        const std::size_t start = at;
        if (status == 0xFF || status == 0xF0 || status == 0xF7) {
            // A meta event has a type byte after FF; a system exclusive event's length follows at
            // once.
            at += status == 0xFF ? 2 : 1;
            std::uint32_t length = 0;
            // `at > end` catches an FF at the very last byte before the length is read.
            if (at > end || !ReadVarLen(bytes, at, end, length) || length > end - at) {
                return Fail(error, "a meta or system event is cut off");
            }
            at += length;
            // Meta and system events are kept whole: status, type, length and data.
            event.bytes.assign(bytes.substr(start, at - start));
            // Meta and system events end running status, so a data byte after them fails.
            running = 0;
        } else {
            if (status & 0x80) {
                running = status;
                ++at;
            } else if (running == 0) {
                return Fail(error, "a data byte without a status");
            }
            const int kind = running & 0xF0;
            // Program change (C0) and channel pressure (D0) take one data byte; every other
            // channel message takes two.
            const std::size_t size = (kind == 0xC0 || kind == 0xD0) ? 1 : 2;
            if (size > end - at) return Fail(error, "a channel message is cut off");
            event.bytes.push_back(static_cast<char>(running));
            event.bytes.append(bytes.substr(at, size));
            at += size;
        }
        const bool last = event.IsEndOfTrack();
        track.events.push_back(std::move(event));
        if (last) break;
    }
    if (track.events.empty() || !track.events.back().IsEndOfTrack()) {
        return Fail(error, "a track without its end");
    }
    return true;
}

}  // namespace

// True for an FF event of the given type, such as 0x58 for a time signature.
bool Event::IsMeta(int type) const {
    return bytes.size() >= 2 && static_cast<unsigned char>(bytes[0]) == 0xFF &&
           static_cast<unsigned char>(bytes[1]) == type;
}

// 0 for meta and system events, otherwise the status's high nibble: 0x93 gives 0x90.
int Event::Kind() const {
    if (bytes.empty()) return 0;
    const auto status = static_cast<unsigned char>(bytes[0]);
    return status >= 0xF0 ? 0 : (status & 0xF0);
}

int Event::Channel() const { return bytes.empty() ? 0 : static_cast<unsigned char>(bytes[0]) & 0x0F; }

// The latest tick any track reaches; 0 when there are no tracks or no events.
std::uint32_t File::LengthTicks() const {
    std::uint32_t length = 0;
    for (const Track& track : tracks) {
        if (!track.events.empty()) length = std::max(length, track.events.back().tick);
    }
    return length;
}

// Uses the first time signature met, in track order, and gives ticks per bar as beats × division ×
// 4 / 2^power: 3/4 at division 480 gives 3 × 480 × 4 >> 2 = 1440; a power above 6 gives 0.
std::uint32_t File::BarTicks() const {
    for (const Track& track : tracks) {
        for (const Event& e : track.events) {
            // FF 58 04 nn dd cc bb: nn beats of a 2^-dd note.
            if (e.IsMeta(0x58) && e.bytes.size() >= 5) {
                const auto beats = static_cast<unsigned char>(e.bytes[3]);
                const auto power = static_cast<unsigned char>(e.bytes[4]);
                if (power > 6) return 0;
                return static_cast<std::uint32_t>(beats) * static_cast<std::uint32_t>(division) * 4 >> power;
            }
        }
    }
    return 0;
}

// Tempo changes from every track are sorted by tick, stably, and applied in turn, starting from
// 500000 µs a beat; a change exactly at `tick` does not count yet, so with division 480 and no
// tempo events, tick 960 gives 1.0 second.
double File::SecondsAt(std::uint32_t tick) const {
    std::vector<std::pair<std::uint32_t, std::uint32_t>> tempos;  // tick, microseconds a beat
    for (const Track& track : tracks) {
        for (const Event& e : track.events) {
            if (e.IsMeta(0x51) && e.bytes.size() >= 6) tempos.emplace_back(e.tick, Big(e.bytes, 3, 3));
        }
    }
    std::stable_sort(tempos.begin(), tempos.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    double seconds = 0;
    std::uint32_t at = 0, perBeat = 500000;
    for (const auto& [when, micro] : tempos) {
        if (when >= tick) break;
        seconds += (when - at) * (perBeat / 1e6) / division;
        at = when;
        perBeat = micro;
    }
    return seconds + (tick - at) * (perBeat / 1e6) / division;
}

// Each program number used anywhere, once, in ascending order.
std::vector<int> File::Programs() const {
    std::set<int> found;
    for (const Track& track : tracks) {
        for (const Event& e : track.events) {
            if (e.Kind() == 0xC0 && e.bytes.size() == 2) found.insert(static_cast<unsigned char>(e.bytes[1]));
        }
    }
    return {found.begin(), found.end()};
}

std::vector<int> File::NoteChannels() const {
    std::set<int> found;
    for (const Track& track : tracks) {
        for (const Event& e : track.events) {
            // A note-on with velocity 0 acts as a note-off, so its channel is not counted.
            if (e.Kind() == 0x90 && e.bytes.size() == 3 && e.bytes[2] != 0) found.insert(e.Channel());
        }
    }
    return {found.begin(), found.end()};
}

// The header length may be more than 6, since tracks are found from the declared length; a
// division with its top bit set (SMPTE timing) is refused.
std::optional<File> Parse(std::string_view bytes, std::string* error) {
    if (bytes.size() < 14 || bytes.substr(0, 4) != "MThd" || Big(bytes, 4, 4) < 6) {
        Fail(error, "no MIDI header");
        return std::nullopt;
    }
    File file;
    file.format = static_cast<int>(Big(bytes, 8, 2));
    const std::uint32_t count = Big(bytes, 10, 2);
    file.division = static_cast<int>(Big(bytes, 12, 2));
    if (file.format > 2 || count == 0 || file.division == 0 || (file.division & 0x8000)) {
        Fail(error, "not a MIDI file of format 0, 1 or 2 with beats and ticks");
        return std::nullopt;
    }
    std::size_t at = 8 + Big(bytes, 4, 4);
    // Only MTrk chunks count toward the header's track count, so chunks of other kinds do not use
    // it up.
    while (file.tracks.size() < count) {
        if (at > bytes.size() || bytes.size() - at < 8) {
            Fail(error, "a track is missing or cut off");
            return std::nullopt;
        }
        const std::uint32_t length = Big(bytes, at + 4, 4);
        // Written as a subtraction so a huge length cannot wrap around.
        if (length > bytes.size() - at - 8) {
            Fail(error, "a track is cut off");
            return std::nullopt;
        }
        if (bytes.substr(at, 4) == "MTrk") {
            Track track;
            if (!ParseTrack(bytes, at + 8, at + 8 + length, track, error)) return std::nullopt;
            file.tracks.push_back(std::move(track));
        }
        at += 8 + length;  // chunks of other kinds are skipped
    }
    return file;
}

// Always writes a six-byte header, with the track count taken from the tracks present rather than
// from the parsed header.
std::string Serialize(const File& file) {
    std::string out = "MThd";
    PutBig(out, 6, 4);
    PutBig(out, static_cast<std::uint32_t>(file.format), 2);
    PutBig(out, static_cast<std::uint32_t>(file.tracks.size()), 2);
    PutBig(out, static_cast<std::uint32_t>(file.division), 2);
    for (const Track& track : file.tracks) {
        std::string body;
        std::uint32_t last = 0;
        for (const Event& e : track.events) {
            // An event earlier than the one before it gets delta 0 and `last` stays put: after
            // tick 100, an event at 90 is written with delta 0.
            PutVarLen(body, e.tick - std::min(last, e.tick));
            last = std::max(last, e.tick);
            body += e.bytes;
        }
        out += "MTrk";
        PutBig(out, static_cast<std::uint32_t>(body.size()), 4);
        out += body;
    }
    return out;
}

// Moves every event after tick 0 one tick earlier, takes the longest track's last tick rounded
// down to whole bars, requires every other event to fall at or before it, and puts each track's
// end-of-track there: with a 1920-tick bar, an end at 7681 becomes 7680, exactly four bars.
bool MakeLoop(File& file, std::string* error) {
    const std::uint32_t bar = file.BarTicks();
    if (bar == 0) return Fail(error, "the piece has no time signature");
    std::uint32_t length = 0;
    for (Track& track : file.tracks) {
        for (Event& e : track.events) {
            if (e.tick > 0) --e.tick;
        }
        // back() relies on the end-of-track event that Parse gives every track.
        length = std::max(length, track.events.back().tick / bar * bar);
    }
    if (length == 0) return Fail(error, "the piece is shorter than a bar");
    for (Track& track : file.tracks) {
        for (std::size_t i = 0; i + 1 < track.events.size(); ++i) {
            // An event exactly on the loop point is allowed; only later ones fail.
            if (track.events[i].tick > length) {
                return Fail(error, "a note sounds after the last whole bar (tick " +
                                       std::to_string(track.events[i].tick) + ", the bars end at " +
                                       std::to_string(length) + ")");
            }
        }
        // A shorter track's end also moves to this point, so every track loops at the same length.
        track.events.back().tick = length;
    }
    return true;
}

}  // namespace zar::midi

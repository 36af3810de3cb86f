// Small Standard MIDI files and WAV files made on the spot, for the music
// tests and benchmarks (no music file is kept in the tree).
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>

namespace zar::testing {

inline void AppendBigEndian(std::string& out, uint32_t v, int bytes) {
    for (int i = bytes - 1; i >= 0; --i) out += static_cast<char>((v >> (8 * i)) & 0xFF);
}

inline void AppendLittleEndian(std::string& out, uint32_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) out += static_cast<char>((v >> (8 * i)) & 0xFF);
}

// A WAV file: `ms` milliseconds at `rate` samples a second, mono, 16 bits,
// sample i being sample(i).
template <typename Sample>
std::string MakeWav(int ms, uint32_t rate, Sample sample) {
    const uint32_t samples = rate * static_cast<uint32_t>(ms) / 1000u;
    std::string file = "RIFF";
    AppendLittleEndian(file, 36 + samples * 2, 4);
    file += "WAVEfmt ";
    AppendLittleEndian(file, 16, 4);
    AppendLittleEndian(file, 1, 2);
    AppendLittleEndian(file, 1, 2);
    AppendLittleEndian(file, rate, 4);
    AppendLittleEndian(file, rate * 2, 4);
    AppendLittleEndian(file, 2, 2);
    AppendLittleEndian(file, 16, 2);
    file += "data";
    AppendLittleEndian(file, samples * 2, 4);
    for (uint32_t i = 0; i < samples; ++i) {
        AppendLittleEndian(file, static_cast<uint16_t>(static_cast<int16_t>(sample(i))), 2);
    }
    return file;
}

// A Standard MIDI file (format 0, 480 ticks a quarter note, 120 beats a
// minute) playing `notes` one after another on a piano, `ticks` each.
inline std::string MakeMidi(std::initializer_list<int> notes, uint32_t ticks) {
    auto delta = [](std::string& t, uint32_t v) {
        std::string bytes(1, static_cast<char>(v & 0x7F));
        while (v >>= 7) bytes.insert(bytes.begin(), static_cast<char>(0x80 | (v & 0x7F)));
        t += bytes;
    };
    std::string track = std::string("\x00\xC0\x00", 3);
    for (int n : notes) {
        delta(track, 0);
        track += {'\x90', static_cast<char>(n), '\x60'};
        delta(track, ticks);
        track += {'\x80', static_cast<char>(n), '\x40'};
    }
    track += std::string("\x00\xFF\x2F\x00", 4);
    std::string file = "MThd";
    AppendBigEndian(file, 6, 4);
    AppendBigEndian(file, 0, 2);
    AppendBigEndian(file, 1, 2);
    AppendBigEndian(file, 480, 2);
    file += "MTrk";
    AppendBigEndian(file, static_cast<uint32_t>(track.size()), 4);
    return file + track;
}

}  // namespace zar::testing

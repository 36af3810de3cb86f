// How a fuzz input holds the two data files: a 4-byte little-endian length n,
// then n bytes of ZAR1.DAT (fewer when the input is shorter), then ZAR2.DAT.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace zar::fuzz {

inline void SplitInput(std::string_view input, std::string_view& zar1, std::string_view& zar2) {
    uint32_t n = 0;
    for (size_t i = 0; i < 4 && i < input.size(); ++i) {
        n |= static_cast<uint32_t>(static_cast<unsigned char>(input[i])) << (8 * i);
    }
    std::string_view rest = input.size() > 4 ? input.substr(4) : std::string_view();
    zar1 = rest.substr(0, n);
    zar2 = rest.substr(zar1.size());
}

inline std::string JoinInput(std::string_view zar1, std::string_view zar2) {
    std::string out;
    uint32_t n = static_cast<uint32_t>(zar1.size());
    for (int i = 0; i < 4; ++i) out += static_cast<char>(n >> (8 * i) & 0xFF);
    out += zar1;
    out += zar2;
    return out;
}

}  // namespace zar::fuzz

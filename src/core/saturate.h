// Sums kept within the game's number widths. Records hold Integers (16 bits)
// and Longs (32 bits); a rule computes in 64 bits and stores the result
// through these, so a value beyond the field's range stays at the nearer
// limit instead of wrapping around.
#pragma once

#include <algorithm>
#include <cstdint>
#include <limits>

namespace zar {

inline constexpr int64_t kIntegerMin = std::numeric_limits<int16_t>::min();
inline constexpr int64_t kIntegerMax = std::numeric_limits<int16_t>::max();
inline constexpr int64_t kLongMin = std::numeric_limits<int32_t>::min();
inline constexpr int64_t kLongMax = std::numeric_limits<int32_t>::max();

// `v` held to the Integer range.
constexpr int16_t SaturateInteger(int64_t v) {
    return static_cast<int16_t>(std::clamp(v, kIntegerMin, kIntegerMax));
}

// `v` held to the Long range.
constexpr int32_t SaturateLong(int64_t v) {
    return static_cast<int32_t>(std::clamp(v, kLongMin, kLongMax));
}

}  // namespace zar

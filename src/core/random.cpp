/*
 * Seeds from the system clock's raw tick count since its epoch.
 */
#include "core/random.h"

#include <chrono>

namespace zar {

uint64_t Random::ClockSeed() {
    return static_cast<uint64_t>(std::chrono::system_clock::now().time_since_epoch().count());
}

}  // namespace zar

// The shared random source of the generator: one pseudo-random generator for the whole
// process, seeded once at start from the clock, safe for concurrent use.
#pragma once

#include <cstdint>

namespace schedule {

// A uniform draw from 0 to maxInclusive.
std::uint64_t randomUpTo(std::uint64_t maxInclusive);

// Reseeds the shared source; for tests and for reproducing a week with a known seed.
void seedRandom(std::uint64_t seed);

// The seed the source was last given (the start-up clock value unless reseeded).
std::uint64_t randomSeed();

// Nanoseconds since 1970-01-01 00:00 UTC.
std::uint64_t clockSeed();

}  // namespace schedule

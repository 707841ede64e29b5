// The shared random source of the generator: one pseudo-random generator for the whole
// process, seeded once at start from the clock, safe for concurrent use.
#pragma once

#include <cstdint>
#include <mutex>

namespace schedule {

// A uniform draw from 0 to maxInclusive.
std::uint64_t randomUpTo(std::uint64_t maxInclusive);

// A series of draws made under one lock of the shared source, such as the draws of one
// shuffle: cheaper than a lock per draw, and still safe for concurrent runs.
class RandomDraws {
 public:
  RandomDraws();
  std::uint64_t upTo(std::uint64_t maxInclusive);

 private:
  std::unique_lock<std::mutex> lock_;
};

// Reseeds the shared source; for tests and for reproducing a week with a known seed.
void seedRandom(std::uint64_t seed);

// The seed the source was last given (the start-up clock value unless reseeded).
std::uint64_t randomSeed();

// Nanoseconds since 1970-01-01 00:00 UTC.
std::uint64_t clockSeed();

}  // namespace schedule

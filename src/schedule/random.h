// The shared random source of the generator: one pseudo-random generator for the whole
// process, seeded once at start from the clock, safe for concurrent use.
#pragma once

#include <cstdint>
#include <mutex>

#include "schedule/mersenne_twister.h"

namespace schedule {

// A uniform draw from 0 to maxInclusive.
std::uint64_t randomUpTo(std::uint64_t maxInclusive);

// A series of draws made under one lock of the shared source, such as the draws of one
// shuffle: cheaper than a lock per draw, and still safe for concurrent runs.
class RandomDraws {
 public:
  RandomDraws();

  // The number std::uniform_int_distribution<std::uint64_t>(0, maxInclusive) draws from
  // the source (the same multiply-and-reject steps), inline: a day makes a draw for every
  // subject of every group, and the library's call cost more than the draw itself.
  std::uint64_t upTo(std::uint64_t maxInclusive) {
    if (maxInclusive == UINT64_MAX) return engine_();
    using Wide = unsigned __int128;
    const std::uint64_t range = maxInclusive + 1;
    Wide product = Wide(engine_()) * range;
    auto low = static_cast<std::uint64_t>(product);
    if (low < range) {
      const std::uint64_t threshold = -range % range;
      while (low < threshold) {
        product = Wide(engine_()) * range;
        low = static_cast<std::uint64_t>(product);
      }
    }
    return static_cast<std::uint64_t>(product >> 64);
  }

 private:
  std::unique_lock<std::mutex> lock_;
  MersenneTwister64& engine_;
};

// Reseeds the shared source; for tests and for reproducing a week with a known seed.
void seedRandom(std::uint64_t seed);

// The seed the source was last given (the start-up clock value unless reseeded).
std::uint64_t randomSeed();

// Nanoseconds since 1970-01-01 00:00 UTC.
std::uint64_t clockSeed();

}  // namespace schedule

#include "schedule/random.h"

#include <chrono>
#include <mutex>
#include <random>

namespace schedule {
namespace {

struct SharedSource {
  std::mutex mutex;
  MersenneTwister64 engine;
  std::uint64_t seed;

  SharedSource() : seed(clockSeed()) { engine.seed(seed); }
};

// Constructed on first use, which for the server is its start-up.
SharedSource& shared() {
  static SharedSource source;
  return source;
}

// Seeds the source before main runs, so the seed comes from the process's start time.
[[maybe_unused]] const bool seededAtStart = (shared(), true);

}  // namespace

std::uint64_t clockSeed() {
  return static_cast<std::uint64_t>(std::chrono::duration_cast<std::chrono::nanoseconds>(
                                        std::chrono::system_clock::now().time_since_epoch())
                                        .count());
}

std::uint64_t randomUpTo(std::uint64_t maxInclusive) { return RandomDraws().upTo(maxInclusive); }

RandomDraws::RandomDraws() : lock_(shared().mutex), engine_(shared().engine) {}

void seedRandom(std::uint64_t seed) {
  SharedSource& source = shared();
  std::lock_guard<std::mutex> lock(source.mutex);
  source.seed = seed;
  source.engine.seed(seed);
}

std::uint64_t randomSeed() {
  SharedSource& source = shared();
  std::lock_guard<std::mutex> lock(source.mutex);
  return source.seed;
}

}  // namespace schedule

// The shared random source: its draws are the library's uniform draws, so a seed gives the
// same week whichever way the draws are made.
#include "schedule/mersenne_twister.h"
#include "schedule/random.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>

namespace schedule {
namespace {

TEST(MersenneTwister64, SameNumbersAsTheLibraryEngine) {
  // A thousand numbers run through three refills of the state.
  for (std::uint64_t seed : {std::uint64_t{0}, std::uint64_t{1}, std::uint64_t{5489}, UINT64_MAX,
                             std::uint64_t{1765800000123456789}}) {
    MersenneTwister64 engine(seed);
    std::mt19937_64 reference(seed);
    for (int i = 0; i < 1000; ++i) ASSERT_EQ(engine(), reference()) << "seed " << seed << ", number " << i;
  }
  MersenneTwister64 byDefault;
  std::mt19937_64 referenceByDefault;
  EXPECT_EQ(byDefault(), referenceByDefault());
}

TEST(RandomDraws, SameNumbersAsTheLibraryDistribution) {
  // Small ranges (the shuffles), a range where rejection is frequent, and both ends.
  const std::uint64_t maxima[] = {0, 1, 2, 11, 4999, (std::uint64_t{1} << 63) + 1, UINT64_MAX - 1, UINT64_MAX};
  for (std::uint64_t max : maxima) {
    seedRandom(42);
    std::mt19937_64 reference(42);
    std::uniform_int_distribution<std::uint64_t> dist(0, max);
    RandomDraws draws;
    for (int i = 0; i < 2000; ++i) ASSERT_EQ(draws.upTo(max), dist(reference)) << "max " << max << ", draw " << i;
  }
}

}  // namespace
}  // namespace schedule

#include "schedule/mersenne_twister.h"

namespace schedule {
namespace {

constexpr std::uint64_t kUpperBits = ~std::uint64_t{0} << 31;
constexpr std::uint64_t kLowerBits = ~kUpperBits;
constexpr std::uint64_t kMatrix = 0xb5026f5aa96619e9u;

// The next word of the recurrence from the word, its successor and the word kShift ahead.
std::uint64_t twist(std::uint64_t word, std::uint64_t successor, std::uint64_t ahead) {
  const std::uint64_t y = (word & kUpperBits) | (successor & kLowerBits);
  return ahead ^ (y >> 1) ^ (kMatrix & (std::uint64_t{0} - (y & 1)));  // the matrix when odd
}

}  // namespace

void MersenneTwister64::seed(result_type value) {
  state_[0] = value;
  for (std::size_t i = 1; i < kWords; ++i) {
    state_[i] = 6364136223846793005u * (state_[i - 1] ^ (state_[i - 1] >> 62)) + i;
  }
  next_ = kWords;
}

void MersenneTwister64::refill() {
  std::size_t i = 0;
  for (; i < kWords - kShift; ++i) state_[i] = twist(state_[i], state_[i + 1], state_[i + kShift]);
  for (; i < kWords - 1; ++i) state_[i] = twist(state_[i], state_[i + 1], state_[i + kShift - kWords]);
  state_[kWords - 1] = twist(state_[kWords - 1], state_[0], state_[kShift - 1]);
  next_ = 0;
}

}  // namespace schedule

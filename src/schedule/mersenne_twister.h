// The 64-bit Mersenne Twister: the numbers std::mt19937_64 gives for the same seed. The
// library's refill branches on the lowest bit of every state word, which is random, so the
// branch is mispredicted about once per number drawn; this refill has no branch.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace schedule {

class MersenneTwister64 {
 public:
  using result_type = std::uint64_t;
  static constexpr result_type default_seed = 5489u;
  static constexpr result_type min() { return 0; }
  static constexpr result_type max() { return UINT64_MAX; }

  explicit MersenneTwister64(result_type value = default_seed) { seed(value); }

  void seed(result_type value);

  result_type operator()() {
    if (next_ >= kWords) refill();
    result_type y = state_[next_++];
    y ^= (y >> 29) & 0x5555555555555555u;
    y ^= (y << 17) & 0x71d67fffeda60000u;
    y ^= (y << 37) & 0xfff7eee000000000u;
    y ^= y >> 43;
    return y;
  }

 private:
  static constexpr std::size_t kWords = 312;
  static constexpr std::size_t kShift = 156;

  void refill();

  std::array<std::uint64_t, kWords> state_;
  std::size_t next_ = kWords;
};

}  // namespace schedule

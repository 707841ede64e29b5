// Occupancy: which rows of a group's day table each half has taken.
#pragma once

#include <cstddef>

#include "schedule/model.h"

namespace schedule {

// The group's table as the set of occupied rows of each half, so that the many tests of an
// attempt are bit operations instead of reads of the table's texts. Bit r stands for row r.
// A row number of NUM_TABLES or more counts as free. inA and inB are the terms A(r) and B(r)
// of the rules; the masks answer "is there a row such that" questions in one step.
class Occupancy {
 public:
  static constexpr unsigned kRows = (1u << NUM_TABLES) - 1;

  Occupancy() = default;  // an empty table
  explicit Occupancy(const Schedule& s) {
    for (std::size_t r = 0; r < NUM_TABLES; ++r) {
      if (!s.Table[r].Subject[0].empty()) a_ |= 1u << r;
      if (!s.Table[r].Subject[1].empty()) b_ |= 1u << r;
    }
  }

  bool inA(std::size_t r) const { return r < NUM_TABLES && ((a_ >> r) & 1u) != 0; }
  bool inB(std::size_t r) const { return r < NUM_TABLES && ((b_ >> r) & 1u) != 0; }
  bool free(std::size_t r) const { return !inA(r) && !inB(r); }
  bool busy(std::size_t r) const { return inA(r) || inB(r); }
  bool full(std::size_t r) const { return inA(r) && inB(r); }
  bool half(std::size_t r) const { return inA(r) != inB(r); }
  bool own(SubgroupType subgroup, std::size_t r) const { return subgroup == A ? inA(r) : inB(r); }
  bool other(SubgroupType subgroup, std::size_t r) const { return subgroup == A ? inB(r) : inA(r); }

  unsigned a() const { return a_; }
  unsigned b() const { return b_; }
  unsigned freeRows() const { return ~(a_ | b_) & kRows; }
  unsigned busyRows() const { return a_ | b_; }
  unsigned fullRows() const { return a_ & b_; }
  unsigned halfRows() const { return a_ ^ b_; }
  unsigned ownRows(SubgroupType subgroup) const { return subgroup == A ? a_ : b_; }
  unsigned otherRows(SubgroupType subgroup) const { return subgroup == A ? b_ : a_; }

  // cellIsReserved: for ALL both halves, for A or B its own half.
  bool reserved(SubgroupType subgroup, std::size_t r) const {
    if (subgroup == ALL) return full(r);
    return own(subgroup, r);
  }

  void take(SubgroupType subgroup, std::size_t r) {
    if (subgroup != B) a_ |= 1u << r;
    if (subgroup != A) b_ |= 1u << r;
  }

 private:
  unsigned a_ = 0;
  unsigned b_ = 0;
};

}  // namespace schedule

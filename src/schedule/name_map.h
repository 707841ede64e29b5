// NameMap: a small map keyed by name, kept as one vector sorted by the names' bytes.
// A group's dozen subjects are walked once per group and day in a random group order; in
// one block they cost a few cache lines read in sequence, where tree nodes cost a dependent
// miss each. Lookups are binary searches; inserting moves the entries after the new one,
// which is cheap at the sizes a group has.
#pragma once

#include <algorithm>
#include <cstddef>
#include <stdexcept>
#include <string_view>
#include <tuple>
#include <utility>
#include <vector>

#include "schedule/text.h"

namespace schedule {

template <class V>
class NameMap {
 public:
  using key_type = Text;
  using mapped_type = V;
  // Keys must not be changed through an iterator: the order depends on them.
  using value_type = std::pair<Text, V>;
  using iterator = typename std::vector<value_type>::iterator;
  using const_iterator = typename std::vector<value_type>::const_iterator;

  iterator begin() noexcept { return entries_.begin(); }
  iterator end() noexcept { return entries_.end(); }
  const_iterator begin() const noexcept { return entries_.begin(); }
  const_iterator end() const noexcept { return entries_.end(); }
  std::size_t size() const noexcept { return entries_.size(); }
  bool empty() const noexcept { return entries_.empty(); }
  void clear() noexcept { entries_.clear(); }

  iterator find(std::string_view name) {
    auto it = lowerBound(name);
    return it != entries_.end() && it->first.view() == name ? it : entries_.end();
  }
  const_iterator find(std::string_view name) const {
    return const_cast<NameMap&>(*this).find(name);
  }
  bool contains(std::string_view name) const { return find(name) != end(); }
  std::size_t count(std::string_view name) const { return contains(name) ? 1 : 0; }

  V& at(std::string_view name) {
    auto it = find(name);
    if (it == end()) throw std::out_of_range("NameMap::at: no such name");
    return it->second;
  }
  const V& at(std::string_view name) const { return const_cast<NameMap&>(*this).at(name); }

  // Like std::map: an existing entry is kept as it is. The arguments are forwarded, so a
  // key that is a member of the value being moved in is read before the move.
  template <class K, class... Args>
  std::pair<iterator, bool> emplace(K&& key, Args&&... args) {
    Text name(std::forward<K>(key));
    auto it = lowerBound(name.view());
    if (it != entries_.end() && it->first.view() == name.view()) return {it, false};
    return {entries_.emplace(it, std::piecewise_construct, std::forward_as_tuple(std::move(name)),
                             std::forward_as_tuple(std::forward<Args>(args)...)),
            true};
  }

  V& operator[](const Text& name) {
    auto it = lowerBound(name.view());
    if (it == entries_.end() || it->first.view() != name.view()) it = entries_.emplace(it, name, V{});
    return it->second;
  }

 private:
  iterator lowerBound(std::string_view name) {
    return std::lower_bound(entries_.begin(), entries_.end(), name,
                            [](const value_type& entry, std::string_view n) { return entry.first.view() < n; });
  }

  std::vector<value_type> entries_;
};

}  // namespace schedule

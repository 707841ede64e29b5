// NameHashMap: values by name, for the teachers and for the day's reservation rows of the
// teachers and the rooms, which the placement looks up for every lesson it tries. A lookup
// takes the name's stored hash to a power-of-two slot array (no division), compares a tag
// of the hash, then the texts (equal texts from one input file share their bytes, so
// mostly by identity). The entries live in blocks, so meeting a new name allocates only
// now and then, and references to values stay valid until clear(), as in a node-based map.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <limits>
#include <stdexcept>
#include <utility>
#include <vector>

#include "schedule/text.h"

namespace schedule {

template <class V>
class NameHashMap {
 public:
  using key_type = Text;
  using mapped_type = V;
  using value_type = std::pair<const Text, V>;
  using iterator = typename std::deque<value_type>::iterator;
  using const_iterator = typename std::deque<value_type>::const_iterator;

  NameHashMap() = default;
  NameHashMap(const NameHashMap& other) : entries_(other.entries_), slots_(other.slots_) {
    for (Slot& slot : slots_) {
      if (slot.entry != nullptr) slot.entry = &entries_[slot.index];  // into the copy
    }
  }
  NameHashMap(NameHashMap&& other) noexcept
      : entries_(std::move(other.entries_)), slots_(std::move(other.slots_)) {
    other.entries_.clear();
    other.slots_.clear();
  }
  NameHashMap& operator=(const NameHashMap& other) {
    if (this != &other) *this = NameHashMap(other);
    return *this;
  }
  NameHashMap& operator=(NameHashMap&& other) noexcept {
    std::swap(entries_, other.entries_);
    std::swap(slots_, other.slots_);
    return *this;
  }

  // Names in the order they were first added.
  iterator begin() noexcept { return entries_.begin(); }
  iterator end() noexcept { return entries_.end(); }
  const_iterator begin() const noexcept { return entries_.begin(); }
  const_iterator end() const noexcept { return entries_.end(); }
  std::size_t size() const noexcept { return entries_.size(); }
  bool empty() const noexcept { return entries_.empty(); }

  // Lookups by a Text or any string form of a name.
  template <class K>
  iterator find(const K& name) {
    const Slot* slot = lookup(name);
    return slot == nullptr ? end() : begin() + slot->index;
  }
  template <class K>
  const_iterator find(const K& name) const {
    return const_cast<NameHashMap&>(*this).find(name);
  }
  // The value of name, or null.
  template <class K>
  V* get(const K& name) {
    const Slot* slot = lookup(name);
    return slot == nullptr ? nullptr : &slot->entry->second;
  }
  template <class K>
  const V* get(const K& name) const {
    return const_cast<NameHashMap&>(*this).get(name);
  }
  template <class K>
  bool contains(const K& name) const {
    return lookup(name) != nullptr;
  }
  template <class K>
  std::size_t count(const K& name) const {
    return contains(name) ? 1 : 0;
  }
  template <class K>
  V& at(const K& name) {
    V* value = get(name);
    if (value == nullptr) throw std::out_of_range("NameHashMap::at: no such name");
    return *value;
  }
  template <class K>
  const V& at(const K& name) const {
    return const_cast<NameHashMap&>(*this).at(name);
  }

  // The value of name, added value-initialized when missing; second tells whether it was
  // added.
  std::pair<V*, bool> try_emplace(const Text& name) {
    const std::size_t hash = name.hash();
    std::size_t at = 0;
    if (!slots_.empty()) {
      at = probe(name, hash);
      if (slots_[at].entry != nullptr) return {&slots_[at].entry->second, false};
    }
    if (entries_.size() >= std::numeric_limits<std::uint32_t>::max()) throw std::length_error("too many names");
    if ((entries_.size() + 1) * 2 > slots_.size()) {
      grow();
      at = probe(name, hash);  // the free slot found above moved with the growth
    }
    value_type& entry = entries_.emplace_back(name, V{});
    slots_[at] = Slot{&entry, static_cast<std::uint32_t>(entries_.size() - 1), tagOf(hash)};
    return {&entry.second, true};
  }
  V& operator[](const Text& name) { return *try_emplace(name).first; }

  // Forgets every name; the slot array keeps its size for the next day.
  void clear() noexcept {
    entries_.clear();
    std::fill(slots_.begin(), slots_.end(), Slot{});
  }

 private:
  struct Slot {
    value_type* entry = nullptr;  // null: a free slot
    std::uint32_t index = 0;      // of the entry in entries_
    std::uint32_t tag = 0;        // the high half of the name's hash
  };

  static std::uint32_t tagOf(std::size_t hash) { return static_cast<std::uint32_t>(hash >> 32); }

  // The slot that holds name, or null. A table without entries may have no slots yet.
  template <class K>
  const Slot* lookup(const K& name) const {
    if (entries_.empty()) return nullptr;
    const Slot& slot = slots_[probe(name, NameHash{}(name))];
    return slot.entry == nullptr ? nullptr : &slot;
  }

  // The slot that holds name, or the free slot where the search for it ends.
  template <class K>
  std::size_t probe(const K& name, std::size_t hash) const {
    const std::size_t mask = slots_.size() - 1;
    const std::uint32_t tag = tagOf(hash);
    for (std::size_t i = hash & mask;; i = (i + 1) & mask) {
      const Slot& slot = slots_[i];
      if (slot.entry == nullptr || (slot.tag == tag && slot.entry->first == name)) return i;
    }
  }

  // Doubles the slots (16 at first), keeping at most half of them taken.
  void grow() {
    std::vector<Slot> old(std::max<std::size_t>(16, slots_.size() * 2));
    old.swap(slots_);
    const std::size_t mask = slots_.size() - 1;
    for (const Slot& slot : old) {
      if (slot.entry == nullptr) continue;
      std::size_t i = slot.entry->first.hash() & mask;
      while (slots_[i].entry != nullptr) i = (i + 1) & mask;
      slots_[i] = slot;
    }
  }

  std::deque<value_type> entries_;
  std::vector<Slot> slots_;  // a power of two in size once a name was added
};

}  // namespace schedule

// Text: an immutable string shared by reference. The names of a college (subjects, teachers,
// rooms, groups) are copied into thousands of table rows a day; copying a Text only counts a
// reference, where copying a std::string allocates once a Cyrillic name outgrows the string's
// inline buffer. Its hash is computed once, when the text is made.
#pragma once

#include <atomic>
#include <compare>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <iosfwd>
#include <string>
#include <string_view>
#include <unordered_set>
#include <utility>

namespace schedule {

class Text {
 public:
  Text() noexcept = default;
  // Implicit on purpose: a name is assigned from a literal or a string like a std::string is.
  Text(std::string_view s);
  Text(const char* s) : Text(std::string_view(s)) {}
  Text(const std::string& s) : Text(std::string_view(s)) {}

  Text(const Text& other) noexcept : block_(other.block_) { retain(); }
  Text(Text&& other) noexcept : block_(std::exchange(other.block_, nullptr)) {}
  Text& operator=(const Text& other) noexcept {
    Text copy(other);
    std::swap(block_, copy.block_);
    return *this;
  }
  Text& operator=(Text&& other) noexcept {
    std::swap(block_, other.block_);
    return *this;
  }
  ~Text() { release(); }

  const char* data() const noexcept { return block_ ? block_->chars() : ""; }
  std::size_t size() const noexcept { return block_ ? block_->size : 0; }
  bool empty() const noexcept { return block_ == nullptr; }
  std::string_view view() const noexcept { return {data(), size()}; }
  operator std::string_view() const noexcept { return view(); }
  std::string str() const { return std::string(view()); }
  // Where the text's bytes live: the same for every copy of one text; null for the empty text.
  const void* id() const noexcept { return block_; }

  // Makes a and b copies of text, counting both references at once: the two halves of a
  // whole-group row take the same names.
  static void assignBoth(Text& a, Text& b, const Text& text) noexcept {
    Block* block = text.block_;
    if (block) block->refs.fetch_add(2, std::memory_order_relaxed);
    a.release();
    a.block_ = block;
    b.release();
    b.block_ = block;
  }

  // std::hash<std::string_view> of the text, so lookups by Text and by string agree.
  std::size_t hash() const noexcept { return block_ ? block_->hash : emptyHash(); }

  friend bool operator==(const Text& a, const Text& b) noexcept {
    return a.block_ == b.block_ || a.view() == b.view();
  }
  friend bool operator==(const Text& a, std::string_view b) noexcept { return a.view() == b; }
  friend bool operator==(const Text& a, const std::string& b) noexcept { return a.view() == b; }
  friend bool operator==(const Text& a, const char* b) noexcept { return a.view() == b; }
  // Byte order, as std::string compares.
  friend std::strong_ordering operator<=>(const Text& a, const Text& b) noexcept {
    return a.view().compare(b.view()) <=> 0;
  }

 private:
  // One allocation: the header, then the bytes and a terminating zero.
  struct Block {
    std::atomic<std::uint32_t> refs;
    std::uint32_t size;
    std::size_t hash;
    char* chars() noexcept { return reinterpret_cast<char*>(this + 1); }
  };

  static std::size_t emptyHash() noexcept;
  void retain() noexcept {
    if (block_) block_->refs.fetch_add(1, std::memory_order_relaxed);
  }
  void release() noexcept;

  Block* block_ = nullptr;  // null: the empty text
};

std::ostream& operator<<(std::ostream& out, const Text& text);

// The hash of a name, whether held as a Text or as a string, for hash tables keyed by name
// that are searched with either.
struct NameHash {
  using is_transparent = void;
  // Not noexcept on purpose: the standard hash table then keeps each key's hash in its node
  // and compares hashes before the names.
  std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
  std::size_t operator()(const std::string& s) const { return (*this)(std::string_view(s)); }
  std::size_t operator()(const char* s) const { return (*this)(std::string_view(s)); }
  std::size_t operator()(const Text& s) const { return s.hash(); }  // computed once per text
};

// Hands out one Text per distinct string: a college's input names the same subjects and
// teachers in many places, and shared names keep the day tables' references on few blocks.
class TextPool {
 public:
  Text intern(std::string_view s);

 private:
  std::unordered_set<Text, NameHash, std::equal_to<>> texts_;
};

}  // namespace schedule

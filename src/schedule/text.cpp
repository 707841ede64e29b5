/*
 * Builds and frees the heap blocks behind Text, and interns strings in TextPool. The constructor
 * makes one block holding a reference count of one, the byte length, the string_view hash and the
 * zero-terminated bytes. release drops one count and frees the block when the count reaches zero.
 */
#include "schedule/text.h"

#include <cstdlib>
#include <cstring>
#include <limits>
#include <new>
#include <ostream>
#include <stdexcept>

namespace schedule {

Text::Text(std::string_view s) {
  if (s.empty()) return;
  if (s.size() > std::numeric_limits<std::uint32_t>::max()) throw std::length_error("text too long");
  void* memory = std::malloc(sizeof(Block) + s.size() + 1);
  if (memory == nullptr) throw std::bad_alloc();
  // The header is placement-new'd into malloc'd memory, so release must call ~Block and std::free,
  // never delete.
  block_ = new (memory) Block{{1}, static_cast<std::uint32_t>(s.size()), std::hash<std::string_view>{}(s)};
  std::memcpy(block_->chars(), s.data(), s.size());
  block_->chars()[s.size()] = '\0';
}

std::size_t Text::emptyHash() noexcept {
  static const std::size_t hash = std::hash<std::string_view>{}(std::string_view());
  return hash;
}

void Text::release() noexcept {
  if (block_ == nullptr) return;
  // The last owner frees the block; acquire-release so its reads happen before the free.
  if (block_->refs.fetch_sub(1, std::memory_order_acq_rel) == 1) {
    block_->~Block();
    std::free(block_);
  }
  block_ = nullptr;
}

std::ostream& operator<<(std::ostream& out, const Text& text) { return out << text.view(); }

Text TextPool::intern(std::string_view s) {
  // The set is transparent (NameHash with std::equal_to<>), so a string_view lookup builds no
  // Text, and each distinct string is allocated only once.
  auto found = texts_.find(s);
  if (found != texts_.end()) return *found;
  return *texts_.emplace(s).first;
}

}  // namespace schedule

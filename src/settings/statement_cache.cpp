/*
 * Keeps prepared statements in a list ordered by use, with a map from statement text to list node.
 * find moves a hit to the front, keep inserts at the front and evicts from the back, and drop
 * closes one entry.
 */
#include "settings/statement_cache.h"

namespace settings {

StatementCache::~StatementCache() {
  for (Entry& e : order_) mysql_stmt_close(e.second);
}

MYSQL_STMT* StatementCache::find(std::string_view sql) {
  auto it = index_.find(sql);
  if (it == index_.end()) return nullptr;
  if (it->second != order_.begin()) order_.splice(order_.begin(), order_, it->second);
  return it->second->second;
}

void StatementCache::keep(std::string sql, MYSQL_STMT* stmt) {
  // Closing any earlier statement for the same text first keeps map keys unique.
  drop(sql);
  order_.emplace_front(std::move(sql), stmt);
  // The key views the string stored in the list node, not the moved-from sql.
  index_.emplace(order_.front().first, order_.begin());
  if (order_.size() > kCapacity) {
    Entry& last = order_.back();
    // The map entry is erased before the node, because its key views that node's string.
    index_.erase(last.first);
    mysql_stmt_close(last.second);
    order_.pop_back();
  }
}

void StatementCache::drop(std::string_view sql) {
  auto it = index_.find(sql);
  if (it == index_.end()) return;
  auto entry = it->second;
  index_.erase(it);
  mysql_stmt_close(entry->second);
  order_.erase(entry);
}

}  // namespace settings

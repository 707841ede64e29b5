// The prepared statements kept on one database connection, keyed by their text, so that a
// statement sent again on the same connection is only executed: one round trip instead of
// prepare, execute and close. Bounded: beyond kCapacity the least recently used statement is
// closed. It lives and dies with its connection and is used by one lease holder at a time.
#pragma once

#include <mysql.h>

#include <cstddef>
#include <list>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>

namespace settings {

class StatementCache {
 public:
  // The statement texts of the records API are fixed per kind and condition, so a few dozen
  // cover a connection's working set.
  static constexpr size_t kCapacity = 32;

  StatementCache() = default;
  StatementCache(const StatementCache&) = delete;
  StatementCache& operator=(const StatementCache&) = delete;
  // Closes every statement. When the connection was closed first, that only frees memory.
  ~StatementCache();

  // The statement kept for `sql`, now the most recently used; nullptr when there is none.
  MYSQL_STMT* find(std::string_view sql);
  // Keeps `stmt`, prepared from `sql` on this cache's connection, and owns it from now on.
  void keep(std::string sql, MYSQL_STMT* stmt);
  // Closes and forgets the statement kept for `sql`, if any: after it failed, so the next
  // use prepares it afresh.
  void drop(std::string_view sql);
  size_t size() const { return order_.size(); }

 private:
  using Entry = std::pair<std::string, MYSQL_STMT*>;
  std::list<Entry> order_;  // most recently used first
  std::unordered_map<std::string_view, std::list<Entry>::iterator> index_;  // views into order_
};

}  // namespace settings

// The buffers the rows of a result are fetched into, every column as text. Kept with their
// connection and reused by each result read on it, so reading rows allocates nothing once
// the buffers have grown to the values seen; one result at a time, like the connection.
#pragma once

#include <mysql.h>

#include <algorithm>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace settings {

class ResultBuffers {
 public:
  // A buffer grown beyond this for one long value is given back at the next result.
  static constexpr size_t kKeptBytes = 64 * 1024;

  // Binds one text buffer per column as the executed statement's result. False when the
  // client refuses the binding (see mysql_stmt_error).
  bool bind(MYSQL_STMT* stmt, unsigned columns);
  // After a fetch answered MYSQL_DATA_TRUNCATED: grows the buffers of the values that did
  // not fit, fetches those values again and binds the larger buffers for the next rows.
  bool refetchTruncated(MYSQL_STMT* stmt);

  bool isNull(unsigned column) const { return nulls_[column] != 0; }
  std::string_view value(unsigned column) const {
    return {buffers_[column].data(), std::min<size_t>(lengths_[column], buffers_[column].size())};
  }

 private:
  bool bindAll(MYSQL_STMT* stmt);

  unsigned columns_ = 0;
  std::vector<std::string> buffers_;
  std::vector<unsigned long> lengths_;
  std::vector<my_bool> nulls_, errors_;
  std::vector<MYSQL_BIND> binds_;
};

}  // namespace settings

/*
 * Binds each result column of a prepared statement to a reused text buffer. bind sizes the
 * vectors, shrinks oversized buffers and binds. After a truncated fetch, refetchTruncated grows
 * only the short buffers, fetches those columns again and rebinds.
 */
#include "settings/result_buffers.h"

namespace settings {
namespace {

// Most values of the records API fit: names, codes, numbers.
constexpr size_t kInitialBytes = 64;

void bindText(MYSQL_BIND& b, std::string& buffer, unsigned long* length, my_bool* isNull,
              my_bool* error) {
  b = MYSQL_BIND{};
  b.buffer_type = MYSQL_TYPE_STRING;
  b.buffer = buffer.data();
  b.buffer_length = buffer.size();
  b.length = length;
  b.is_null = isNull;
  b.error = error;
}

}  // namespace

bool ResultBuffers::bind(MYSQL_STMT* stmt, unsigned columns) {
  columns_ = columns;
  // The vectors only grow, so slots beyond columns_ stay allocated for a later, wider result.
  if (buffers_.size() < columns) {
    buffers_.resize(columns, std::string(kInitialBytes, '\0'));
    lengths_.resize(columns);
    nulls_.resize(columns);
    errors_.resize(columns);
    binds_.resize(columns);
  }
  for (std::string& buffer : buffers_) {
    // Runs over every buffer, unused slots included, so a 100 KB value from an earlier result
    // gives its memory back here.
    if (buffer.size() > kKeptBytes) std::string(kInitialBytes, '\0').swap(buffer);
  }
  return bindAll(stmt);
}

bool ResultBuffers::bindAll(MYSQL_STMT* stmt) {
  for (unsigned c = 0; c < columns_; ++c) {
    bindText(binds_[c], buffers_[c], &lengths_[c], &nulls_[c], &errors_[c]);
  }
  return mysql_stmt_bind_result(stmt, binds_.data()) == 0;
}

bool ResultBuffers::refetchTruncated(MYSQL_STMT* stmt) {
  bool grew = false;
  for (unsigned c = 0; c < columns_; ++c) {
    // lengths_ holds the full value length from the fetch. For example, a 200-byte value in a
    // 64-byte buffer gets a 200-byte buffer and is fetched again from offset 0.
    if (nulls_[c] || lengths_[c] <= buffers_[c].size()) continue;
    buffers_[c].assign(lengths_[c], '\0');
    MYSQL_BIND b;
    bindText(b, buffers_[c], &lengths_[c], &nulls_[c], &errors_[c]);
    if (mysql_stmt_fetch_column(stmt, &b, c, 0) != 0) return false;
    grew = true;
  }
  // Rebinding is needed because binds_ still points at the data of the replaced buffers.
  return !grew || bindAll(stmt);
}

}  // namespace settings

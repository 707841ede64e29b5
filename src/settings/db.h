// DB: the one database handle of the process, a pool of MariaDB connections.
// Safe for concurrent use; reconnects when the database was down at start or went away.
#pragma once

#include "settings/settings.h"

#include <mysql.h>

#include <memory>
#include <string>

namespace settings {

class ConnectionPool;

// A connection borrowed from the pool for one statement or one transaction; returned on
// destruction. Empty (get() == nullptr) when no connection could be made.
class Lease {
 public:
  Lease() = default;
  Lease(ConnectionPool* pool, MYSQL* conn) : pool_(pool), conn_(conn) {}
  Lease(Lease&& other) noexcept;
  Lease& operator=(Lease&& other) noexcept;
  ~Lease();
  MYSQL* get() const { return conn_; }
  explicit operator bool() const { return conn_ != nullptr; }
  // The connection failed in a way that makes it unusable; it is closed instead of returned.
  void discard();

 private:
  ConnectionPool* pool_ = nullptr;
  MYSQL* conn_ = nullptr;
};

class ConnectionPool {
 public:
  ~ConnectionPool();
  // Opens one connection at once and pings it. Returns "" or the client's error text.
  // The pool is usable either way: later leases try to connect again.
  std::string open(const Deployment& d);
  // A connection, made on demand (SET NAMES utf8 on every new one); empty with the error
  // text in *error when the database cannot be reached.
  Lease acquire(std::string* error = nullptr);
  void release(MYSQL* conn, bool reusable);
  // Closes every idle connection (tests).
  void closeIdle();

 private:
  struct State;
  std::shared_ptr<State> state_;
};

extern ConnectionPool DB;

}  // namespace settings

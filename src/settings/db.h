// DB: the one database handle of the process, a pool of MariaDB connections.
// Safe for concurrent use; reconnects when the database was down at start or went away.
#pragma once

#include "settings/result_buffers.h"
#include "settings/settings.h"
#include "settings/statement_cache.h"

#include <mysql.h>

#include <memory>
#include <string>

namespace settings {

class ConnectionPool;

// One open connection, the statements kept prepared on it and the buffers its results are
// read into; they go together.
struct Connection {
  Connection(MYSQL* m, unsigned g) : mysql(m), generation(g) {}
  Connection(const Connection&) = delete;
  Connection& operator=(const Connection&) = delete;
  // Closes the connection before the statements are freed, so freeing them sends nothing.
  ~Connection() { mysql_close(mysql); }

  MYSQL* mysql;
  unsigned generation;  // of the pool's settings it was made with
  StatementCache statements;
  ResultBuffers results;
};

// A connection borrowed from the pool for one statement or one transaction; returned on
// destruction. Empty (get() == nullptr) when no connection could be made.
class Lease {
 public:
  Lease() = default;
  Lease(ConnectionPool* pool, Connection* conn, bool reused = false)
      : pool_(pool), conn_(conn), reused_(reused) {}
  Lease(Lease&& other) noexcept;
  Lease& operator=(Lease&& other) noexcept;
  ~Lease();
  MYSQL* get() const { return conn_ ? conn_->mysql : nullptr; }
  // The statements kept prepared on this connection; only valid while get() != nullptr.
  StatementCache& statements() const { return conn_->statements; }
  // The buffers for reading a result on this connection; the same validity.
  ResultBuffers& results() const { return conn_->results; }
  explicit operator bool() const { return conn_ != nullptr; }
  // The connection was idle in the pool, so the server may have dropped it meanwhile: a
  // statement whose first round trip fails with a lost connection may be retried once.
  bool reused() const { return reused_; }
  // The connection failed in a way that makes it unusable; it is closed instead of returned,
  // and its kept statements with it.
  void discard();

 private:
  ConnectionPool* pool_ = nullptr;
  Connection* conn_ = nullptr;
  bool reused_ = false;
};

class ConnectionPool {
 public:
  ConnectionPool();
  ~ConnectionPool();
  // Opens one connection at once and pings it. Returns "" or the client's error text.
  // The pool is usable either way: later leases try to connect again. Opening again (tests)
  // points the pool at the new settings; connections of the old ones are closed.
  // Before any open() the pool connects with deployment().
  std::string open(const Deployment& d);
  // A connection, made on demand (SET NAMES utf8 on every new one); empty with the error
  // text in *error when the database cannot be reached.
  Lease acquire(std::string* error = nullptr);
  // Takes the connection back (idle for reuse) or closes it.
  void release(Connection* conn, bool reusable);
  // Closes every idle connection: after one of them turned out dead, and for tests.
  void closeIdle();
  // Idle connections kept for reuse at most; more are closed when returned.
  static constexpr size_t kMaxIdle = 64;

 private:
  struct State;
  std::shared_ptr<State> state_;
};

// True for the client error codes that mean the connection is gone (server restarted,
// killed the session, network failure): such a connection is discarded, never reused.
bool isConnectionLost(unsigned errorCode);

extern ConnectionPool DB;

}  // namespace settings

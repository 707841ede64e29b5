/*
 * Keeps a process-wide pool of MySQL client connections. acquire hands out an idle connection, or
 * opens a new one outside the mutex using the current settings and tags it with the pool's
 * generation. A Lease returns its connection on destruction, and release keeps it only if it is
 * reusable, of the current generation, and the idle list is below kMaxIdle. open installs new
 * settings and bumps the generation, so connections made with older settings are closed when
 * returned. It then tests the new settings with one ping.
 */
#include "settings/db.h"

#include <errmsg.h>
#include <mysqld_error.h>

#include <mutex>
#include <optional>
#include <memory>
#include <vector>

namespace settings {

ConnectionPool DB;

namespace {

// Bounds how long a request waits for a database that is down or unreachable.
constexpr unsigned kConnectTimeoutSeconds = 3;
constexpr unsigned kReadWriteTimeoutSeconds = 30;

void initClientLibrary() {
  static std::once_flag once;
  // call_once runs the library init once, even when the first connections are opened from several
  // threads at the same time.
  std::call_once(once, [] { mysql_library_init(0, nullptr, nullptr); });
}

// A new connection with the character set switched to utf8, or nullptr and the error text.
MYSQL* connect(const Deployment& d, std::string* error) {
  initClientLibrary();
  MYSQL* conn = mysql_init(nullptr);
  if (conn == nullptr) {
    if (error) *error = "out of memory for a database connection";
    return nullptr;
  }
  unsigned connectTimeout = kConnectTimeoutSeconds;
  unsigned ioTimeout = kReadWriteTimeoutSeconds;
  unsigned protocol = MYSQL_PROTOCOL_TCP;  // also when the host is "localhost"
  mysql_optionsv(conn, MYSQL_OPT_CONNECT_TIMEOUT, &connectTimeout);
  mysql_optionsv(conn, MYSQL_OPT_READ_TIMEOUT, &ioTimeout);
  mysql_optionsv(conn, MYSQL_OPT_WRITE_TIMEOUT, &ioTimeout);
  mysql_optionsv(conn, MYSQL_OPT_PROTOCOL, &protocol);
  // 14 is the byte length of "SET NAMES utf8"; if either step fails, the handle is closed and its
  // error text is reported.
  if (mysql_real_connect(conn, d.dbHost.c_str(), d.dbUser.c_str(), d.dbPassword.c_str(),
                         d.dbName.c_str(), d.dbPort, nullptr, 0) == nullptr ||
      mysql_real_query(conn, "SET NAMES utf8", 14) != 0) {
    if (error) *error = mysql_error(conn);
    mysql_close(conn);
    return nullptr;
  }
  return conn;
}

}  // namespace

// True for client and server codes that mean the connection itself is broken or the server is
// gone, as opposed to a failed statement.
bool isConnectionLost(unsigned errorCode) {
  switch (errorCode) {
    case CR_SERVER_GONE_ERROR:
    case CR_SERVER_LOST:
    case CR_CONNECTION_ERROR:
    case CR_CONN_HOST_ERROR:
    case CR_COMMANDS_OUT_OF_SYNC:
    case ER_CONNECTION_KILLED:
    case ER_SERVER_SHUTDOWN:
      return true;
    default:
      return false;
  }
}

struct ConnectionPool::State {
  std::mutex mu;
  std::optional<Deployment> settings;  // empty until open(): deployment() then
  unsigned generation = 0;             // bumped by open(); older connections are closed
  std::vector<std::unique_ptr<Connection>> idle;
};

ConnectionPool::ConnectionPool() : state_(std::make_shared<State>()) {}

ConnectionPool::~ConnectionPool() { closeIdle(); }

std::string ConnectionPool::open(const Deployment& d) {
  std::vector<std::unique_ptr<Connection>> old;
  {
    std::lock_guard lock(state_->mu);
    state_->settings = d;
    ++state_->generation;
    old.swap(state_->idle);
  }
  old.clear();  // closes them, outside the lock

  std::string error;
  Lease lease = acquire(&error);
  if (!lease) return error;
  // The ping confirms the connection is live; on failure the lease is discarded, so the connection
  // never reaches the idle list.
  if (mysql_ping(lease.get()) != 0) {
    error = mysql_error(lease.get());
    lease.discard();
    return error;
  }
  return "";
}

Lease ConnectionPool::acquire(std::string* error) {
  Deployment d;
  unsigned generation;
  {
    std::lock_guard lock(state_->mu);
    if (!state_->idle.empty()) {
      // Idle connections are reused last in, first out, and are handed out without a ping. The
      // third constructor argument marks this one as reused, unlike the freshly opened one below.
      Connection* conn = state_->idle.back().release();
      state_->idle.pop_back();
      return Lease(this, conn, true);
    }
    // Before open has run, the settings come from deployment().
    d = state_->settings ? *state_->settings : deployment();
    generation = state_->generation;
  }
  // Connect without the lock: a slow or unreachable server must not hold up other requests.
  MYSQL* conn = connect(d, error);
  if (conn == nullptr) return Lease();
  // If open runs in another thread meanwhile, this connection carries the older generation and is
  // closed at release instead of being pooled.
  return Lease(this, new Connection(conn, generation), false);
}

void ConnectionPool::release(Connection* conn, bool reusable) {
  if (conn == nullptr) return;
  std::unique_ptr<Connection> owned(conn);
  {
    std::lock_guard lock(state_->mu);
    if (reusable && conn->generation == state_->generation && state_->idle.size() < kMaxIdle) {
      state_->idle.push_back(std::move(owned));
      return;
    }
  }
  // `owned` closes the connection outside the lock.
}

void ConnectionPool::closeIdle() {
  std::vector<std::unique_ptr<Connection>> idle;
  {
    std::lock_guard lock(state_->mu);
    idle.swap(state_->idle);
  }
}

Lease::Lease(Lease&& other) noexcept
    : pool_(other.pool_), conn_(other.conn_), reused_(other.reused_) {
  other.conn_ = nullptr;
}

Lease& Lease::operator=(Lease&& other) noexcept {
  if (this != &other) {
    // The connection this lease already holds goes back to the pool before the other's is taken
    // over; release ignores a null connection.
    if (pool_ != nullptr) pool_->release(conn_, true);
    pool_ = other.pool_;
    conn_ = other.conn_;
    reused_ = other.reused_;
    other.conn_ = nullptr;
  }
  return *this;
}

Lease::~Lease() {
  if (pool_ != nullptr) pool_->release(conn_, true);
}

// discard nulls conn_, so the destructor's later release has nothing to return.
void Lease::discard() {
  if (pool_ != nullptr) pool_->release(conn_, false);
  conn_ = nullptr;
}

}  // namespace settings

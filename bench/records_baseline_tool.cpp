// The records API benchmark's reference: the statements that one GET /api/teacher/3 (or
// GET /api/teacher/) sends, run straight through Connector/C with no HTTP in between.
// Each thread owns one connection and its prepared statements and repeats the statements of
// one request until the time is up; the rate printed is requests (statement sets) per second.
// Like the storage layer, it keeps each statement prepared on its connection and only executes
// it again; --prepare-each prepares and closes it for every use instead (the storage layer's
// former way).
//
//   records_baseline_tool [--query id|list] [--threads 64] [--seconds 10] [--id 3]
//                         [--database Schedule] [--prepare-each]
// Host, port, user and password come from the same deployment settings as the server.
#include "settings/settings.h"

#include <mysql.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

namespace {

struct Options {
  std::string query = "id";
  int threads = 64;
  double seconds = 10;
  uint64_t id = 3;
  std::string database = "Schedule";
  bool prepareOnce = true;  // keep each statement prepared instead of preparing it per request
};

[[noreturn]] void fail(const char* what, MYSQL_STMT* stmt) {
  std::fprintf(stderr, "%s: %s\n", what, stmt ? mysql_stmt_error(stmt) : "out of memory");
  std::exit(1);
}

// One statement run the way the service's storage layer runs it: prepared on the request's
// connection (or kept from the last use), the parameter bound, executed, the whole result
// stored on the client side and every value read as text into a string, the result freed;
// closed after each use with --prepare-each.
class Statement {
 public:
  Statement(MYSQL* conn, std::string sql, bool keep) : conn_(conn), sql_(std::move(sql)), keep_(keep) {}
  ~Statement() {
    if (stmt_) mysql_stmt_close(stmt_);
  }

  size_t run(const uint64_t* param) {
    if (!stmt_) {
      stmt_ = mysql_stmt_init(conn_);
      if (!stmt_ || mysql_stmt_prepare(stmt_, sql_.data(), sql_.size()) != 0) fail("prepare", stmt_);
    }
    MYSQL_BIND in{};
    uint64_t value = param ? *param : 0;
    if (param) {
      in.buffer_type = MYSQL_TYPE_LONGLONG;
      in.buffer = &value;
      in.is_unsigned = true;
      if (mysql_stmt_bind_param(stmt_, &in) != 0) fail("bind param", stmt_);
    }
    if (mysql_stmt_execute(stmt_) != 0) fail("execute", stmt_);
    MYSQL_RES* meta = mysql_stmt_result_metadata(stmt_);
    const unsigned columns = mysql_num_fields(meta);
    mysql_free_result(meta);
    if (mysql_stmt_store_result(stmt_) != 0) fail("store result", stmt_);
    buffers_.resize(columns, std::string(256, '\0'));
    lengths_.resize(columns);
    nulls_.resize(columns);
    std::vector<MYSQL_BIND> out(columns);
    for (unsigned c = 0; c < columns; ++c) {
      out[c].buffer_type = MYSQL_TYPE_STRING;
      out[c].buffer = buffers_[c].data();
      out[c].buffer_length = buffers_[c].size();
      out[c].length = &lengths_[c];
      out[c].is_null = &nulls_[c];
    }
    if (mysql_stmt_bind_result(stmt_, out.data()) != 0) fail("bind result", stmt_);
    size_t rows = 0;
    std::vector<std::string> row(columns);
    for (;;) {
      int rc = mysql_stmt_fetch(stmt_);
      if (rc == MYSQL_NO_DATA) break;
      if (rc == 1) fail("fetch", stmt_);
      for (unsigned c = 0; c < columns; ++c) {
        row[c].assign(buffers_[c].data(), nulls_[c] ? 0 : std::min<size_t>(lengths_[c], buffers_[c].size()));
      }
      ++rows;
    }
    mysql_stmt_free_result(stmt_);
    if (!keep_) {
      mysql_stmt_close(stmt_);
      stmt_ = nullptr;
    }
    return rows;
  }

 private:
  MYSQL* conn_;
  std::string sql_;
  bool keep_;
  MYSQL_STMT* stmt_ = nullptr;
  std::vector<std::string> buffers_;
  std::vector<unsigned long> lengths_;
  std::vector<my_bool> nulls_;
};

MYSQL* connect(const Options& o) {
  const settings::Deployment& d = settings::deployment();
  MYSQL* conn = mysql_init(nullptr);
  if (!mysql_real_connect(conn, d.dbHost.c_str(), d.dbUser.c_str(), d.dbPassword.c_str(),
                          o.database.c_str(), d.dbPort, nullptr, 0)) {
    std::fprintf(stderr, "connect: %s\n", mysql_error(conn));
    std::exit(1);
  }
  if (mysql_query(conn, "SET NAMES utf8") != 0) {
    std::fprintf(stderr, "SET NAMES: %s\n", mysql_error(conn));
    std::exit(1);
  }
  return conn;
}

Options parse(int argc, char** argv) {
  Options o;
  for (int i = 1; i < argc; i += 2) {
    std::string key = argv[i];
    if (key == "--prepare-once" || key == "--prepare-each") {
      o.prepareOnce = key == "--prepare-once";
      --i;
      continue;
    }
    if (i + 1 >= argc) {
      std::fprintf(stderr, "%s needs a value\n", key.c_str());
      std::exit(2);
    }
    const char* value = argv[i + 1];
    if (key == "--query") o.query = value;
    else if (key == "--threads") o.threads = std::atoi(value);
    else if (key == "--seconds") o.seconds = std::atof(value);
    else if (key == "--id") o.id = std::strtoull(value, nullptr, 10);
    else if (key == "--database") o.database = value;
    else {
      std::fprintf(stderr, "unknown option %s\n", key.c_str());
      std::exit(2);
    }
  }
  if ((o.query != "id" && o.query != "list") || o.threads < 1 || o.seconds <= 0) {
    std::fprintf(stderr, "usage: %s [--query id|list] [--threads N] [--seconds S] [--id N] [--prepare-each]\n",
                 argv[0]);
    std::exit(2);
  }
  return o;
}

}  // namespace

int main(int argc, char** argv) {
  const Options o = parse(argc, argv);
  mysql_library_init(0, nullptr, nullptr);

  std::atomic<bool> go{false}, stop{false};
  std::atomic<uint64_t> done{0};
  std::atomic<int> ready{0};
  std::vector<std::thread> threads;
  for (int t = 0; t < o.threads; ++t) {
    threads.emplace_back([&] {
      mysql_thread_init();
      MYSQL* conn = connect(o);
      {
        // GET /api/teacher/ lists all teachers; GET /api/teacher/3 first counts them (the
        // id bound), then reads the one teacher.
        Statement all(conn, "SELECT * FROM `teacher`", o.prepareOnce);
        Statement byId(conn, "SELECT * FROM `teacher` WHERE (id = ?) ORDER BY `teacher`.`id` ASC LIMIT 1",
                       o.prepareOnce);
        ready++;
        while (!go) std::this_thread::yield();
        uint64_t mine = 0;
        while (!stop.load(std::memory_order_relaxed)) {
          all.run(nullptr);
          if (o.query == "id") byId.run(&o.id);
          ++mine;
        }
        done += mine;
      }
      mysql_close(conn);
      mysql_thread_end();
    });
  }
  while (ready < o.threads) std::this_thread::sleep_for(std::chrono::milliseconds(10));

  auto start = std::chrono::steady_clock::now();
  go = true;
  std::this_thread::sleep_for(std::chrono::duration<double>(o.seconds));
  stop = true;
  for (auto& th : threads) th.join();
  double elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();

  std::printf("baseline %s%s: %llu requests in %.2f s, %.1f req/s\n", o.query.c_str(),
              o.prepareOnce ? "" : " (prepared for each use)", static_cast<unsigned long long>(done.load()), elapsed, done.load() / elapsed);
  mysql_library_end();
  return 0;
}

// The records API benchmark's reference: the statements that one GET /api/teacher/3 (or
// GET /api/teacher/) sends, run straight through Connector/C with no HTTP in between.
// Each thread owns one connection and its prepared statements and repeats the statements of
// one request until the time is up; the rate printed is requests (statement sets) per second.
//
//   records_baseline_tool [--query id|list] [--threads 64] [--seconds 10] [--id 3]
//                         [--database Schedule]
// Host, port, user and password come from the same deployment settings as the server.
#include "settings/settings.h"

#include <mysql.h>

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
};

// One prepared statement with result buffers for every column, read the way the service
// reads a row: integers as integers, texts copied into strings.
class Statement {
 public:
  Statement(MYSQL* conn, const std::string& sql) : stmt_(mysql_stmt_init(conn)) {
    if (!stmt_ || mysql_stmt_prepare(stmt_, sql.c_str(), sql.size()) != 0) fail("prepare");
    MYSQL_RES* meta = mysql_stmt_result_metadata(stmt_);
    unsigned columns = mysql_num_fields(meta);
    MYSQL_FIELD* fields = mysql_fetch_fields(meta);
    binds_.assign(columns, MYSQL_BIND{});
    numbers_.assign(columns, 0);
    texts_.assign(columns, std::string(4096, '\0'));
    lengths_.assign(columns, 0);
    nulls_.assign(columns, 0);
    for (unsigned i = 0; i < columns; ++i) {
      MYSQL_BIND& b = binds_[i];
      bool integer = IS_NUM(fields[i].type);
      b.buffer_type = integer ? MYSQL_TYPE_LONGLONG : MYSQL_TYPE_STRING;
      b.buffer = integer ? static_cast<void*>(&numbers_[i]) : texts_[i].data();
      b.buffer_length = integer ? sizeof(uint64_t) : texts_[i].size();
      b.is_unsigned = true;
      b.length = &lengths_[i];
      b.is_null = &nulls_[i];
      integer_.push_back(integer);
    }
    mysql_free_result(meta);
    if (mysql_stmt_bind_result(stmt_, binds_.data()) != 0) fail("bind result");
  }
  ~Statement() { mysql_stmt_close(stmt_); }

  // Runs the statement (with one unsigned parameter when given) and reads every row.
  size_t run(const uint64_t* param) {
    MYSQL_BIND in{};
    uint64_t value = param ? *param : 0;
    if (param) {
      in.buffer_type = MYSQL_TYPE_LONGLONG;
      in.buffer = &value;
      in.is_unsigned = true;
      if (mysql_stmt_bind_param(stmt_, &in) != 0) fail("bind param");
    }
    if (mysql_stmt_execute(stmt_) != 0) fail("execute");
    size_t rows = 0;
    std::vector<std::string> row(binds_.size());
    while (true) {
      int rc = mysql_stmt_fetch(stmt_);
      if (rc == MYSQL_NO_DATA) break;
      if (rc == 1) fail("fetch");
      for (size_t i = 0; i < binds_.size(); ++i) {
        if (!integer_[i]) row[i].assign(texts_[i].data(), nulls_[i] ? 0 : lengths_[i]);
      }
      ++rows;
    }
    mysql_stmt_free_result(stmt_);
    return rows;
  }

 private:
  [[noreturn]] void fail(const char* what) {
    std::fprintf(stderr, "%s: %s\n", what, stmt_ ? mysql_stmt_error(stmt_) : "out of memory");
    std::exit(1);
  }

  MYSQL_STMT* stmt_;
  std::vector<MYSQL_BIND> binds_;
  std::vector<uint64_t> numbers_;
  std::vector<std::string> texts_;
  std::vector<unsigned long> lengths_;
  std::vector<my_bool> nulls_;
  std::vector<bool> integer_;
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
  for (int i = 1; i + 1 < argc; i += 2) {
    std::string key = argv[i];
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
    std::fprintf(stderr, "usage: %s [--query id|list] [--threads N] [--seconds S] [--id N]\n", argv[0]);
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
        Statement all(conn, "SELECT * FROM `teacher`");
        Statement byId(conn, "SELECT * FROM `teacher` WHERE (id = ?) ORDER BY `teacher`.`id` ASC LIMIT 1");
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

  std::printf("baseline %s: %llu requests in %.2f s, %.1f req/s\n", o.query.c_str(),
              static_cast<unsigned long long>(done.load()), elapsed, done.load() / elapsed);
  mysql_library_end();
  return 0;
}

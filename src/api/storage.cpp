#include "api/storage.h"

#include "api/management.h"
#include "api/record_fields.h"
#include "settings/db.h"

#include <errmsg.h>

#include <algorithm>
#include <atomic>
#include <charconv>
#include <memory>
#include <mutex>

namespace api {
namespace {

// ---- Statement observer ---------------------------------------------------------------------

std::mutex observerMutex;
std::shared_ptr<const StatementObserver> observer;

void observe(const std::string& sql) {
  std::shared_ptr<const StatementObserver> current;
  {
    std::lock_guard lock(observerMutex);
    current = observer;
  }
  if (current && *current) (*current)(sql);
}

// ---- Outcome of one statement or transaction ------------------------------------------------

struct Outcome {
  bool ok = true;
  unsigned code = 0;      // client or server error number; 0 for our own errors
  std::string error;      // the database's text
  std::string sql;        // the statement that failed
  bool firstTrip = false; // failed on the first round trip: nothing ran on the server
};

Outcome failure(unsigned code, std::string error, const std::string& sql, bool firstTrip) {
  return Outcome{false, code, std::move(error), sql, firstTrip};
}

Outcome stmtFailure(MYSQL_STMT* stmt, const std::string& sql, bool firstTrip) {
  return failure(mysql_stmt_errno(stmt), mysql_stmt_error(stmt), sql, firstTrip);
}

Outcome connFailure(MYSQL* conn, const std::string& sql, bool firstTrip) {
  return failure(mysql_errno(conn), mysql_error(conn), sql, firstTrip);
}

DbStatus report(const Outcome& o) {
  if (o.ok) return DbStatus{};
  printError(o.error + " [" + o.sql + "]");
  return DbStatus{false, o.error};
}

// Runs `work` on a leased connection. A connection that turns out dead is discarded; when it
// had been idle in the pool and died before anything ran, the work is retried once on
// another connection, so a restarted database costs no request.
template <class Work>
Outcome withConnection(const std::string& sql, Work work) {
  for (int attempt = 0;; ++attempt) {
    std::string connectError;
    settings::Lease lease = settings::DB.acquire(&connectError);
    if (!lease) return failure(0, connectError, sql, true);
    Outcome o = work(lease);
    if (o.ok || !settings::isConnectionLost(o.code)) return o;
    const bool retry = attempt == 0 && lease.reused() && o.firstTrip;
    lease.discard();
    // The other idle connections waited as long: after a restart they are dead too.
    settings::DB.closeIdle();
    if (!retry) return o;
  }
}

// ---- Parameters -----------------------------------------------------------------------------

// The values and MYSQL_BIND array of a statement's parameters; the binds point into values.
class Params {
 public:
  explicit Params(const std::vector<SqlValue>& values)
      : values_(values), binds_(values.size()), lengths_(values.size()), flags_(values.size()) {
    for (size_t i = 0; i < values_.size(); ++i) {
      MYSQL_BIND& b = binds_[i];
      if (auto* u = std::get_if<uint64_t>(&values_[i])) {
        b.buffer_type = MYSQL_TYPE_LONGLONG;
        b.buffer = u;
        b.is_unsigned = 1;
      } else if (auto* s = std::get_if<int64_t>(&values_[i])) {
        b.buffer_type = MYSQL_TYPE_LONGLONG;
        b.buffer = s;
      } else if (auto* t = std::get_if<std::string>(&values_[i])) {
        lengths_[i] = t->size();
        b.buffer_type = MYSQL_TYPE_STRING;
        b.buffer = t->data();
        b.buffer_length = t->size();
        b.length = &lengths_[i];
      } else {
        flags_[i] = std::get<bool>(values_[i]) ? 1 : 0;
        b.buffer_type = MYSQL_TYPE_TINY;
        b.buffer = &flags_[i];
      }
    }
  }
  size_t size() const { return binds_.size(); }
  MYSQL_BIND* binds() { return binds_.data(); }

 private:
  std::vector<SqlValue> values_;
  std::vector<MYSQL_BIND> binds_;
  std::vector<unsigned long> lengths_;
  std::vector<signed char> flags_;
};

std::atomic<uint64_t> preparedCount{0};

// One use of a statement on a leased connection: the statement kept there for its text, or
// one prepared now, which is then kept (when `keep`) or closed after this use. A kept
// statement that fails is dropped, so the next use prepares it afresh.
class StatementUse {
 public:
  StatementUse(const settings::Lease& lease, const std::string& sql, bool keep)
      : lease_(lease), sql_(sql), keep_(keep) {}
  StatementUse(const StatementUse&) = delete;
  StatementUse& operator=(const StatementUse&) = delete;
  ~StatementUse() {
    if (stmt_ == nullptr) return;
    if (!kept_) {
      mysql_stmt_close(stmt_);
    } else if (failed_) {
      lease_.statements().drop(sql_);
    } else {
      mysql_stmt_free_result(stmt_);
    }
  }

  MYSQL_STMT* get() const { return stmt_; }

  // Executes the statement with `params`. firstTrip of a failure says whether the statement's
  // first round trip (the prepare, or the execute of a kept statement) failed, when this is
  // the first statement on the connection.
  Outcome execute(Params& params, bool firstStatement) {
    observe(sql_);
    bool firstTrip = firstStatement;
    stmt_ = lease_.statements().find(sql_);
    kept_ = stmt_ != nullptr;
    if (stmt_ == nullptr) {
      Outcome o = prepare(firstStatement);
      if (!o.ok) return failed(o);
      firstTrip = false;
    }
    Outcome o = bindAndExecute(params, firstTrip);
    if (!o.ok && kept_ && o.code == CR_NEW_STMT_METADATA) {
      // The table changed under the kept statement and its result has other columns now:
      // the client cannot read it through the old statement, so it is prepared again.
      lease_.statements().drop(sql_);
      stmt_ = nullptr;
      kept_ = false;
      observe(sql_);
      o = prepare(false);
      if (o.ok) o = bindAndExecute(params, false);
    }
    if (!o.ok) return failed(o);
    return Outcome{};
  }

  // Marks the statement failed and passes the outcome on.
  Outcome failed(Outcome o) {
    failed_ = true;
    return o;
  }

 private:
  // A new statement for the text, kept on the connection when `keep_`.
  Outcome prepare(bool firstTrip) {
    stmt_ = mysql_stmt_init(lease_.get());
    if (stmt_ == nullptr) return connFailure(lease_.get(), sql_, firstTrip);
    ++preparedCount;
    if (mysql_stmt_prepare(stmt_, sql_.data(), sql_.size()) != 0) {
      return stmtFailure(stmt_, sql_, firstTrip);
    }
    if (keep_) {
      lease_.statements().keep(sql_, stmt_);
      kept_ = true;
    }
    return Outcome{};
  }

  Outcome bindAndExecute(Params& params, bool firstTrip) {
    if (mysql_stmt_param_count(stmt_) != params.size()) {
      return failure(0,
                     "the statement has " + std::to_string(mysql_stmt_param_count(stmt_)) +
                         " parameters but " + std::to_string(params.size()) + " values were given",
                     sql_, false);
    }
    if (params.size() > 0 && mysql_stmt_bind_param(stmt_, params.binds()) != 0) {
      return stmtFailure(stmt_, sql_, false);
    }
    if (mysql_stmt_execute(stmt_) != 0) return stmtFailure(stmt_, sql_, firstTrip);
    return Outcome{};
  }

  const settings::Lease& lease_;
  const std::string& sql_;
  const bool keep_;
  MYSQL_STMT* stmt_ = nullptr;
  bool kept_ = false;
  bool failed_ = false;
};

// ---- Results --------------------------------------------------------------------------------

// Takes the rows read: `reserve` once with their number, then `next` gives the fields of an
// all-zero record for each row (a reused record when only the rows are counted), and `read`,
// when set, is told once the row's values are in it.
struct RecordSink {
  std::function<void(size_t rows)> reserve;
  std::function<void(std::vector<FieldRef>& refs)> next;
  std::function<void()> read;
};

// fieldRefs into a vector reused from row to row.
template <class T>
void refsInto(T& record, std::vector<FieldRef>& refs) {
  refs.clear();
  boost::mp11::mp_for_each<PublicMembers<T>>([&](auto member) {
    if (isPersistentName(member.name)) refs.emplace_back(&(record.*member.pointer));
  });
}

// Zero in every field, keeping the strings' capacity: a reused record starts each row so.
void clearFields(const std::vector<FieldRef>& refs) {
  for (const FieldRef& ref : refs) {
    if (auto u = std::get_if<uint64_t*>(&ref)) {
      **u = 0;
    } else if (auto s = std::get_if<std::string*>(&ref)) {
      (*s)->clear();
    } else {
      *std::get<bool*>(ref) = false;
    }
  }
}

bool parseFlag(std::string_view text, bool& out) {
  if (text == "1" || text == "t" || text == "T" || text == "true" || text == "TRUE" ||
      text == "True") {
    out = true;
    return true;
  }
  if (text == "0" || text == "f" || text == "F" || text == "false" || text == "FALSE" ||
      text == "False") {
    out = false;
    return true;
  }
  return false;
}

// Stores one column value into its field. A value that does not convert leaves the field as
// it is and puts the error in *error, unless one is there already (the first is reported).
void storeColumn(const FieldInfo& field, const FieldRef& ref, std::string_view text,
                 std::string* error) {
  auto fail = [&](const char* into) {
    if (!error->empty()) return;
    *error = "cannot convert column `" + field.column + "` value \"" + std::string(text) +
             "\" to " + into;
  };
  switch (field.type) {
    case FieldType::Text:
      std::get<std::string*>(ref)->assign(text.data(), text.size());  // reuses its capacity
      return;
    case FieldType::Unsigned: {
      uint64_t value = 0;
      auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
      if (text.empty() || ec != std::errc() || end != text.data() + text.size()) {
        return fail("an unsigned integer");
      }
      *std::get<uint64_t*>(ref) = value;
      return;
    }
    case FieldType::Flag:
      if (!parseFlag(text, *std::get<bool*>(ref))) fail("a flag");
      return;
  }
}

// Reads every row of an executed statement into records. Columns match fields by name;
// unknown columns are ignored and NULL leaves the field at zero. Every value is fetched
// as text and converted here, so any integer or text column type works.
Outcome readRows(MYSQL_STMT* stmt, const std::string& sql, const RecordLayout& layout,
                 settings::ResultBuffers& buffers, const RecordSink& sink) {
  std::unique_ptr<MYSQL_RES, decltype(&mysql_free_result)> meta(mysql_stmt_result_metadata(stmt),
                                                               &mysql_free_result);
  if (!meta) return stmtFailure(stmt, sql, false);
  const unsigned columns = mysql_num_fields(meta.get());
  MYSQL_FIELD* fields = mysql_fetch_fields(meta.get());

  std::vector<int> fieldOfColumn(columns, -1);
  for (unsigned c = 0; c < columns; ++c) {
    std::string_view name(fields[c].name, fields[c].name_length);
    for (size_t f = 0; f < layout.fields.size(); ++f) {
      if (layout.fields[f].column == name) fieldOfColumn[c] = static_cast<int>(f);
    }
  }

  if (mysql_stmt_store_result(stmt) != 0) return stmtFailure(stmt, sql, false);
  if (sink.reserve) sink.reserve(static_cast<size_t>(mysql_stmt_num_rows(stmt)));
  if (!buffers.bind(stmt, columns)) return stmtFailure(stmt, sql, false);

  std::string conversionError;
  std::vector<FieldRef> refs;
  refs.reserve(layout.fields.size());
  for (;;) {
    int rc = mysql_stmt_fetch(stmt);
    if (rc == MYSQL_NO_DATA) break;
    if (rc == 1) return stmtFailure(stmt, sql, false);
    // Long values: their buffers grow and they are fetched again; the larger buffers stay.
    if (rc == MYSQL_DATA_TRUNCATED && !buffers.refetchTruncated(stmt)) {
      return stmtFailure(stmt, sql, false);
    }
    sink.next(refs);
    for (unsigned c = 0; c < columns; ++c) {
      const int f = fieldOfColumn[c];
      if (f < 0 || buffers.isNull(c)) continue;
      storeColumn(layout.fields[f], refs[f], buffers.value(c), &conversionError);
    }
    if (sink.read) sink.read();
  }
  // The rows stay read; the first value that did not fit its field is reported.
  if (!conversionError.empty()) return failure(0, conversionError, sql, false);
  return Outcome{};
}

// `keep`: the statement stays prepared on the connection for the next use of the same text.
DbStatus select(const std::string& sql, const std::vector<SqlValue>& args,
                const RecordLayout& layout, const RecordSink& sink, bool keep = true) {
  Params params(args);
  return report(withConnection(sql, [&](const settings::Lease& lease) {
    StatementUse stmt(lease, sql, keep);
    Outcome o = stmt.execute(params, true);
    if (!o.ok) return o;
    o = readRows(stmt.get(), sql, layout, lease.results(), sink);
    // A value that did not convert leaves the statement sound; other failures drop it.
    if (!o.ok && o.code != 0) stmt.failed(o);
    return o;
  }));
}

// ---- Writes ---------------------------------------------------------------------------------

Outcome textStatement(MYSQL* conn, const std::string& sql, bool firstTrip) {
  observe(sql);
  if (mysql_real_query(conn, sql.data(), sql.size()) != 0) return connFailure(conn, sql, firstTrip);
  return Outcome{};
}

// Runs one statement in a transaction of its own: committed on success, rolled back on
// failure. *insertId receives the last insert id.
DbStatus writeInTransaction(const std::string& sql, const std::vector<SqlValue>& args,
                            uint64_t* insertId) {
  static const std::string kStart = "START TRANSACTION", kCommit = "COMMIT",
                           kRollback = "ROLLBACK";
  Params params(args);
  return report(withConnection(sql, [&](const settings::Lease& lease) {
    MYSQL* conn = lease.get();
    Outcome o = textStatement(conn, kStart, true);
    if (!o.ok) return o;
    {
      StatementUse stmt(lease, sql, true);
      o = stmt.execute(params, false);
      if (o.ok && insertId != nullptr) *insertId = mysql_stmt_insert_id(stmt.get());
    }
    if (o.ok) o = textStatement(conn, kCommit, false);
    if (!o.ok && !settings::isConnectionLost(o.code)) textStatement(conn, kRollback, false);
    return o;
  }));
}

// ---- Statement texts, made once per kind ----------------------------------------------------

std::string quoted(std::string_view name) { return "`" + std::string(name) + "`"; }

struct SqlTexts {
  std::string table;         // `teacher`
  std::string id;            // `teacher`.`id`
  std::string selectAll;     // SELECT * FROM `teacher`
  std::string firstSuffix;   // ORDER BY `teacher`.`id` ASC LIMIT 1
  std::string insertWithId;  // INSERT INTO `teacher` (`id`,`name`,...) VALUES (?,?,...)
  std::string insertNoId;    // the same without `id`
  int idField = -1;          // index of the primary key among the fields
};

SqlTexts makeTexts(const RecordLayout& layout) {
  SqlTexts t;
  t.table = quoted(layout.table);
  t.id = t.table + ".`id`";
  t.selectAll = "SELECT * FROM " + t.table;
  t.firstSuffix = " ORDER BY " + t.id + " ASC LIMIT 1";
  std::string columns, marks;
  for (size_t i = 0; i < layout.fields.size(); ++i) {
    if (layout.fields[i].column == "id") {
      t.idField = static_cast<int>(i);
      continue;
    }
    columns += (columns.empty() ? "" : ",") + quoted(layout.fields[i].column);
    marks += marks.empty() ? "?" : ",?";
  }
  t.insertNoId = "INSERT INTO " + t.table + " (" + columns + ") VALUES (" + marks + ")";
  t.insertWithId = "INSERT INTO " + t.table + " (`id`" + (columns.empty() ? "" : ",") + columns +
                   ") VALUES (?" + (marks.empty() ? "" : ",") + marks + ")";
  return t;
}

template <class T>
const SqlTexts& textsOf() {
  static const SqlTexts texts = makeTexts(layoutOf<T>());
  return texts;
}

SqlValue valueOf(const ConstFieldRef& ref) {
  if (auto u = std::get_if<const uint64_t*>(&ref)) return **u;
  if (auto s = std::get_if<const std::string*>(&ref)) return **s;
  return *std::get<const bool*>(ref);
}

bool isZero(const ConstFieldRef& ref) {
  if (auto u = std::get_if<const uint64_t*>(&ref)) return **u == 0;
  if (auto s = std::get_if<const std::string*>(&ref)) return (*s)->empty();
  return !*std::get<const bool*>(ref);
}

void assign(const FieldRef& to, const ConstFieldRef& from) {
  if (auto u = std::get_if<uint64_t*>(&to)) {
    **u = *std::get<const uint64_t*>(from);
  } else if (auto s = std::get_if<std::string*>(&to)) {
    **s = *std::get<const std::string*>(from);
  } else {
    *std::get<bool*>(to) = *std::get<const bool*>(from);
  }
}

}  // namespace

uint64_t statementsPrepared() { return preparedCount.load(); }

void setStatementObserver(StatementObserver fn) {
  auto next = fn ? std::make_shared<const StatementObserver>(std::move(fn)) : nullptr;
  std::lock_guard lock(observerMutex);
  observer = std::move(next);
}

template <class T>
static RecordSink appendTo(std::vector<T>& out) {
  return RecordSink{[&out](size_t rows) { out.reserve(out.size() + rows); },
                    [&out](std::vector<FieldRef>& refs) { refsInto(out.emplace_back(), refs); },
                    nullptr};
}

template <class T>
DbStatus ListAll(std::vector<T>& out) {
  out.clear();
  return select(textsOf<T>().selectAll, {}, layoutOf<T>(), appendTo(out));
}

template <class T>
DbStatus CountAll(size_t& count) {
  count = 0;
  T row;
  return select(textsOf<T>().selectAll, {}, layoutOf<T>(),
                // One record takes every row: its values are only converted, never kept.
                RecordSink{nullptr, [&](std::vector<FieldRef>& refs) {
                             if (refs.empty()) refsInto(row, refs);
                             ++count;
                           },
                           nullptr});
}

// SELECT * FROM `t` WHERE (cond)
template <class T>
static std::string selectWhere(std::string_view cond) {
  return textsOf<T>().selectAll + " WHERE (" + std::string(cond) + ")";
}

template <class T>
DbStatus ListWhere(std::vector<T>& out, std::string_view cond, std::vector<SqlValue> args) {
  out.clear();
  return select(selectWhere<T>(cond), args, layoutOf<T>(), appendTo(out));
}

// The rows as listToJson writes them, each read into one reused record and written at once,
// so a long list costs no record and no string per row.
template <class T>
static DbStatus selectJsonList(const std::string& sql, const std::vector<SqlValue>& args,
                               std::string& out) {
  out.clear();
  T row;
  DbStatus status = select(sql, args, layoutOf<T>(),
                           RecordSink{[&](size_t rows) { reserveListJson(out, rows); },
                                      [&](std::vector<FieldRef>& refs) {
                                        if (refs.empty()) {
                                          refsInto(row, refs);
                                        } else {
                                          clearFields(refs);
                                        }
                                      },
                                      [&] { appendListItemJson(out, row); }});
  endListJson(out);
  return status;
}

template <class T>
DbStatus ListAllJson(std::string& out) {
  return selectJsonList<T>(textsOf<T>().selectAll, {}, out);
}

template <class T>
DbStatus ListWhereJson(std::string& out, std::string_view cond, std::vector<SqlValue> args) {
  return selectJsonList<T>(selectWhere<T>(cond), args, out);
}

template <class T>
static DbStatus readFirst(T& out, const std::string& sql, const std::vector<SqlValue>& args,
                          bool keep = true) {
  out = T{};
  return select(sql, args, layoutOf<T>(),
                RecordSink{nullptr, [&](std::vector<FieldRef>& refs) { refsInto(out, refs); }, nullptr},
                keep);
}

template <class T>
DbStatus FirstWhere(T& out, std::string_view cond, std::vector<SqlValue> args) {
  return readFirst(out, selectWhere<T>(cond) + textsOf<T>().firstSuffix, args);
}

template <class T>
DbStatus FirstByKey(T& out, uint64_t key) {
  const SqlTexts& t = textsOf<T>();
  // The key is part of the text, so these texts are not kept: they would crowd out the rest.
  return readFirst(out,
                   t.selectAll + " WHERE (" + t.id + " = " + std::to_string(key) + ")" + t.firstSuffix,
                   {}, false);
}

template <class T>
DbStatus Insert(T& record) {
  const SqlTexts& t = textsOf<T>();
  const auto refs = fieldRefs(std::as_const(record));
  const bool withId = t.idField >= 0 && !isZero(refs[t.idField]);
  std::vector<SqlValue> args;
  if (withId) args.push_back(valueOf(refs[t.idField]));
  for (size_t i = 0; i < refs.size(); ++i) {
    if (static_cast<int>(i) != t.idField) args.push_back(valueOf(refs[i]));
  }
  uint64_t newId = 0;
  DbStatus status = writeInTransaction(withId ? t.insertWithId : t.insertNoId, args, &newId);
  if (status && !withId && t.idField >= 0) *std::get<uint64_t*>(fieldRefs(record)[t.idField]) = newId;
  return status;
}

template <class T>
DbStatus UpdateFromRecord(T& target, const T& changes) {
  const RecordLayout& layout = layoutOf<T>();
  const SqlTexts& t = textsOf<T>();
  const auto from = fieldRefs(changes);
  const auto to = fieldRefs(target);

  std::vector<size_t> changed;
  for (size_t i = 0; i < from.size(); ++i) {
    if (!isZero(from[i])) changed.push_back(i);
  }
  if (changed.empty()) return DbStatus{};
  for (size_t i : changed) assign(to[i], from[i]);

  const auto targetRefs = fieldRefs(std::as_const(target));
  if (t.idField < 0 || isZero(targetRefs[t.idField])) return DbStatus{};

  std::sort(changed.begin(), changed.end(),
            [&](size_t a, size_t b) { return layout.fields[a].column < layout.fields[b].column; });
  std::string sql = "UPDATE " + t.table + " SET ";
  std::vector<SqlValue> args;
  for (size_t k = 0; k < changed.size(); ++k) {
    if (k > 0) sql += ", ";
    sql += quoted(layout.fields[changed[k]].column) + " = ?";
    args.push_back(valueOf(from[changed[k]]));
  }
  sql += " WHERE " + t.id + " = ?";
  args.push_back(valueOf(targetRefs[t.idField]));
  return writeInTransaction(sql, args, nullptr);
}

#define TIMETABLE_INSTANTIATE_STORAGE(Kind)                                                \
  template DbStatus ListAll<Kind>(std::vector<Kind>&);                                     \
  template DbStatus CountAll<Kind>(size_t&);                                               \
  template DbStatus ListWhere<Kind>(std::vector<Kind>&, std::string_view,                  \
                                    std::vector<SqlValue>);                                \
  template DbStatus ListAllJson<Kind>(std::string&);                                       \
  template DbStatus ListWhereJson<Kind>(std::string&, std::string_view,                    \
                                        std::vector<SqlValue>);                            \
  template DbStatus FirstWhere<Kind>(Kind&, std::string_view, std::vector<SqlValue>);      \
  template DbStatus FirstByKey<Kind>(Kind&, uint64_t);                                     \
  template DbStatus Insert<Kind>(Kind&);                                                   \
  template DbStatus UpdateFromRecord<Kind>(Kind&, const Kind&);
TIMETABLE_FOR_EACH_RECORD_KIND(TIMETABLE_INSTANTIATE_STORAGE)
#undef TIMETABLE_INSTANTIATE_STORAGE

}  // namespace api

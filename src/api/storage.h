// The six storage operations over the record kinds of record.h, through settings::DB.
// Every value is bound to a '?' of a server-side prepared statement; only the integer key
// of FirstByKey is written into the statement text. Failures are printed on standard output
// and returned, so handlers can answer them.
#pragma once

#include "api/record.h"

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace api {

using SqlValue = std::variant<uint64_t, int64_t, std::string, bool>;

struct DbStatus {
  bool ok = true;
  std::string error;  // the database's own text when !ok
  explicit operator bool() const { return ok; }
};

// SELECT * FROM `t`
template <class T> DbStatus ListAll(std::vector<T>& out);
// The same statement, with every row read and checked as ListAll does, but only counted.
template <class T> DbStatus CountAll(size_t& count);
// SELECT * FROM `t` WHERE (cond)
template <class T> DbStatus ListWhere(std::vector<T>& out, std::string_view cond, std::vector<SqlValue> args);
// The same statements, answered as the JSON text of listToJson: every row read and checked
// as the lists above do, written as it is read instead of kept.
template <class T> DbStatus ListAllJson(std::string& out);
template <class T> DbStatus ListWhereJson(std::string& out, std::string_view cond, std::vector<SqlValue> args);
// ... WHERE (cond) ORDER BY `t`.`id` ASC LIMIT 1; no row leaves `out` all zero and is ok.
template <class T> DbStatus FirstWhere(T& out, std::string_view cond, std::vector<SqlValue> args);
// ... WHERE (`t`.`id` = k) ORDER BY `t`.`id` ASC LIMIT 1
template <class T> DbStatus FirstByKey(T& out, uint64_t key);
// INSERT in a transaction of its own; sets ID from the last insert id when it was 0.
template <class T> DbStatus Insert(T& record);
// UPDATE of the non-zero fields of `changes`, in byte order of their columns, in a
// transaction of its own; copies them into `target`. No statement when nothing changes or
// the target has no ID.
template <class T> DbStatus UpdateFromRecord(T& target, const T& changes);

// Every statement text sent to the database passes through the observer (tests), including
// START TRANSACTION, COMMIT and ROLLBACK around writes, and a statement sent again after its
// idle connection turned out dead. An empty observer removes it.
using StatementObserver = std::function<void(const std::string& sql)>;
void setStatementObserver(StatementObserver observer);

// Statements are kept prepared on their connection and only executed when the same text is
// sent again there (texts carrying FirstByKey's key are not kept). The number of statements
// prepared so far in this process, for tests.
uint64_t statementsPrepared();

}  // namespace api

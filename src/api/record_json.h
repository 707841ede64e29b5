// The JSON form of records: every persistent field in declared order, under its own name.
#pragma once

#include "api/record.h"

#include <string>
#include <string_view>
#include <vector>

namespace api {

template <class T> void appendRecordJson(std::string& out, const T& record);
template <class T> std::string recordToJson(const T& record);          // with a line feed
template <class T> std::string listToJson(const std::vector<T>& list);  // "[]" when empty, line feed

// A list's text as listToJson writes it, built a record at a time into an empty string:
// room for the records, then each record after "[" or ",", then the end.
inline void reserveListJson(std::string& out, size_t records) {
  // A guess at one record's size: saves most of the regrowing.
  constexpr size_t kJsonBytesPerRecord = 128;
  out.reserve(out.size() + 2 + records * kJsonBytesPerRecord);
}
template <class T>
void appendListItemJson(std::string& out, const T& record) {
  out += out.empty() ? '[' : ',';
  appendRecordJson(out, record);
}
inline void endListJson(std::string& out) {
  if (out.empty()) out += '[';
  out += "]\n";
}

// Reads a record from a request body (exact member name, else without regard to case; later
// duplicates win; null keeps zero; trailing data ignored). On failure returns false with the
// decoder's error text in *error.
template <class T> bool decodeRecord(std::string_view body, T& out, std::string* error = nullptr);

// Table and column names: the naming rule (initialisms, underscores, lower case).
std::string toSnakeName(std::string_view name);

}  // namespace api

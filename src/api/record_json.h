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

// A guess at one record's JSON size, to reserve a list's text: saves most of the regrowing.
inline constexpr size_t kJsonBytesPerRecord = 128;

// Reads a record from a request body (exact member name, else without regard to case; later
// duplicates win; null keeps zero; trailing data ignored). On failure returns false with the
// decoder's error text in *error.
template <class T> bool decodeRecord(std::string_view body, T& out, std::string* error = nullptr);

// Table and column names: the naming rule (initialisms, underscores, lower case).
std::string toSnakeName(std::string_view name);

}  // namespace api

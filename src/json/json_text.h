// The service's JSON text form: <, >, & as \u003c \u003e \u0026, U+2028/U+2029 escaped,
// invalid UTF-8 as U+FFFD, other non-ASCII written as UTF-8.
#pragma once

#include <string>
#include <string_view>

namespace json {

// Appends s as a quoted JSON string.
void appendString(std::string& out, std::string_view s);
std::string quote(std::string_view s);

}  // namespace json

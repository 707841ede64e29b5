#include "api/record_json.h"

#include <array>

namespace api {
namespace {

// Tried in this order at each position; the first that matches wins (so HTTPS is never
// reached: HTTP comes first).
constexpr std::array<std::string_view, 33> kInitialisms = {
    "API",  "ASCII", "CPU", "CSS", "DNS",  "EOF", "GUID", "HTML", "HTTP", "HTTPS", "ID",
    "IP",   "JSON",  "LHS", "QPS", "RAM",  "RHS", "RPC",  "SLA",  "SMTP", "SSH",   "TLS",
    "TTL",  "UID",   "UI",  "UUID", "URI", "URL", "UTF8", "VM",   "XML",  "XSRF",  "XSS"};

bool isUpper(char c) { return c >= 'A' && c <= 'Z'; }
bool isLower(char c) { return c >= 'a' && c <= 'z'; }
bool isDigit(char c) { return c >= '0' && c <= '9'; }

// Step 1: every initialism becomes a capitalised word (IDSpecialty -> IdSpecialty).
std::string replaceInitialisms(std::string_view name) {
  std::string out;
  out.reserve(name.size());
  size_t i = 0;
  while (i < name.size()) {
    bool replaced = false;
    for (std::string_view word : kInitialisms) {
      if (name.substr(i, word.size()) == word) {
        out += word[0];
        for (size_t k = 1; k < word.size(); ++k) {
          out += isUpper(word[k]) ? static_cast<char>(word[k] - 'A' + 'a') : word[k];
        }
        i += word.size();
        replaced = true;
        break;
      }
    }
    if (!replaced) out += name[i++];
  }
  return out;
}

}  // namespace

std::string toSnakeName(std::string_view name) {
  const std::string value = replaceInitialisms(name);
  std::string out;
  out.reserve(value.size() + 4);
  for (size_t i = 0; i < value.size(); ++i) {
    const char c = value[i];
    if (i > 0 && isUpper(c)) {
      const char prev = value[i - 1];
      const bool hasNext = i + 1 < value.size();
      const char next = hasNext ? value[i + 1] : '\0';
      // A new word: after a lower-case letter or digit, or the last capital of a run
      // followed by a lower-case letter; never next to an underscore already there.
      const bool startsWord = isLower(prev) || isDigit(prev) || (isUpper(prev) && isLower(next));
      if (startsWord && prev != '_' && next != '_') out += '_';
    }
    out += isUpper(c) ? static_cast<char>(c - 'A' + 'a') : c;
  }
  return out;
}

}  // namespace api

/*
 * Serializes generated days to compact JSON by appending straight into one string. appendWeekJSON
 * first reserves a size summed from each table's text lengths, then writes the days in order. Each
 * Schedule goes through appendSchedule, which writes Subject, Teacher and Cabinet as two-element
 * arrays of the halves.
 */
#include "schedule/week_json.h"

#include "json/json_text.h"

namespace schedule {
namespace {

void appendPair(std::string& out, const std::array<Text, 2>& pair) {
  out += '[';
  json::appendString(out, pair[0]);
  out += ',';
  json::appendString(out, pair[1]);
  out += ']';
}

void appendSchedule(std::string& out, const Schedule& s) {
  out += "{\"Day\":";
  out += std::to_string(static_cast<unsigned>(s.Day));
  out += ",\"Group\":";
  json::appendString(out, s.Group);
  out += ",\"Table\":[";
  // Every table writes exactly NUM_TABLES rows, empty ones included, as pairs of possibly empty
  // strings.
  for (std::size_t i = 0; i < NUM_TABLES; ++i) {
    if (i > 0) out += ',';
    out += "{\"Subject\":";
    appendPair(out, s.Table[i].Subject);
    out += ",\"Teacher\":";
    appendPair(out, s.Table[i].Teacher);
    out += ",\"Cabinet\":";
    appendPair(out, s.Table[i].Cabinet);
    out += '}';
  }
  out += "]}";
}

// A rough size of one table's text, so the reply is built with few reallocations.
std::size_t estimate(const Schedule& s) {
  // The 64 per table and per row covers keys and punctuation; the sum is only a reserve, so
  // escaped or longer output just reallocates.
  std::size_t n = 64 + s.Group.size();
  for (const Row& r : s.Table) {
    n += 64;
    for (int h = 0; h < 2; ++h) n += r.Subject[h].size() + r.Teacher[h].size() + r.Cabinet[h].size();
  }
  return n;
}

}  // namespace

void appendWeekJSON(std::string& out, const std::vector<std::vector<Schedule>>& days) {
  std::size_t size = 2;
  for (const auto& day : days) {
    size += 8;
    for (const Schedule& s : day) size += estimate(s);
  }
  out.reserve(out.size() + size);

  out += '[';
  for (std::size_t d = 0; d < days.size(); ++d) {
    if (d > 0) out += ',';
    // An empty day is written as null rather than []; an empty list of days gives [].
    if (days[d].empty()) {
      out += "null";
      continue;
    }
    out += '[';
    for (std::size_t i = 0; i < days[d].size(); ++i) {
      if (i > 0) out += ',';
      appendSchedule(out, days[d][i]);
    }
    out += ']';
  }
  out += ']';
}

}  // namespace schedule

// The generator's indented JSON: the dump of a generator's state and the copy of Template.
#pragma once

#include "schedule/generator.h"
#include "schedule/model.h"

#include <string>
#include <string_view>

namespace schedule {

// JSON text of a value: members in field order, map members sorted by key, one member or
// element per line, one tab per nesting level, no line feed at the end. A map an input file
// failed to fill and a teacher's absent room list are written as null. Every value of the
// model can be encoded, so there is always a text.
std::string packJSON(const Generator& value);
std::string packJSON(const Group& value);
std::string packJSON(const Teacher& value);
std::string packJSON(const Schedule& value);
std::string packJSON(const std::vector<Schedule>& value);
std::string packJSON(const Week& value);

// Fills the target from JSON text; decoding errors are ignored (what could be decoded is
// kept, a text that is not JSON changes nothing).
void unpackJSON(std::string_view text, Generator& target);
void unpackJSON(std::string_view text, Week& target);

// Writes packJSON(value) to the file; returns the error of creating the file.
template <class T>
Error writeJSON(const std::string& filename, const T& value);

}  // namespace schedule

#include "schedule/input.h"

template <class T>
schedule::Error schedule::writeJSON(const std::string& filename, const T& value) {
  return writeFile(filename, packJSON(value));
}

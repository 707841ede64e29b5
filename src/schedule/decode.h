// Decoding of the generator's JSON: the input files and the generator's own dump.
//
// Rules: a member name is matched exactly, else without regard to ASCII letter case;
// unknown members are ignored; null leaves a field as it is (a list or map becomes empty,
// or absent where the model keeps absence); numbers must be non-negative integers that fit
// the field. A type mismatch is remembered and decoding goes on with the next value, so a
// caller may either reject the whole text or keep what was decoded.
#pragma once

#include "schedule/generator.h"
#include "schedule/model.h"

#include <string_view>
#include <vector>

namespace schedule {

// Each returns false when the text is not JSON or a value has the wrong type. When the text
// is not JSON the target is left untouched.
bool decodeJSON(std::string_view text, std::vector<GroupJSON>& out);
bool decodeJSON(std::string_view text, std::vector<Teacher>& out);
bool decodeJSON(std::string_view text, Generator& out);
bool decodeJSON(std::string_view text, Week& out);

}  // namespace schedule

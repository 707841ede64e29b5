// The compact JSON of generated days, as the generate endpoint answers it.
#pragma once

#include "schedule/model.h"

#include <string>
#include <vector>

namespace schedule {

// Appends the days as one JSON array: an empty day as null, otherwise an array of
// {"Day","Group","Table"} objects, each row as {"Subject","Teacher","Cabinet"} pairs.
void appendWeekJSON(std::string& out, const std::vector<std::vector<Schedule>>& days);

}  // namespace schedule

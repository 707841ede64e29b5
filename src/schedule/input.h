// The generator's input files and its plain file operations.
#pragma once

#include "schedule/model.h"

#include <string>

namespace schedule {

// Groups of the groups file, keyed by name. A file that is missing or cannot be decoded
// gives no map at all (nullopt); nothing is reported. Equal names share one text, from
// names when given.
GroupMap ReadGroups(const std::string& filename, TextPool* names = nullptr);

// Teachers of the teachers file, keyed by name; same failure rule as ReadGroups. Reading
// both files with one pool gives a subject's teacher and the teacher's key one text, so
// the generator's lookups of teachers match by identity instead of comparing bytes.
TeacherMap ReadTeachers(const std::string& filename, TextPool* names = nullptr);

// The whole content of a file, read in BUFFER chunks; "" when it cannot be opened.
std::string readFile(const std::string& filename);

// Creates or empties the file (mode 0666 before the umask) and writes data. Only a failed
// create is reported.
Error writeFile(const std::string& filename, const std::string& data);

}  // namespace schedule

// ANSI colours of the console lines; written whatever the console is.
#pragma once

namespace color {

inline constexpr const char* Blue = "\x1b[34m";
inline constexpr const char* Green = "\x1b[32m";
inline constexpr const char* Red = "\x1b[31m";
inline constexpr const char* Reset = "\x1b[0m";

}  // namespace color

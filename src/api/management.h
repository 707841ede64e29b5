// The service's loggers: coloured console lines and the three plain log files.
// Every console line and every file entry is built whole and written with one write.
#pragma once

#include "http/request.h"

#include <ctime>
#include <functional>
#include <string>
#include <string_view>

namespace api {

void showAPIRequest(const http::Request& r);
void showError(const http::Request& r, std::string_view error);
void PrintConsole(std::string_view message);
void printError(std::string_view error);

// Items joined by single spaces, a line end, one write to standard output.
void writeConsoleLine(std::initializer_list<std::string_view> items);

// Appends one entry to a log file with one write; the file is opened for this entry alone,
// in append mode, and never created.
enum class LogWrite { Written, NotOpened, WriteFailed };
LogWrite appendLogEntry(const char* path, std::string_view entry);
// The request loggers' entry: when the file cannot be opened, `openFailure` and then "Error
// writing to log file" on the console; when the write fails, only the latter.
void appendRequestEntry(const char* path, std::string_view entry, std::string_view t24, std::string_view openFailure);

// Local time used by every log line; tests replace it to fix the time.
using Clock = std::function<std::tm()>;
void setClock(Clock clock);  // an empty clock restores the system's local time
std::tm localNow();

std::string time24(const std::tm& t);  // "14:05"
std::string time12(const std::tm& t);  // "2:05PM", "12:30AM"

// Standard output as the console; tests redirect it to capture lines.
void setConsoleFd(int fd);
int consoleFd();

}  // namespace api

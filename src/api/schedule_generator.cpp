// The generate endpoint: a fresh week from the input files on every GET.
#include "api/handlers.h"
#include "api/management.h"
#include "schedule/generator.h"
#include "schedule/input.h"
#include "schedule/week_json.h"

namespace api {

void Generate(http::ResponseWriter& w, const http::Request& r) {
  showAPIRequest(r);
  if (r.method != "GET") return;

  schedule::Generator data;
  data.Day = schedule::MONDAY;
  data.Debug = false;
  schedule::TextPool names;  // one text per name across both files
  data.Groups = schedule::ReadGroups("input/groups.json", &names);
  data.Teachers = schedule::ReadTeachers("input/teachers.json", &names);
  schedule::Generator generator = schedule::NewGenerator(data);

  std::vector<std::vector<schedule::Schedule>> week;
  week.reserve(7);
  for (int day = 0; day < 7; ++day) week.push_back(generator.Generate());

  // No Content-Type of our own: the server sniffs the body as text.
  std::string body;
  schedule::appendWeekJSON(body, week);
  body += '\n';
  w.write(body);
}

}  // namespace api

#include "web_page.h"

#include "api/management.h"
#include "color/color.h"
#include "http/redirect.h"
#include "http/template.h"

#include <string>
#include <vector>

namespace web {

namespace {

// What happens below a page's own path: the not-found answer, or (teacher and classroom
// pages) an empty 200 answer.
enum class SubPaths { NotFound, Empty };

// Parses the page's files anew (an edited file shows with the next request), logs the request
// and renders the first file's template.
void servePage(W& w, const R& r, std::string_view path, const std::vector<std::string>& files,
               SubPaths subPaths = SubPaths::NotFound) {
  if (r.path != path) {
    if (subPaths == SubPaths::NotFound) http::notFound(w, r);
    return;
  }
  http::TemplateSet set = http::TemplateSet::parseFiles(files);
  if (!set.ok()) throw http::AbortHandler{"can't load hmtl files"};
  showRequest(r);
  // An execution error leaves what was rendered until then as the answer.
  set.execute(w.mutableBody());
}

}  // namespace

void indexPage(W& w, const R& r) { http::redirect(w, r, "/plan/", 302); }

void planPage(W& w, const R& r) {
  servePage(w, r, "/plan/", {"html/index.html", "html/nav.html", "html/head.html"});
}

void loginPage(W& w, const R& r) { servePage(w, r, "/auth/", {"html/login.html", "html/head.html"}); }

void specialtyPage(W& w, const R& r) {
  servePage(w, r, "/specialty/", {"html/specialty.html", "html/nav.html", "html/head.html"});
}

void bellPage(W& w, const R& r) {
  servePage(w, r, "/bellschedule/", {"html/bellschedule.html", "html/nav.html", "html/head.html"});
}

void schedulePage(W& w, const R& r) {
  servePage(w, r, "/schedule/", {"html/schedule.html", "html/nav.html", "html/head.html"});
}

void apiPage(W& w, const R& r) { servePage(w, r, "/api/", {"html/api.html"}); }

void subjectPage(W& w, const R& r) {
  servePage(w, r, "/subject/", {"html/subject.html", "html/nav.html", "html/head.html"});
}

void groupPage(W& w, const R& r) {
  servePage(w, r, "/group/", {"html/group.html", "html/nav.html", "html/head.html"});
}

void groupCardPage(W& w, const R& r) {
  servePage(w, r, "/groupcard/", {"html/groupcard.html", "html/nav.html", "html/head.html"});
}

// The route is "teachercard", the file "teacherscard".
void teacherCardPage(W& w, const R& r) {
  servePage(w, r, "/teachercard/", {"html/teacherscard.html", "html/nav.html", "html/head.html"});
}

void teacherPage(W& w, const R& r) {
  servePage(w, r, "/teacher/", {"html/teacher.html", "html/nav.html", "html/head.html"}, SubPaths::Empty);
}

void classroomPage(W& w, const R& r) {
  servePage(w, r, "/classroom/", {"html/classroom.html", "html/nav.html", "html/head.html"}, SubPaths::Empty);
}

void cyclePage(W& w, const R& r) {
  servePage(w, r, "/cycle/", {"html/cycle.html", "html/nav.html", "html/head.html"});
}

void showRequest(const http::Request& r) {
  const std::string t24 = api::time24(api::localNow());
  api::writeConsoleLine({"[", t24, "]", color::Blue, "Request", color::Reset, "from", r.remote_address, " to ", r.path});
  std::string entry = "[" + t24 + "] Request from " + r.remote_address + " to " + r.path + "\n";
  api::appendRequestEntry("log/Requests_URL.log", entry, t24, "Error writing to URL log file");
}

}  // namespace web

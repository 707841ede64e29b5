// Timetable entries of groups, "/api/groupschedule/": the common resource shape over
// Scheduleofgroup, plus the listing of the timetable days of one weekday for a suffix that
// contains "day/".
#include "api/handlers.h"
#include "api/resource_route.h"

#include <array>

namespace api {
namespace {

// Sunday has no timetable days; capitalised names are not weekdays either.
constexpr std::array<std::string_view, 6> kWeekdays = {"monday",   "tuesday", "wednesday",
                                                       "thursday", "friday",  "saturday"};

void GetScheduleByDay(W& w, const std::string& weekday) {
  answerWhere<Schedule>(w, "weekday = ?", {weekday});
}

// The weekday is the suffix with its first "day/" taken out, wherever it stands.
void weekdayListing(W& w, const R& /*r*/, const std::string& suffix) {
  const std::string weekday = removeFirst(suffix, "day/");
  for (std::string_view day : kWeekdays) {
    if (weekday == day) {
      GetScheduleByDay(w, weekday);
      return;
    }
  }
  writeError(w, "undefined day error");
}

const ResourceSpec kScheduleOfGroup{
    .prefix = "/api/groupschedule/",
    .createFailed = "error add new ScheduleOfGroup",
    .created = "added new ScheduleOfGroup",
    .updateFailed = "error update ScheduleOfGroup",
    .updated = "updated ScheduleOfGroup",
    .queryMarker = "day/",
    .query = weekdayListing,
};

}  // namespace

void ScheduleOfGroupRoute(W& w, const R& r) { ResourceRoute<Scheduleofgroup>(w, r, kScheduleOfGroup); }

}  // namespace api

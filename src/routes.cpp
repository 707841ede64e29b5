/*
 * Binds the server's URL patterns to handlers on one ServeMux. registerStaticRoute adds the single
 * "/static/" pattern, and registerRoutes adds 41 more for the API handlers and web pages, 42 in
 * all as kRouteCount states. main calls the static one before preparing the log files and the
 * other after.
 */
#include "routes.h"

#include "api/handlers.h"
#include "auxiliary.h"
#include "http/file_server.h"
#include "web_page.h"

namespace server {

void registerStaticRoute(http::ServeMux& mux) {
  // The same "/static/" string is both the mux pattern and the prefix given to stripPrefix; the
  // files come from the "static/" directory handed to handleFileServer.
  mux.handle("/static/", http::stripPrefix("/static/", http::handleFileServer("static/")));
}

// Several patterns overlap, such as "/api/" with "/api/teacher/" and "/api/classroom/" with
// "/api/classroom/name/". Which handler a request reaches depends on how ServeMux chooses among
// matching patterns.
void registerRoutes(http::ServeMux& mux) {
  mux.handle("/api/teacher/", api::TeacherRoute);
  mux.handle("/api/classroom/", api::ClassroomRoute);
  mux.handle("/api/classroom/computer", api::GetClassroomByComputer);
  mux.handle("/api/classroom/lecture", api::GetClassroomByComputer);
  mux.handle("/api/classroom/name/", api::ClassroomByNumber);
  mux.handle("/api/group/", api::GroupRoute);
  mux.handle("/api/group/specialty/", api::GetGroupBySpecialty);
  mux.handle("/api/schedule/generate", api::Generate);
  mux.handle("/api/subject/module/", api::GetSubjectByModule);
  mux.handle("/api/subject/", api::SubjectRoute);
  mux.handle("/api/module/", api::ModuleApi);
  mux.handle("/api/cycle/", api::CycleApi);
  mux.handle("/api/specialty/", api::SpecialtyRoute);
  mux.handle("/api/building/", api::GetBuilding);
  mux.handle("/api/groupschedule/", api::ScheduleOfGroupRoute);
  mux.handle("/api/bellschedule/", api::BellScheduleRoute);
  mux.handle("/api/attestation/", api::AttestationRoute);
  mux.handle("/api/semester/", api::SemesterRoute);
  mux.handle("/api/studyplan/", api::StudyplanRoute);
  mux.handle("/api/subjectofplan/", api::SubjectofplanRoute);
  mux.handle("/api/subjecttype/", api::SubjecttypeRoute);
  mux.handle("/api/logs", web::testPage);
  mux.handle("/api/getteachers", api::GetDataTeachers);
  mux.handle("/api/getgroups/", api::GetDataGroups);
  mux.handle("/", web::indexPage);
  mux.handle("/plan/", web::planPage);
  mux.handle("/teacher/", web::teacherPage);
  mux.handle("/classroom/", web::classroomPage);
  mux.handle("/groupcard/", web::groupCardPage);
  mux.handle("/schedule/", web::schedulePage);
  mux.handle("/teachercard/", web::teacherCardPage);
  mux.handle("/group/", web::groupPage);
  mux.handle("/cycle/", web::cyclePage);
  mux.handle("/subject/", web::subjectPage);
  mux.handle("/specialty/", web::specialtyPage);
  mux.handle("/bellschedule/", web::bellPage);
  mux.handle("/api/", web::apiPage);
  mux.handle("/auth/", web::loginPage);
  mux.handle("/api/modelsDownload", web::downloadModels);
  mux.handle("/wekan", web::wekanRedirect);
  mux.handle("/test/", web::testPage);
}

}  // namespace server

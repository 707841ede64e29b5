// Every handler of the records API, the generate endpoint and the export endpoints, as the
// route table binds them. One resource = one file of src/api/.
#pragma once

#include "http/request.h"
#include "http/response_writer.h"

namespace api {

using W = http::ResponseWriter;
using R = http::Request;

void TeacherRoute(W& w, const R& r);          // teacher.cpp
void ClassroomRoute(W& w, const R& r);        // classroom.cpp
void GetClassroomByComputer(W& w, const R& r);
void ClassroomByNumber(W& w, const R& r);
void GetBuilding(W& w, const R& r);           // building.cpp
void GroupRoute(W& w, const R& r);            // group.cpp
void GetGroupBySpecialty(W& w, const R& r);
void Generate(W& w, const R& r);              // schedule_generator.cpp
void GetSubjectByModule(W& w, const R& r);    // subject.cpp
void SubjectRoute(W& w, const R& r);
void ModuleApi(W& w, const R& r);             // module.cpp
void CycleApi(W& w, const R& r);              // cycle.cpp
void SpecialtyRoute(W& w, const R& r);        // specialty.cpp
void ScheduleOfGroupRoute(W& w, const R& r);  // schedule_of_group.cpp
void BellScheduleRoute(W& w, const R& r);     // bellschedule.cpp
void AttestationRoute(W& w, const R& r);      // attestation.cpp
void SemesterRoute(W& w, const R& r);         // semester.cpp
void StudyplanRoute(W& w, const R& r);        // studyplan.cpp
void SubjectofplanRoute(W& w, const R& r);    // subjectofplan.cpp
void SubjecttypeRoute(W& w, const R& r);      // subjecttype.cpp
void GetDataTeachers(W& w, const R& r);       // scheduletemplate.cpp
void GetDataGroups(W& w, const R& r);

}  // namespace api

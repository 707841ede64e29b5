// The seventeen record kinds of the records API. Each kind is described once; its JSON form,
// its table and its columns all follow from that description (see record_fields.h, record_json.h).
// Fields whose name starts with a lower-case letter are private: never in JSON or SQL.
#pragma once

#include <boost/describe/class.hpp>

#include <cstdint>
#include <string>

namespace api {

// Every kind starts with ID, 0 by default; answerByKey answers its notFound text for a record
// whose ID is still 0 after the lookup, so 0 never names a row there.
struct Building {
  uint64_t ID = 0;
  std::string Address;
};
// Only the members listed here, in this order, become JSON members and columns; the table is the
// naming rule applied to the kind's name, Building -> building.
BOOST_DESCRIBE_STRUCT(Building, (), (ID, Address))

struct Semester {
  uint64_t ID = 0;
  uint64_t Weeksquantity = 0;
};
BOOST_DESCRIBE_STRUCT(Semester, (), (ID, Weeksquantity))

struct Studyplan {
  uint64_t ID = 0;
  // Column from the naming rule: the initialism ID becomes Id, then a capital after a lower-case
  // letter starts a word: IDSpecialty -> IdSpecialty -> id_specialty.
  uint64_t IDSpecialty = 0;
};
BOOST_DESCRIBE_STRUCT(Studyplan, (), (ID, IDSpecialty))

struct Subjecttype {
  uint64_t ID = 0;
  std::string Name;
};
BOOST_DESCRIBE_STRUCT(Subjecttype, (), (ID, Name))

struct Attestation {
  uint64_t ID = 0;
  std::string Name;
  std::string Shortname;
};
BOOST_DESCRIBE_STRUCT(Attestation, (), (ID, Name, Shortname))

struct Cycle {
  uint64_t ID = 0;
  std::string Name;
  std::string Shortname;
};
BOOST_DESCRIBE_STRUCT(Cycle, (), (ID, Name, Shortname))

struct Lesson {
  uint64_t ID = 0;
  std::string Timestart;
  std::string Timeend;
};
BOOST_DESCRIBE_STRUCT(Lesson, (), (ID, Timestart, Timeend))

struct Professionalmodule {
  uint64_t ID = 0;
  std::string Name;
  std::string Shortname;
  uint64_t IDCycle = 0;
};
BOOST_DESCRIBE_STRUCT(Professionalmodule, (), (ID, Name, Shortname, IDCycle))

struct Specialty {
  uint64_t ID = 0;
  std::string Code;
  std::string Name;
  uint64_t IDDuration = 0;
};
BOOST_DESCRIBE_STRUCT(Specialty, (), (ID, Code, Name, IDDuration))

struct Classroom {
  uint64_t ID = 0;
  uint64_t Placequantity = 0;
  // A flag is decoded only from a JSON boolean; a number here leaves it unchanged and fails the
  // body with "json: cannot unmarshal number into field Classroom.Iscomputer of type bool".
  bool Iscomputer = false;
  uint64_t IDBuilding = 0;
  std::string Name;
};
BOOST_DESCRIBE_STRUCT(Classroom, (), (ID, Placequantity, Iscomputer, IDBuilding, Name))

// One timetable day of one group.
struct Schedule {
  uint64_t ID = 0;
  // With no initialism, each capital after a lower-case letter starts a word: IsShort -> is_short,
  // IsEvenWeek -> is_even_week.
  bool IsShort = false;
  uint64_t IDGroup = 0;
  bool IsEvenWeek = false;
  std::string Weekday;
};
BOOST_DESCRIBE_STRUCT(Schedule, (), (ID, IsShort, IDGroup, IsEvenWeek, Weekday))

struct Subject {
  uint64_t ID = 0;
  std::string Name;
  std::string Shortname;
  // The underscore already in the name is kept and not doubled: ID_professionalmodule ->
  // Id_professionalmodule -> id_professionalmodule.
  uint64_t ID_professionalmodule = 0;
  // IDStype -> IdStype -> id_stype.
  uint64_t IDStype = 0;
};
BOOST_DESCRIBE_STRUCT(Subject, (), (ID, Name, Shortname, ID_professionalmodule, IDStype))

struct Teacher {
  uint64_t ID = 0;
  std::string Name;
  uint64_t IDClassroom = 0;
  std::string Surname;
  std::string Patronymic;
};
BOOST_DESCRIBE_STRUCT(Teacher, (), (ID, Name, IDClassroom, Surname, Patronymic))

struct Group {
  uint64_t ID = 0;
  uint64_t IDSpecialty = 0;
  // Unsigned fields take plain digits only; -1, +1 or 1.5 is reported as a type error naming
  // Group.Year.
  uint64_t Year = 0;
  uint64_t IDTeacher = 0;
  std::string Groupnumber;
  uint64_t Studentsquantity = 0;
};
BOOST_DESCRIBE_STRUCT(Group, (), (ID, IDSpecialty, Year, IDTeacher, Groupnumber, Studentsquantity))

// One timetable entry.
struct Scheduleofgroup {
  uint64_t ID = 0;
  uint64_t IDSubject = 0;
  uint64_t IDGroup = 0;
  uint64_t IDSchedule = 0;
  uint64_t IDLessonnumber = 0;
  uint64_t IDClassroom = 0;
};
BOOST_DESCRIBE_STRUCT(Scheduleofgroup, (), (ID, IDSubject, IDGroup, IDSchedule, IDLessonnumber, IDClassroom))

struct Subjectofplan {
  uint64_t ID = 0;
  uint64_t IDPlan = 0;
  uint64_t IDSubject = 0;
  uint64_t Hoursquantitytotal = 0;
  // Not in the layout, so a body member named idepentwork matches no field and is skipped like any
  // unknown member.
  uint64_t idepentwork = 0;   // private: never filled, shown or stored
  uint64_t consulthours = 0;  // private: never filled, shown or stored
};
BOOST_DESCRIBE_STRUCT(Subjectofplan, (), (ID, IDPlan, IDSubject, Hoursquantitytotal, idepentwork, consulthours))

struct Subjectofgroup {
  uint64_t ID = 0;
  uint64_t IDSubject = 0;
  uint64_t IDGroup = 0;
  uint64_t IDTeacher = 0;
  uint64_t IDSemester = 0;
  uint64_t IDAttestation = 0;
  uint64_t Hoursquantity = 0;
};
BOOST_DESCRIBE_STRUCT(Subjectofgroup, (), (ID, IDSubject, IDGroup, IDTeacher, IDSemester, IDAttestation, Hoursquantity))

}  // namespace api

/*
 * Turns the generator's model values into indented JSON text by overload resolution. Each record's
 * value overload opens an Object and passes each field to member, which calls value again for that
 * field's type. Vectors and arrays go through sequence, maps through Object, and optionals write
 * null when empty. Object's constructor and destructor write the braces and move the shared depth,
 * so a nested object is closed when its scope ends, before the next member of the enclosing
 * object. pack runs one Pretty per call.
 */
#include "schedule/json_dump.h"

#include "json/json_text.h"
#include "schedule/decode.h"

#include <algorithm>

namespace schedule {
namespace {

// Builds indented JSON into one string.
class Pretty {
 public:
  // The text built so far; every overload appends to it and nothing clears it, so one Pretty
  // serves one value.
  std::string out;

  void value(const std::string& s) { json::appendString(out, s); }
  void value(const Text& s) { json::appendString(out, s.view()); }
  void value(bool b) { out += b ? "true" : "false"; }
  void value(std::uint64_t n) { out += std::to_string(n); }
  // A weekday is written as its number, e.g. WEDNESDAY as 3.
  void value(DayType d) { out += std::to_string(static_cast<unsigned>(d)); }

  void value(const Cabinet& c) {
    Object o(*this);
    o.member("name", c.Name);
    o.member("is_computer", c.IsComputer);
  }
  void value(const Teacher& t) {
    Object o(*this);
    o.member("name", t.Name);
    o.member("cabinets", t.Cabinets);
  }
  void value(const Subgroup& s) {
    Object o(*this);
    o.member("A", s.A);
    o.member("B", s.B);
  }
  void value(const Subject& s) {
    Object o(*this);
    o.member("Name", s.Name);
    o.member("Teacher", s.Teacher);
    o.member("Teacher2", s.Teacher2);
    o.member("IsComputer", s.IsComputer);
    o.member("SaveWeek", s.SaveWeek);
    o.member("Theory", s.Theory);
    o.member("Practice", s.Practice);
    o.member("WeekLessons", s.WeekLessons);
  }
  void value(const Group& g) {
    Object o(*this);
    o.member("Name", g.Name);
    o.member("Quantity", g.Quantity);
    o.member("Subjects", g.Subjects);
  }
  void value(const Reserved& r) {
    Object o(*this);
    o.member("Teachers", r.Teachers);
    o.member("Cabinets", r.Cabinets);
  }
  void value(const Generator& g) {
    Object o(*this);
    o.member("Day", g.Day);
    o.member("Debug", g.Debug);
    o.member("Groups", g.Groups);
    o.member("Teachers", g.Teachers);
    o.member("Blocked", g.Blocked);
    o.member("Reserved", g.Reserved);
  }
  void value(const Row& r) {
    Object o(*this);
    o.member("Subject", r.Subject);
    o.member("Teacher", r.Teacher);
    o.member("Cabinet", r.Cabinet);
  }
  void value(const Schedule& s) {
    Object o(*this);
    o.member("Day", s.Day);
    o.member("Group", s.Group);
    o.member("Table", s.Table);
  }

  // An absent map from a failed input file, or a teacher's absent room list, is written as null
  // here.
  template <class T>
  void value(const std::optional<T>& v) {
    if (v) {
      value(*v);
    } else {
      out += "null";
    }
  }
  template <class T>
  void value(const std::vector<T>& list) {
    sequence(list.begin(), list.end(), list.empty());
  }
  template <class T, std::size_t N>
  void value(const std::array<T, N>& list) {
    // An array's emptiness is known from its size, so a Row's two-element halves always give two
    // elements.
    sequence(list.begin(), list.end(), N == 0);
  }
  template <class T, class Less>
  void value(const std::map<std::string, T, Less>& map) {
    membersInOrder(map);
  }
  template <class T>
  void value(const NameMap<T>& map) {
    membersInOrder(map);
  }
  // A hash map, written in name order.
  template <class T>
  void value(const NameHashMap<T>& map) {
    // Pointers are sorted instead of entries, so no name or value is copied; the sort makes the
    // output independent of insertion order.
    std::vector<const typename NameHashMap<T>::value_type*> sorted;
    sorted.reserve(map.size());
    for (const auto& entry : map) sorted.push_back(&entry);
    std::sort(sorted.begin(), sorted.end(), [](auto* x, auto* y) { return x->first < y->first; });
    Object o(*this);
    for (const auto* entry : sorted) o.member(entry->first, entry->second);
  }
  // A map that keeps its members in name order, written as it stands.
  template <class Map>
  void membersInOrder(const Map& map) {
    Object o(*this);
    for (const auto& [key, v] : map) o.member(key, v);
  }

 private:
  // An object being written; "{}" when it gets no member.
  class Object {
   public:
    // The depth is raised after the brace so that every member line is indented one level deeper.
    explicit Object(Pretty& p) : p_(p) {
      p_.out += '{';
      ++p_.depth_;
    }
    // The depth is lowered before the newline so the closing brace lines up with its opening line;
    // an object without members stays "{}" on one line.
    ~Object() {
      --p_.depth_;
      if (members_ > 0) p_.newline();
      p_.out += '}';
    }
    template <class T>
    void member(std::string_view key, const T& v) {
      // A comma goes before every member but the first, e.g. {\n\t"A": 1,\n\t"B": 2\n}.
      if (members_++ > 0) p_.out += ',';
      p_.newline();
      json::appendString(p_.out, key);
      p_.out += ": ";
      p_.value(v);
    }

   private:
    Pretty& p_;
    int members_ = 0;
  };

  template <class It>
  void sequence(It begin, It end, bool empty) {
    out += '[';
    // An empty sequence gives "[]" with no line feed and no change of depth.
    if (empty) {
      out += ']';
      return;
    }
    ++depth_;
    for (It it = begin; it != end; ++it) {
      if (it != begin) out += ',';
      newline();
      value(*it);
    }
    --depth_;
    newline();
    out += ']';
  }

  void newline() {
    out += '\n';
    // Each nesting level adds one tab, so depth 2 gives a line feed and two tabs.
    out.append(static_cast<std::size_t>(depth_), '\t');
  }

  int depth_ = 0;
};

template <class T>
std::string pack(const T& value) {
  Pretty p;
  p.value(value);
  // The string is moved out because the Pretty is discarded.
  return std::move(p.out);
}

}  // namespace

std::string packJSON(const Generator& value) { return pack(value); }
std::string packJSON(const Group& value) { return pack(value); }
std::string packJSON(const Teacher& value) { return pack(value); }
std::string packJSON(const Schedule& value) { return pack(value); }
std::string packJSON(const std::vector<Schedule>& value) { return pack(value); }
std::string packJSON(const Week& value) { return pack(value); }

void unpackJSON(std::string_view text, Generator& target) { decodeJSON(text, target); }
void unpackJSON(std::string_view text, Week& target) { decodeJSON(text, target); }

Error Generator::Dump(const std::string& filename) const { return writeJSON(filename, *this); }

}  // namespace schedule

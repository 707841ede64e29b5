#include "schedule/decode.h"

#include <boost/json/parse.hpp>
#include <boost/json/value.hpp>

#include <cstring>
#include <initializer_list>
#include <limits>

namespace schedule {
namespace {

namespace bj = boost::json;

bool equalFold(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    unsigned char x = static_cast<unsigned char>(a[i]);
    unsigned char y = static_cast<unsigned char>(b[i]);
    if (x >= 'A' && x <= 'Z') x = static_cast<unsigned char>(x - 'A' + 'a');
    if (y >= 'A' && y <= 'Z') y = static_cast<unsigned char>(y - 'A' + 'a');
    if (x != y) return false;
  }
  return true;
}

// Index of the field a member name selects: exact match first, else case-insensitive;
// -1 for a member the record does not have.
int fieldIndex(std::string_view member, std::initializer_list<std::string_view> keys) {
  int i = 0;
  for (std::string_view key : keys) {
    if (key == member) return i;
    ++i;
  }
  i = 0;
  for (std::string_view key : keys) {
    if (equalFold(key, member)) return i;
    ++i;
  }
  return -1;
}

template <class M>
concept NameKeyedMap = requires { typename M::key_type; typename M::mapped_type; };

// Walks a value into the model, remembering whether any value had the wrong type.
struct Decoder {
  bool ok = true;

  void fail() { ok = false; }

  void get(const bj::value& v, std::string& out) {
    if (v.is_null()) return;
    if (!v.is_string()) return fail();
    out.assign(v.get_string().data(), v.get_string().size());
  }

  void get(const bj::value& v, Text& out) {
    if (v.is_null()) return;
    if (!v.is_string()) return fail();
    out = Text(std::string_view(v.get_string().data(), v.get_string().size()));
  }

  void get(const bj::value& v, bool& out) {
    if (v.is_null()) return;
    if (!v.is_bool()) return fail();
    out = v.get_bool();
  }

  // Only integer literals that fit: negative, fractional and exponent forms are errors.
  bool unsignedValue(const bj::value& v, std::uint64_t max, std::uint64_t& out) {
    if (v.is_uint64()) {
      out = v.get_uint64();
    } else if (v.is_int64() && v.get_int64() >= 0) {
      out = static_cast<std::uint64_t>(v.get_int64());
    } else {
      fail();
      return false;
    }
    if (out > max) {
      fail();
      return false;
    }
    return true;
  }

  void get(const bj::value& v, std::uint64_t& out) {
    if (v.is_null()) return;
    std::uint64_t n;
    if (unsignedValue(v, std::numeric_limits<std::uint64_t>::max(), n)) out = n;
  }

  void get(const bj::value& v, DayType& out) {
    if (v.is_null()) return;
    std::uint64_t n;
    if (unsignedValue(v, 255, n)) out = static_cast<DayType>(n);
  }

  template <class T>
  void get(const bj::value& v, std::vector<T>& out) {
    if (v.is_null()) {
      out.clear();
      return;
    }
    if (!v.is_array()) return fail();
    out.clear();
    out.reserve(v.get_array().size());
    for (const bj::value& e : v.get_array()) {
      out.emplace_back();
      get(e, out.back());
    }
  }

  template <class T>
  void get(const bj::value& v, std::optional<std::vector<T>>& out) {
    if (v.is_null()) {
      out.reset();
      return;
    }
    if (!v.is_array()) return fail();
    out.emplace();
    get(v, *out);
  }

  // Fixed-length arrays: missing elements are cleared, extra ones ignored.
  template <class T, std::size_t N>
  void get(const bj::value& v, std::array<T, N>& out) {
    if (v.is_null()) return;
    if (!v.is_array()) return fail();
    const bj::array& a = v.get_array();
    for (std::size_t i = 0; i < N; ++i) {
      if (i < a.size()) {
        get(a[i], out[i]);
      } else {
        out[i] = T{};
      }
    }
  }

  // Objects decode into the maps keyed by name, ordered or hashed alike.
  template <NameKeyedMap M>
  void get(const bj::value& v, M& out) {
    if (v.is_null()) {
      out.clear();
      return;
    }
    if (!v.is_object()) return fail();
    for (const auto& member : v.get_object()) {
      typename M::mapped_type element{};
      get(member.value(), element);
      out[typename M::key_type(std::string_view(member.key().data(), member.key().size()))] =
          std::move(element);
    }
  }

  template <NameKeyedMap M>
  void get(const bj::value& v, std::optional<M>& out) {
    if (v.is_null()) {
      out.reset();
      return;
    }
    if (!v.is_object()) return fail();
    if (!out) out.emplace();
    get(v, *out);
  }

  // Calls set(index, value) for every member that names a field.
  template <class F>
  void object(const bj::value& v, std::initializer_list<std::string_view> keys, F set) {
    if (v.is_null()) return;
    if (!v.is_object()) return fail();
    for (const auto& member : v.get_object()) {
      int i = fieldIndex(member.key(), keys);
      if (i >= 0) set(i, member.value());
    }
  }

  void get(const bj::value& v, Cabinet& out) {
    object(v, {"name", "is_computer"}, [&](int i, const bj::value& m) {
      if (i == 0) get(m, out.Name);
      else get(m, out.IsComputer);
    });
  }

  void get(const bj::value& v, Teacher& out) {
    object(v, {"name", "cabinets"}, [&](int i, const bj::value& m) {
      if (i == 0) get(m, out.Name);
      else get(m, out.Cabinets);
    });
  }

  void get(const bj::value& v, LessonsJSON& out) {
    object(v, {"theory", "practice", "week"}, [&](int i, const bj::value& m) {
      if (i == 0) get(m, out.Theory);
      else if (i == 1) get(m, out.Practice);
      else get(m, out.Week);
    });
  }

  void get(const bj::value& v, SubjectJSON& out) {
    object(v, {"name", "teacher", "is_computer", "lessons"}, [&](int i, const bj::value& m) {
      switch (i) {
        case 0: get(m, out.Name); break;
        case 1: get(m, out.Teacher); break;
        case 2: get(m, out.IsComputer); break;
        default: get(m, out.Lessons); break;
      }
    });
  }

  void get(const bj::value& v, GroupJSON& out) {
    object(v, {"name", "quantity", "subjects"}, [&](int i, const bj::value& m) {
      switch (i) {
        case 0: get(m, out.Name); break;
        case 1: get(m, out.Quantity); break;
        default: get(m, out.Subjects); break;
      }
    });
  }

  void get(const bj::value& v, Subgroup& out) {
    object(v, {"A", "B"}, [&](int i, const bj::value& m) {
      if (i == 0) get(m, out.A);
      else get(m, out.B);
    });
  }

  void get(const bj::value& v, Subject& out) {
    object(v, {"Name", "Teacher", "Teacher2", "IsComputer", "SaveWeek", "Theory", "Practice",
               "WeekLessons"},
           [&](int i, const bj::value& m) {
             switch (i) {
               case 0: get(m, out.Name); break;
               case 1: get(m, out.Teacher); break;
               case 2: get(m, out.Teacher2); break;
               case 3: get(m, out.IsComputer); break;
               case 4: get(m, out.SaveWeek); break;
               case 5: get(m, out.Theory); break;
               case 6: get(m, out.Practice); break;
               default: get(m, out.WeekLessons); break;
             }
           });
  }

  void get(const bj::value& v, Group& out) {
    object(v, {"Name", "Quantity", "Subjects"}, [&](int i, const bj::value& m) {
      switch (i) {
        case 0: get(m, out.Name); break;
        case 1: get(m, out.Quantity); break;
        default: get(m, out.Subjects); break;
      }
    });
  }

  void get(const bj::value& v, Reserved& out) {
    object(v, {"Teachers", "Cabinets"}, [&](int i, const bj::value& m) {
      if (i == 0) get(m, out.Teachers);
      else get(m, out.Cabinets);
    });
  }

  void get(const bj::value& v, Generator& out) {
    object(v, {"Day", "Debug", "Groups", "Teachers", "Blocked", "Reserved"},
           [&](int i, const bj::value& m) {
             switch (i) {
               case 0: get(m, out.Day); break;
               case 1: get(m, out.Debug); break;
               case 2: get(m, out.Groups); break;
               case 3: get(m, out.Teachers); break;
               case 4: get(m, out.Blocked); break;
               default: get(m, out.Reserved); break;
             }
           });
  }

  void get(const bj::value& v, Row& out) {
    object(v, {"Subject", "Teacher", "Cabinet"}, [&](int i, const bj::value& m) {
      switch (i) {
        case 0: get(m, out.Subject); break;
        case 1: get(m, out.Teacher); break;
        default: get(m, out.Cabinet); break;
      }
    });
  }

  void get(const bj::value& v, Schedule& out) {
    object(v, {"Day", "Group", "Table"}, [&](int i, const bj::value& m) {
      switch (i) {
        case 0: get(m, out.Day); break;
        case 1: get(m, out.Group); break;
        default: get(m, out.Table); break;
      }
    });
  }
};

// The value of the four hex digits at text[i], or -1 when they are not four hex digits.
int hex4(std::string_view text, std::size_t i) {
  if (i + 4 > text.size()) return -1;
  int value = 0;
  for (std::size_t k = i; k < i + 4; ++k) {
    const char c = text[k];
    int digit;
    if (c >= '0' && c <= '9') digit = c - '0';
    else if (c >= 'a' && c <= 'f') digit = c - 'a' + 10;
    else if (c >= 'A' && c <= 'F') digit = c - 'A' + 10;
    else return -1;
    value = value * 16 + digit;
  }
  return value;
}

// The text with the two forms rewritten that the parser would get wrong, in one pass; ""
// when there is nothing to rewrite.
// - The parser reads the integer -0 as a plain 0, so an unsigned field would accept it.
//   Written as -0.0 it stays a negative number in a non-integer form: still valid JSON,
//   ignored where its member is ignored, and a decoding error wherever a number, text or
//   flag is read from it.
// - A \u escape of half a surrogate pair is valid JSON, but the parser rejects it, which would
//   empty a whole input file. Such an escape is rewritten as \ufffd, the character it
//   decodes to; a complete pair stays.
std::string rewriteForParser(std::string_view text) {
  std::string out;
  std::size_t copied = 0;
  // Replaces text[from, to) with the given text.
  const auto replace = [&](std::size_t from, std::size_t to, std::string_view with) {
    out.append(text.substr(copied, from - copied));
    out += with;
    copied = to;
  };
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '"') {  // a string, escapes included
      for (++i; i < text.size() && text[i] != '"'; ++i) {
        if (text[i] != '\\') continue;
        if (i + 1 < text.size() && text[i + 1] == 'u') {
          const int unit = hex4(text, i + 2);
          if (unit >= 0xD800 && unit <= 0xDBFF && i + 11 < text.size() && text[i + 6] == '\\' &&
              text[i + 7] == 'u') {
            const int low = hex4(text, i + 8);
            if (low >= 0xDC00 && low <= 0xDFFF) {
              i += 11;  // a whole pair
              continue;
            }
          }
          if (unit >= 0xD800 && unit <= 0xDFFF) {
            replace(i, i + 6, "\\ufffd");
            i += 5;
            continue;
          }
        }
        ++i;  // the escaped character
      }
      continue;
    }
    if (text[i] != '-' || i + 1 >= text.size() || text[i + 1] != '0') continue;
    const char after = i + 2 < text.size() ? text[i + 2] : ' ';
    if ((after >= '0' && after <= '9') || after == '.' || after == 'e' || after == 'E') continue;
    replace(i + 2, i + 2, ".0");
  }
  if (copied == 0) return {};
  out.append(text.substr(copied));
  return out;
}

template <class T>
bool decodeText(std::string_view text, T& out) {
  const std::string rewritten = rewriteForParser(text);
  if (!rewritten.empty()) text = rewritten;
  bj::parse_options options;
  options.allow_invalid_utf8 = true;
  options.max_depth = 64;
  boost::system::error_code ec;
  bj::value v = bj::parse(bj::string_view(text.data(), text.size()), ec, {}, options);
  if (ec) return false;
  Decoder d;
  d.get(v, out);
  return d.ok;
}

}  // namespace

bool decodeJSON(std::string_view text, std::vector<GroupJSON>& out) { return decodeText(text, out); }
bool decodeJSON(std::string_view text, std::vector<Teacher>& out) { return decodeText(text, out); }
bool decodeJSON(std::string_view text, Generator& out) { return decodeText(text, out); }
bool decodeJSON(std::string_view text, Week& out) { return decodeText(text, out); }

}  // namespace schedule

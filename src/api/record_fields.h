// The persistent fields of a record kind, read once from its Boost.Describe description:
// names, column names and types, and references into a record. The JSON and SQL code work
// on these, so nothing is written per kind.
#pragma once

#include "api/record_json.h"
#include "api/record_kinds.h"

#include <boost/describe/members.hpp>
#include <boost/mp11/algorithm.hpp>

#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>
#include <variant>
#include <vector>

namespace api {

enum class FieldType { Unsigned, Text, Flag };

struct FieldInfo {
  std::string_view name;  // as declared: the JSON member name
  std::string column;     // the naming rule applied
  FieldType type;
};

// Where one field of one record lives.
using FieldRef = std::variant<uint64_t*, std::string*, bool*>;
using ConstFieldRef = std::variant<const uint64_t*, const std::string*, const bool*>;

// Fields whose name starts with a lower-case letter are private to the record.
constexpr bool isPersistentName(std::string_view name) {
  return !name.empty() && !(name[0] >= 'a' && name[0] <= 'z');
}

template <class M>
constexpr FieldType fieldTypeOf() {
  if constexpr (std::is_same_v<M, uint64_t>) {
    return FieldType::Unsigned;
  } else if constexpr (std::is_same_v<M, std::string>) {
    return FieldType::Text;
  } else {
    static_assert(std::is_same_v<M, bool>, "record fields are uint64_t, std::string or bool");
    return FieldType::Flag;
  }
}

template <class T>
using PublicMembers = boost::describe::describe_members<T, boost::describe::mod_public>;

// The table and the persistent fields of a kind, computed once.
struct RecordLayout {
  std::string table;
  std::vector<FieldInfo> fields;  // persistent fields in declared order
};

template <class T>
const RecordLayout& layoutOf() {
  static const RecordLayout layout = [] {
    RecordLayout l;
    l.table = toSnakeName(KindName<T>::value);
    boost::mp11::mp_for_each<PublicMembers<T>>([&](auto member) {
      using M = std::remove_cvref_t<decltype(std::declval<T&>().*member.pointer)>;
      if (isPersistentName(member.name)) {
        l.fields.push_back({member.name, toSnakeName(member.name), fieldTypeOf<M>()});
      }
    });
    return l;
  }();
  return layout;
}

// References to the persistent fields of `record`, in the order of layoutOf<T>().fields.
template <class T>
std::vector<FieldRef> fieldRefs(T& record) {
  std::vector<FieldRef> refs;
  refs.reserve(8);
  boost::mp11::mp_for_each<PublicMembers<T>>([&](auto member) {
    if (isPersistentName(member.name)) refs.emplace_back(&(record.*member.pointer));
  });
  return refs;
}

template <class T>
std::vector<ConstFieldRef> fieldRefs(const T& record) {
  std::vector<ConstFieldRef> refs;
  refs.reserve(8);
  boost::mp11::mp_for_each<PublicMembers<T>>([&](auto member) {
    if (isPersistentName(member.name)) refs.emplace_back(&(record.*member.pointer));
  });
  return refs;
}

}  // namespace api

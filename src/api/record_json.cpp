#include "api/record_json.h"

#include "api/record_fields.h"
#include "json/json_text.h"
#include "json/utf8.h"

#include <boost/json/basic_parser_impl.hpp>

#include <charconv>
#include <optional>

namespace api {
namespace {

void appendValue(std::string& out, uint64_t value) {
  char digits[24];
  auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
  out.append(digits, end);
}
void appendValue(std::string& out, const std::string& value) { json::appendString(out, value); }
void appendValue(std::string& out, bool value) { out += value ? "true" : "false"; }

// ---- Decoding -------------------------------------------------------------------------------

bool asciiEqualFold(char a, char b) {
  auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
  return lower(a) == lower(b);
}

// Key equals the (ASCII) field name without regard to case. Unicode folds the Kelvin sign
// onto k and the long s onto s, so those match too.
bool equalFold(std::string_view key, std::string_view name) {
  size_t k = 0;
  for (char n : name) {
    if (k >= key.size()) return false;
    if ((n == 'k' || n == 'K') && key.substr(k, 3) == "\xE2\x84\xAA") {
      k += 3;
    } else if ((n == 's' || n == 'S') && key.substr(k, 2) == "\xC5\xBF") {
      k += 2;
    } else if (asciiEqualFold(key[k], n)) {
      ++k;
    } else {
      return false;
    }
  }
  return k == key.size();
}

const char* typeName(FieldType type) {
  switch (type) {
    case FieldType::Unsigned: return "uint64";
    case FieldType::Text: return "string";
    case FieldType::Flag: return "bool";
  }
  return "";
}

// The events of Boost.JSON's basic_parser, applied to the fields of one record. Only the
// members of the top-level object count; nested values of unknown members are skipped.
// A value of the wrong kind is remembered and parsing goes on, so that a syntax error later
// in the body is the one reported, as a whole-body check would.
class RecordHandler {
 public:
  static constexpr std::size_t max_object_size = std::size_t(-1);
  static constexpr std::size_t max_array_size = std::size_t(-1);
  static constexpr std::size_t max_key_size = std::size_t(-1);
  static constexpr std::size_t max_string_size = std::size_t(-1);

  RecordHandler(std::string_view kind, const RecordLayout& layout, std::vector<FieldRef> refs)
      : kind_(kind), layout_(layout), refs_(std::move(refs)) {}

  const std::string& typeError() const { return typeError_; }

  bool on_document_begin(boost::system::error_code&) { return true; }
  bool on_document_end(boost::system::error_code&) { return true; }

  bool on_object_begin(boost::system::error_code&) {
    if (depth_ == 1) wrongKind("object");
    ++depth_;
    return true;
  }
  bool on_object_end(std::size_t, boost::system::error_code&) {
    --depth_;
    return true;
  }
  bool on_array_begin(boost::system::error_code&) {
    if (depth_ <= 1) wrongKind("array");
    ++depth_;
    return true;
  }
  bool on_array_end(std::size_t, boost::system::error_code&) {
    --depth_;
    return true;
  }

  bool on_key_part(boost::json::string_view s, std::size_t, boost::system::error_code&) {
    if (depth_ == 1) key_.append(s.data(), s.size());
    return true;
  }
  bool on_key(boost::json::string_view s, std::size_t, boost::system::error_code&) {
    if (depth_ == 1) {
      key_.append(s.data(), s.size());
      field_ = findField(key_);
      key_.clear();
    }
    return true;
  }

  bool on_string_part(boost::json::string_view s, std::size_t, boost::system::error_code&) {
    if (depth_ <= 1) text_.append(s.data(), s.size());
    return true;
  }
  bool on_string(boost::json::string_view s, std::size_t, boost::system::error_code&) {
    if (depth_ > 1) return true;
    text_.append(s.data(), s.size());
    if (auto target = fieldOf<std::string*>(FieldType::Text, "string")) {
      **target = json::validUtf8(text_);  // texts are stored as valid UTF-8
    }
    text_.clear();
    return true;
  }

  bool on_number_part(boost::json::string_view s, boost::system::error_code&) {
    if (depth_ <= 1) number_.append(s.data(), s.size());
    return true;
  }
  bool on_int64(int64_t, boost::json::string_view s, boost::system::error_code&) {
    return number(s);
  }
  bool on_uint64(uint64_t, boost::json::string_view s, boost::system::error_code&) {
    return number(s);
  }
  bool on_double(double, boost::json::string_view s, boost::system::error_code&) {
    return number(s);
  }

  bool on_bool(bool b, boost::system::error_code&) {
    if (depth_ > 1) return true;
    if (auto target = fieldOf<bool*>(FieldType::Flag, "bool")) **target = b;
    return true;
  }
  // null leaves the field as it is.
  bool on_null(boost::system::error_code&) { return true; }

  bool on_comment_part(boost::json::string_view, boost::system::error_code&) { return true; }
  bool on_comment(boost::json::string_view, boost::system::error_code&) { return true; }

 private:
  static constexpr int kNoField = -1;

  int findField(std::string_view key) const {
    const auto& fields = layout_.fields;
    for (size_t i = 0; i < fields.size(); ++i) {
      if (fields[i].name == key) return static_cast<int>(i);
    }
    for (size_t i = 0; i < fields.size(); ++i) {
      if (equalFold(key, fields[i].name)) return static_cast<int>(i);
    }
    return kNoField;
  }

  // The field the current scalar value is for, when it has the expected type; records a
  // type error when the value is of another kind. Values of unknown members give nullptr.
  template <class Ptr>
  std::optional<Ptr> fieldOf(FieldType expected, const char* valueKind) {
    if (depth_ == 0) {
      wrongKind(valueKind);
      return std::nullopt;
    }
    if (field_ == kNoField) return std::nullopt;
    if (layout_.fields[field_].type != expected) {
      wrongKind(valueKind);
      return std::nullopt;
    }
    return std::get<Ptr>(refs_[field_]);
  }

  bool number(boost::json::string_view last) {
    if (depth_ > 1) return true;
    number_.append(last.data(), last.size());
    std::string text;
    text.swap(number_);
    if (depth_ == 0) {
      wrongKind("number");
      return true;
    }
    if (field_ == kNoField) return true;
    if (layout_.fields[field_].type != FieldType::Unsigned) {
      wrongKind("number");
      return true;
    }
    // Only plain digits fit an unsigned field: no sign, fraction or exponent.
    uint64_t value = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || text[0] == '-' || text[0] == '+' || ec != std::errc() ||
        end != text.data() + text.size()) {
      wrongKind("number " + text);
      return true;
    }
    *std::get<uint64_t*>(refs_[field_]) = value;
    return true;
  }

  void wrongKind(const std::string& valueKind) {
    if (!typeError_.empty()) return;
    if (depth_ == 0) {
      typeError_ = "json: cannot unmarshal " + valueKind + " into value of type api." +
                   std::string(kind_);
    } else if (field_ != kNoField) {
      const FieldInfo& f = layout_.fields[field_];
      typeError_ = "json: cannot unmarshal " + valueKind + " into field " + std::string(kind_) +
                   "." + std::string(f.name) + " of type " + typeName(f.type);
    }
  }

  std::string_view kind_;
  const RecordLayout& layout_;
  std::vector<FieldRef> refs_;
  int depth_ = 0;  // 1 inside the top-level object
  int field_ = kNoField;
  std::string key_, text_, number_;
  std::string typeError_;
};

bool isJsonSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

// What comes before each field's value: "ID": for the first, ,"Name": for the others.
template <class T>
const std::vector<std::string>& memberPrefixes() {
  static const std::vector<std::string> prefixes = [] {
    std::vector<std::string> p;
    for (const FieldInfo& f : layoutOf<T>().fields) {
      p.push_back((p.empty() ? "\"" : ",\"") + std::string(f.name) + "\":");  // identifiers
    }
    return p;
  }();
  return prefixes;
}

}  // namespace

// Straight over the described members: lists write one record per row, so nothing is
// allocated or measured here.
template <class T>
void appendRecordJson(std::string& out, const T& record) {
  const std::vector<std::string>& prefixes = memberPrefixes<T>();
  size_t i = 0;
  out += '{';
  boost::mp11::mp_for_each<PublicMembers<T>>([&](auto member) {
    if (!isPersistentName(member.name)) return;
    out += prefixes[i++];
    appendValue(out, record.*member.pointer);
  });
  out += '}';
}

template <class T>
std::string recordToJson(const T& record) {
  std::string out;
  appendRecordJson(out, record);
  out += '\n';
  return out;
}

template <class T>
std::string listToJson(const std::vector<T>& list) {
  std::string out;
  reserveListJson(out, list.size());
  for (const T& record : list) appendListItemJson(out, record);
  endListJson(out);
  return out;
}

template <class T>
bool decodeRecord(std::string_view body, T& out, std::string* error) {
  auto fail = [&](std::string text) {
    if (error) *error = std::move(text);
    return false;
  };
  size_t start = 0;
  while (start < body.size() && isJsonSpace(body[start])) ++start;
  if (start == body.size()) return fail("EOF");

  T decoded = out;
  boost::json::parse_options options;
  options.allow_invalid_utf8 = true;  // replaced by U+FFFD, as the JSON form writes them
  options.max_depth = 10000;
  boost::json::basic_parser<RecordHandler> parser(options, KindName<T>::value, layoutOf<T>(),
                                                  fieldRefs(decoded));
  boost::system::error_code ec;
  // more = false: the parser stops after the first complete value; the rest is ignored.
  parser.write_some(false, body.data(), body.size(), ec);
  if (ec == boost::json::error::incomplete) return fail("unexpected EOF");
  if (ec) return fail(ec.message());
  if (!parser.handler().typeError().empty()) return fail(parser.handler().typeError());
  out = std::move(decoded);
  return true;
}

#define TIMETABLE_INSTANTIATE_JSON(Kind)                                                 \
  template void appendRecordJson<Kind>(std::string&, const Kind&);                      \
  template std::string recordToJson<Kind>(const Kind&);                                 \
  template std::string listToJson<Kind>(const std::vector<Kind>&);                      \
  template bool decodeRecord<Kind>(std::string_view, Kind&, std::string*);
TIMETABLE_FOR_EACH_RECORD_KIND(TIMETABLE_INSTANTIATE_JSON)
#undef TIMETABLE_INSTANTIATE_JSON

}  // namespace api

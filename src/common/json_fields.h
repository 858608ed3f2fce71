#ifndef TOLVANE_COMMON_JSON_FIELDS_H_
#define TOLVANE_COMMON_JSON_FIELDS_H_

#include <concepts>
#include <limits>
#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

// One JSON mapping per record, written once and used in both directions.
//
// A record lists its members in a member template named jsonFields:
//
//   struct TableAreaDTO {
//     std::string areaName;
//     std::string id;
//     int sort = 0;
//
//     template <class Fields>
//     void jsonFields(Fields& f) {
//       f("areaName", areaName);
//       f("id", id);
//       f("sort", sort);
//     }
//   };
//
// A derived record calls its base's jsonFields before listing its own.
// Member types: std::string, bool, integers, floating point, nested records,
// std::vector<T>, std::map<std::string, T> and nlohmann::json (any value).
//
// Writing gives an object with every listed member. Keys come out in
// ascending byte order (nlohmann keeps objects sorted); the text form is
// compact, non-ASCII characters stay raw UTF-8, and doubles are written in the
// shortest form that reads back, whole values with ".0".
//
// Reading is lenient by key and strict by type:
//  - the record is read into a fresh default-constructed value, so a missing
//    key keeps the member's default; keys the record does not list are ignored;
//  - a key whose value has another JSON type fails the whole read, null
//    included (only nlohmann::json members take any value);
//  - integer members take any JSON number: fractions are cut towards zero, and
//    a number beyond the member's range reads as its nearest limit;
//  - nested records, vectors and maps follow the same rules for each element.
// On failure the caller's record is untouched and `error` describes the first
// fault in the style of the JSON library's own messages, with the path of the
// member that failed.

namespace json_fields {

namespace detail {

// Accepts any member, so that `Record` can ask whether a type lists fields.
struct Probe {
  template <class Member>
  void operator()(const char*, Member&) {}
};

template <class T>
struct IsVector : std::false_type {};
template <class T, class A>
struct IsVector<std::vector<T, A>> : std::true_type {};

template <class T>
struct IsTextMap : std::false_type {};
template <class T, class C, class A>
struct IsTextMap<std::map<std::string, T, C, A>> : std::true_type {};

}  // namespace detail

template <class T>
concept Record = requires(T& record, detail::Probe& probe) {
  record.jsonFields(probe);
};

namespace detail {

template <class T>
nlohmann::json write(const T& value);

class Writer {
 public:
  explicit Writer(nlohmann::json& object) : object_(object) {}
  template <class Member>
  void operator()(const char* key, const Member& member) {
    object_[key] = write(member);
  }

 private:
  nlohmann::json& object_;
};

template <class T>
nlohmann::json write(const T& value) {
  if constexpr (Record<T>) {
    nlohmann::json object = nlohmann::json::object();
    Writer writer(object);
    // jsonFields is one template for reading and writing, so it is not const;
    // the writer only reads the members it is handed.
    const_cast<T&>(value).jsonFields(writer);
    return object;
  } else if constexpr (IsVector<T>::value) {
    nlohmann::json array = nlohmann::json::array();
    for (const auto& element : value) array.push_back(write(element));
    return array;
  } else if constexpr (IsTextMap<T>::value) {
    nlohmann::json object = nlohmann::json::object();
    for (const auto& [key, element] : value) object[key] = write(element);
    return object;
  } else {
    static_assert(std::is_constructible_v<nlohmann::json, const T&>,
                  "member type has no JSON form");
    return nlohmann::json(value);
  }
}

// Where a read failed: the path is built while the failure unwinds, so a
// successful read pays nothing for it.
struct Failure {
  std::string path;
  std::string message;
};

bool typeMismatch(const nlohmann::json& value, const char* wanted, Failure& failure);
bool outOfRange(const nlohmann::json& value, Failure& failure);

template <class T>
bool read(nlohmann::json& value, T& out, Failure& failure);

// Finds each listed key in the object. Records list their members in the
// object's own (ascending) key order, nearly always, so the member after the
// last one found is tried first: a hit costs one comparison instead of a
// search. A key listed out of order, twice, or absent falls back to the
// search and reads what a search alone would.
class Reader {
 public:
  Reader(nlohmann::json& object, Failure& failure)
      : members_(object.get_ref<nlohmann::json::object_t&>()),
        next_(members_.begin()),
        failure_(failure) {}
  template <class Member>
  void operator()(const char* key, Member& member) {
    if (!ok_) return;
    auto found = find(key);
    if (found == members_.end()) return;
    next_ = std::next(found);
    if (!read(found->second, member, failure_)) {
      failure_.path.insert(0, std::string("/") + key);
      ok_ = false;
    }
  }
  bool ok() const { return ok_; }

 private:
  using Members = nlohmann::json::object_t;

  Members::iterator find(std::string_view key) {
    if (next_ != members_.end() && next_->first == key) return next_;
    // A key that sorts between the hint and the member before it is not in
    // the object at all: a missing member costs two comparisons too.
    if ((next_ == members_.begin() || std::prev(next_)->first < key) &&
        (next_ == members_.end() || key < next_->first)) {
      return members_.end();
    }
    return members_.find(key);
  }

  Members& members_;
  Members::iterator next_;
  Failure& failure_;
  bool ok_ = true;
};

// One odd number in a long answer (a fee or a count beyond the member's range)
// must not fail every record around it, so a number that does not fit reads
// as the nearest value the member holds.
template <class T>
bool readInteger(const nlohmann::json& value, T& out, Failure& failure) {
  using Limits = std::numeric_limits<T>;
  if (value.is_number_unsigned()) {
    auto n = value.get<std::uint64_t>();
    out = std::in_range<T>(n) ? static_cast<T>(n) : Limits::max();
  } else if (value.is_number_integer()) {
    auto n = value.get<std::int64_t>();
    if (std::in_range<T>(n)) {
      out = static_cast<T>(n);
    } else {
      out = n < 0 ? Limits::min() : Limits::max();
    }
  } else if (value.is_number_float()) {
    // Compared as doubles before the cast: casting an unrepresentable double
    // is undefined, not merely wrong. Infinities saturate like any other
    // number; NaN has no nearest value.
    double n = value.get<double>();
    if (n != n) return outOfRange(value, failure);
    if (n <= static_cast<double>(Limits::min()) - 1.0) {
      out = Limits::min();
    } else if (n >= static_cast<double>(Limits::max()) + 1.0) {
      out = Limits::max();
    } else {
      out = static_cast<T>(n);
    }
  } else {
    return typeMismatch(value, "number", failure);
  }
  return true;
}

template <class T>
bool read(nlohmann::json& value, T& out, Failure& failure) {
  if constexpr (Record<T>) {
    if (!value.is_object()) return typeMismatch(value, "object", failure);
    Reader reader(value, failure);
    out.jsonFields(reader);
    return reader.ok();
  } else if constexpr (std::is_same_v<T, std::string>) {
    if (!value.is_string()) return typeMismatch(value, "string", failure);
    out = std::move(value.get_ref<std::string&>());
    return true;
  } else if constexpr (std::is_same_v<T, bool>) {
    if (!value.is_boolean()) return typeMismatch(value, "boolean", failure);
    out = value.get<bool>();
    return true;
  } else if constexpr (std::is_integral_v<T>) {
    return readInteger(value, out, failure);
  } else if constexpr (std::is_floating_point_v<T>) {
    if (!value.is_number()) return typeMismatch(value, "number", failure);
    out = value.get<T>();
    return true;
  } else if constexpr (IsVector<T>::value) {
    if (!value.is_array()) return typeMismatch(value, "array", failure);
    out.clear();
    out.reserve(value.size());
    // Read in place: a failed read discards the whole fresh record, so a
    // half-read element never reaches the caller.
    for (std::size_t i = 0; i < value.size(); ++i) {
      if (!read(value[i], out.emplace_back(), failure)) {
        failure.path.insert(0, "/" + std::to_string(i));
        return false;
      }
    }
    return true;
  } else if constexpr (IsTextMap<T>::value) {
    if (!value.is_object()) return typeMismatch(value, "object", failure);
    out.clear();
    for (auto& [key, item] : value.items()) {
      typename T::mapped_type element{};
      if (!read(item, element, failure)) {
        failure.path.insert(0, "/" + key);
        return false;
      }
      out.emplace(key, std::move(element));
    }
    return true;
  } else {
    static_assert(std::is_same_v<T, nlohmann::json>, "member type has no JSON form");
    out = std::move(value);
    return true;
  }
}

std::string describe(const Failure& failure);

}  // namespace detail

// The record as a JSON object.
template <Record T>
nlohmann::json toJson(const T& record) {
  return detail::write(record);
}

// The record as compact JSON text. False, with the library's message in
// `error`, when a text member is not valid UTF-8: such text is neither
// replaced nor skipped.
template <Record T>
bool toJsonText(const T& record, std::string& text, std::string& error) {
  try {
    text = detail::write(record).dump();
    return true;
  } catch (const nlohmann::json::exception& e) {
    error = e.what();
    return false;
  }
}

// Reads a record out of a document, which it may move members out of.
template <Record T>
bool fromJson(nlohmann::json document, T& record, std::string& error) {
  T fresh{};
  detail::Failure failure;
  if (!detail::read(document, fresh, failure)) {
    error = detail::describe(failure);
    return false;
  }
  record = std::move(fresh);
  return true;
}

// The deepest nesting of arrays and objects accepted in a document read from
// outside. No message of this system nests deeper than six; a deeper one
// would only serve to exhaust the stack of whatever walks a document
// recursively (writing, copying, comparing).
inline constexpr int kMaxJsonDepth = 64;

// Parses one JSON document: the one way in for JSON from outside (HTTP
// bodies, simulated-request data, local-server answers, files). False, with
// the reason in `error`, for text that is not JSON or nests deeper than
// kMaxJsonDepth.
bool parseJson(std::string_view text, nlohmann::json& document, std::string& error);

// Parses one JSON document and reads the record from it; text that is not
// JSON fails with the parser's own message.
template <Record T>
bool fromJsonText(std::string_view text, T& record, std::string& error) {
  nlohmann::json document;
  if (!parseJson(text, document, error)) return false;
  return fromJson(std::move(document), record, error);
}

}  // namespace json_fields

#endif  // TOLVANE_COMMON_JSON_FIELDS_H_

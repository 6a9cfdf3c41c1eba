#pragma once
// Reading checked content from JSON, the one way every content loader reads its file.
//
//   ReadDocument(text, source, read) parses `text`, refusing a key that appears twice in
//   one object, hands the root to `read`, and turns every refusal into one message:
//       "<source>: <field path>: expected <what>, found <what>"
//   e.g. "weapons.json: weapons[3].damage: expected a number from 0 to 1000000, found 1e+19".
//
//   Inside `read`, an ObjectReader takes the members of one object by name, with their type
//   and range, and throws FieldError naming the field's path when one is missing or wrong;
//   Finish reports a member nobody read as unknown, listing the known ones. The free Value*
//   functions check a single value (a list item) the same way.
//
// Pure functions over values; no device, no state. Callable from any thread.

#include <fmt/format.h>

#include <cstdint>
#include <functional>
#include <nlohmann/json.hpp>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/engine/MathUtil.h"

namespace pinehunt::JsonFields {

using json = nlohmann::json;

// A field that is missing or wrong; carries the field's path for the message.
struct FieldError : std::runtime_error {
    FieldError(const std::string& field, const std::string& problem)
        : std::runtime_error((field.empty() ? std::string("(top level)") : field) + ": " +
                             problem) {}
    // "<field>: expected <expected>, found <found>"
    FieldError(const std::string& field, const std::string& expected, const std::string& found)
        : FieldError(field, "expected " + expected + ", found " + found) {}
};

// The text is not JSON at all; carries the parser's account of where and why.
struct NotJson : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// What a value is, for "found ...": numbers, truth values and short texts are shown as they
// are; other values by their kind, so a message never carries a whole object.
std::string Describe(const json& value);
// Only the kind ("a text", "a number"): for fields whose value must not be echoed.
std::string Kind(const json& value);

// Parses `text` into a document; a key that repeats in one object is refused with the path
// of the second one. Throws FieldError (duplicate key) or NotJson.
json Parse(std::string_view text);

// Parses and reads one content file; returns the error message, or nothing when `read`
// finished. `read` reports problems by throwing FieldError.
std::optional<std::string> ReadDocument(std::string_view text, std::string_view source,
                                        const std::function<void(const json& root)>& read);

// Single values at `path`.
bool ValueBool(const json& v, const std::string& path);
int32_t ValueInt(const json& v, const std::string& path, int32_t min, int32_t max);
float ValueNumber(const json& v, const std::string& path, float min, float max);
std::string ValueText(const json& v, const std::string& path, bool mayBeEmpty = true);
// A text that is one of `names`, as the value paired with it.
template <typename E, size_t N>
E ValueOneOf(const json& v, const std::string& path, const std::pair<const char*, E> (&names)[N]) {
    std::string allowed;
    for (const auto& [text, value] : names) {
        if (v.is_string() && v.get_ref<const std::string&>() == text) return value;
        allowed += allowed.empty() ? "" : ", ";
        allowed += text;
    }
    throw FieldError(path, "one of " + allowed, Describe(v));
}

class ObjectReader {
  public:
    ObjectReader(const json& value, std::string path);

    // Whether the member is there; an optional member is read only when it is. Counts as
    // read for Finish.
    bool Has(const char* name);

    bool Bool(const char* name) { return ValueBool(Member(name, "true or false"), Field(name)); }
    int32_t Int(const char* name, int32_t min, int32_t max) {
        return ValueInt(Member(name, "a whole number"), Field(name), min, max);
    }
    // -1 (none) or a number from 0 to `max`.
    int32_t NoneOrInt(const char* name, int32_t max) { return Int(name, -1, max); }
    // A finite number from `min` to `max`.
    float Number(const char* name, float min, float max) {
        return ValueNumber(Member(name, "a number"), Field(name), min, max);
    }
    // A finite number of at least `min`.
    float Float(const char* name, float min);
    // A number without a fraction, kept as a float (a count that may be large).
    float WholeNumber(const char* name, float min, float max);
    std::string String(const char* name) {
        return ValueText(Member(name, "a text"), Field(name), true);
    }
    std::string NonEmptyString(const char* name) {
        return ValueText(Member(name, "a text"), Field(name), false);
    }
    // A text whose value never appears in a message (a password hash): only its kind does.
    std::string SecretString(const char* name);
    // A text that is one of `names`, as the value paired with it.
    template <typename E, size_t N>
    E OneOf(const char* name, const std::pair<const char*, E> (&names)[N]) {
        return ValueOneOf(Member(name, "a text"), Field(name), names);
    }
    std::vector<std::string> Strings(const char* name, bool mayBeEmpty = true);
    Color Colour(const char* name);
    // A list of at least `atLeast` items.
    const json& Array(const char* name, size_t atLeast = 0);
    // An object member, for the caller to read with a reader of its own.
    const json& Object(const char* name) { return Member(name, "an object"); }

    const std::string& path() const { return path_; }
    std::string Field(const std::string& name) const {
        return path_.empty() ? name : path_ + "." + name;
    }
    std::string Item(const char* name, size_t index) const {
        return fmt::format("{}[{}]", Field(name), index);
    }

    // Every member must have been read (or asked for with Has).
    void Finish() const;

  private:
    const json& Member(const char* name, const char* expected);

    const json& value_;
    std::string path_;
    std::set<std::string> read_;
};

}  // namespace pinehunt::JsonFields

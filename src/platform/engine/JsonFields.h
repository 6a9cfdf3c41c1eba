#pragma once
// Reading checked content from JSON: an ObjectReader takes the members of one object by
// name, with their type and range, and throws FieldError naming the field's path
// ("GameTeam[1].m_Role: expected a text") when one is missing or wrong; Finish reports the
// members nobody read as unknown. Loaders catch FieldError at their top and prefix the
// file name, so a content error names the file and the field.

#include <fmt/format.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <nlohmann/json.hpp>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/engine/MathUtil.h"

namespace pinehunt::JsonFields {

// A field that is missing or wrong; carries the field's path for the message.
struct FieldError : std::runtime_error {
    FieldError(const std::string& field, const std::string& problem)
        : std::runtime_error(field + ": " + problem) {}
};

class ObjectReader {
  public:
    using json = nlohmann::json;

    ObjectReader(const json& value, std::string path) : value_(value), path_(std::move(path)) {
        if (!value_.is_object()) {
            throw FieldError(path_.empty() ? "(top level)" : path_, "expected an object");
        }
    }

    bool Bool(const char* name) {
        const json& v = Member(name);
        if (!v.is_boolean()) throw FieldError(Field(name), "expected true or false");
        return v.get<bool>();
    }
    int32_t Int(const char* name, int32_t min, int32_t max) {
        const json& v = Member(name);
        if (!v.is_number_integer()) throw FieldError(Field(name), "expected a whole number");
        const auto n = v.get<int64_t>();
        if (n < min || n > max) {
            throw FieldError(Field(name), fmt::format("expected a number from {} to {}", min, max));
        }
        return static_cast<int32_t>(n);
    }
    // -1 (none) or a number from 0 to `max`.
    int32_t NoneOrInt(const char* name, int32_t max) { return Int(name, -1, max); }
    float Float(const char* name, float min) {
        const json& v = Member(name);
        if (!v.is_number()) throw FieldError(Field(name), "expected a number");
        const double d = v.get<double>();
        if (!(d >= min) || d > std::numeric_limits<float>::max()) {
            throw FieldError(Field(name), fmt::format("expected a number of at least {}", min));
        }
        return static_cast<float>(d);
    }
    // A number without a fraction, kept as a float (a count that may be large).
    float WholeNumber(const char* name, float min, float max) {
        const json& v = Member(name);
        if (!v.is_number()) throw FieldError(Field(name), "expected a number");
        const double d = v.get<double>();
        if (!std::isfinite(d) || d != std::trunc(d)) {
            throw FieldError(Field(name), "expected a whole number");
        }
        if (d < min || d > max) {
            throw FieldError(Field(name), fmt::format("expected a number from {} to {}", min, max));
        }
        return static_cast<float>(d);
    }
    std::string String(const char* name) {
        const json& v = Member(name);
        if (!v.is_string()) throw FieldError(Field(name), "expected a text");
        return v.get<std::string>();
    }
    std::string NonEmptyString(const char* name) {
        std::string s = String(name);
        if (s.empty()) throw FieldError(Field(name), "must not be empty");
        return s;
    }
    std::vector<std::string> Strings(const char* name) {
        const json& v = Array(name);
        std::vector<std::string> out;
        for (size_t i = 0; i < v.size(); ++i) {
            if (!v[i].is_string()) throw FieldError(Item(name, i), "expected a text");
            out.push_back(v[i].get<std::string>());
        }
        return out;
    }
    Color Colour(const char* name) {
        const json& v = Member(name);
        if (!v.is_array() || v.size() != 4) {
            throw FieldError(Field(name), "expected [red, green, blue, alpha]");
        }
        float c[4];
        for (size_t i = 0; i < 4; ++i) {
            if (!v[i].is_number() || !(v[i].get<double>() >= 0) || v[i].get<double>() > 1) {
                throw FieldError(Field(name), "each channel must be a number from 0 to 1");
            }
            c[i] = v[i].get<float>();
        }
        return Color{c[0], c[1], c[2], c[3]};
    }
    const json& Array(const char* name) {
        const json& v = Member(name);
        if (!v.is_array()) throw FieldError(Field(name), "expected a list");
        return v;
    }
    // Any member, for the caller to read with a reader of its own.
    const json& Object(const char* name) { return Member(name); }

    std::string Field(const std::string& name) const {
        return path_.empty() ? name : path_ + "." + name;
    }
    std::string Item(const char* name, size_t index) const {
        return fmt::format("{}[{}]", Field(name), index);
    }

    // Every member must have been read.
    void Finish() const {
        for (const auto& [key, unused] : value_.items()) {
            if (!read_.count(key)) throw FieldError(Field(key), "unknown field");
        }
    }

  private:
    const json& Member(const char* name) {
        read_.insert(name);
        const auto it = value_.find(name);
        if (it == value_.end()) throw FieldError(Field(name), "missing");
        return *it;
    }

    const json& value_;
    std::string path_;
    std::set<std::string> read_;
};

}  // namespace pinehunt::JsonFields

/*
 * Turns JSON text into a document and checks its values as they are taken out, with every refusal
 * thrown as an exception that names the field. ReadDocument drives the flow: Parse feeds parser
 * events to a builder that rejects repeated keys, the caller's function reads the finished root,
 * and exceptions become one message there. ObjectReader looks members up through Member, which
 * also notes each name asked for; Finish compares those notes with what the object really holds,
 * so it must come last.
 */
#include "platform/engine/JsonFields.h"

#include <cmath>
#include <limits>

namespace pinehunt::JsonFields {

namespace {

constexpr size_t kShownTextLength = 40;

std::string FormatNumber(double d) {
    return fmt::format("{}", d);
}
// Limits are floats: shown as the float they are ("0.01", not 0.009999999776).
std::string FormatLimit(float f) {
    return fmt::format("{}", f);
}

// A SAX consumer that builds the document like nlohmann's own parser, but refuses a key
// that an object already has (nlohmann keeps the last one silently).
class StrictDocumentBuilder {
  public:
    explicit StrictDocumentBuilder(json& root) : root_(root) {}

    bool null() { return Add(json(nullptr)); }
    bool boolean(bool v) { return Add(json(v)); }
    bool number_integer(json::number_integer_t v) { return Add(json(v)); }
    bool number_unsigned(json::number_unsigned_t v) { return Add(json(v)); }
    bool number_float(json::number_float_t v, const std::string&) { return Add(json(v)); }
    bool string(json::string_t& v) { return Add(json(std::move(v))); }
    bool binary(json::binary_t& v) { return Add(json::binary(std::move(v))); }
    bool start_object(std::size_t) { return Open(json::object()); }
    bool start_array(std::size_t) { return Open(json::array()); }
    bool end_object() { return Close(); }
    bool end_array() { return Close(); }
    // The check works because Place stores a member as soon as its value starts, so an earlier
    // member of the same name is already in the object. The key is then kept in the level until
    // Place uses it for the value that follows.
    bool key(json::string_t& k) {
        Level& level = stack_.back();
        if (level.value->contains(k)) {
            throw FieldError(PathTo(k), "each field once", "it a second time");
        }
        level.key = k;
        return true;
    }
    // Throwing here, rather than returning false, carries the parser's own text out to
    // ReadDocument.
    template <typename ParserError>
    bool parse_error(std::size_t, const std::string&, const ParserError& e) {
        throw NotJson(e.what());
    }

  private:
    struct Level {
        // Points into the document under construction. It stays valid because only the innermost
        // open container grows; a parent list gets no new entry, and so cannot reallocate, until
        // this level has been popped.
        json* value;
        std::string key;  // the member being read, in an object
    };

    // Joins one step per open level, with `lastKey` as the step of the innermost one. For a second
    // "damage" in the fourth weapon the steps are "weapons", "[3]" and "damage", which gives
    // "weapons[3].damage": an index is attached without a dot.
    std::string PathTo(const std::string& lastKey) const {
        std::string path;
        for (size_t i = 0; i < stack_.size(); ++i) {
            const Level& level = stack_[i];
            std::string step;
            if (i + 1 == stack_.size()) {
                step = lastKey;
            } else if (level.value->is_object()) {
                step = level.key;
            } else {
                // The entry being read was already appended when it was opened, so its index is
                // the size less one: four entries mean index 3.
                step = fmt::format("[{}]", level.value->size() - 1);
            }
            if (step.empty() || step[0] == '[' || path.empty()) {
                path += step;
            } else {
                path += "." + step;
            }
        }
        return path;
    }

    // Places a value where the parser is, and returns where it now lives.
    json* Place(json&& v) {
        // With no container open, the value is the document's root. Otherwise it goes under the
        // pending key of an object or at the end of a list.
        if (stack_.empty()) {
            root_ = std::move(v);
            return &root_;
        }
        json& parent = *stack_.back().value;
        if (parent.is_object()) return &(parent[stack_.back().key] = std::move(v));
        parent.push_back(std::move(v));
        return &parent.back();
    }
    bool Add(json&& v) {
        Place(std::move(v));
        return true;
    }
    // The empty container is placed in its parent first and filled there, so closing it only needs
    // to pop the level.
    bool Open(json&& empty) {
        stack_.push_back(Level{Place(std::move(empty)), {}});
        return true;
    }
    bool Close() {
        stack_.pop_back();
        return true;
    }

    json& root_;
    std::vector<Level> stack_;
};

}  // namespace

std::string Kind(const json& v) {
    switch (v.type()) {
        case json::value_t::null:
            return "null";
        case json::value_t::boolean:
            return "true or false";
        case json::value_t::string:
            return "a text";
        case json::value_t::array:
            return "a list";
        case json::value_t::object:
            return "an object";
        // The parser's three number forms share one wording, because a reader of the message sees
        // just a number.
        case json::value_t::number_integer:
        case json::value_t::number_unsigned:
        case json::value_t::number_float:
            return "a number";
        default:
            return "a value of another kind";
    }
}

std::string Describe(const json& v) {
    if (v.is_boolean() || v.is_null()) return v.dump();
    // Unsigned has to be tested first: is_number_integer is also true for unsigned values, and
    // reading one above the int64_t range as signed would show a wrong number.
    if (v.is_number_unsigned()) return std::to_string(v.get<uint64_t>());
    if (v.is_number_integer()) return std::to_string(v.get<int64_t>());
    if (v.is_number_float()) return FormatNumber(v.get<double>());
    if (v.is_string()) {
        const std::string& s = v.get_ref<const std::string&>();
        // Dumping through json adds quotes and escapes, so control characters in the text cannot
        // break up the message. The limit counts bytes, and the dots stand outside the quotes to
        // show that the text was cut.
        if (s.size() <= kShownTextLength) return json(s).dump();
        return json(s.substr(0, kShownTextLength)).dump() + "...";
    }
    return Kind(v);
}

json Parse(std::string_view text) {
    json root;
    StrictDocumentBuilder builder(root);
    // The returned flag can be ignored: the builder's handlers either return true or throw, so
    // reaching the next line means the whole text was accepted.
    json::sax_parse(text.begin(), text.end(), &builder);
    return root;
}

std::optional<std::string> ReadDocument(std::string_view text, std::string_view source,
                                        const std::function<void(const json& root)>& read) {
    try {
        // The document is a temporary that lives only while `read` runs, so `read` must copy what
        // it wants to keep and let no reference or ObjectReader outlive the call.
        read(Parse(text));
        return std::nullopt;
    } catch (const FieldError& e) {
        return fmt::format("{}: {}", source, e.what());
    } catch (const NotJson& e) {
        // A json::exception raised by the library inside `read` is reported as well, but without a
        // field path. Exceptions of other types pass through to the caller.
        return fmt::format("{}: not valid JSON ({})", source, e.what());
    } catch (const json::exception& e) {
        return fmt::format("{}: {}", source, e.what());
    }
}

bool ValueBool(const json& v, const std::string& path) {
    if (!v.is_boolean()) throw FieldError(path, "true or false", Describe(v));
    return v.get<bool>();
}

int32_t ValueInt(const json& v, const std::string& path, int32_t min, int32_t max) {
    const std::string expected = fmt::format("a whole number from {} to {}", min, max);
    // The test is on how the number was written: 5 passes, while 5.0 was parsed as a
    // floating-point value and is refused even though it has no fraction.
    if (!v.is_number_integer()) throw FieldError(path, expected, Describe(v));
    // A value above the signed range is read unsigned, so it is refused, not wrapped.
    if (v.is_number_unsigned() &&
        v.get<uint64_t>() > static_cast<uint64_t>(std::numeric_limits<int64_t>::max())) {
        throw FieldError(path, expected, Describe(v));
    }
    const auto n = v.get<int64_t>();
    if (n < min || n > max) throw FieldError(path, expected, Describe(v));
    return static_cast<int32_t>(n);
}

float ValueNumber(const json& v, const std::string& path, float min, float max) {
    const std::string expected =
        fmt::format("a number from {} to {}", FormatLimit(min), FormatLimit(max));
    if (!v.is_number()) throw FieldError(path, expected, Describe(v));
    const double d = v.get<double>();
    // The range is checked in double, before narrowing, so the cast below only sees values that
    // lie between two floats.
    if (!std::isfinite(d) || d < min || d > max) throw FieldError(path, expected, Describe(v));
    return static_cast<float>(d);
}

std::string ValueText(const json& v, const std::string& path, bool mayBeEmpty) {
    if (!v.is_string()) throw FieldError(path, mayBeEmpty ? "a text" : "a text", Describe(v));
    std::string s = v.get<std::string>();
    if (s.empty() && !mayBeEmpty) throw FieldError(path, "a text that is not empty", "\"\"");
    return s;
}

// Keeps a reference to `value`, which must outlive the reader. Refusing anything but an object
// here lets the other methods look members up without checking again. An empty path stands for the
// top level.
ObjectReader::ObjectReader(const json& value, std::string path)
    : value_(value), path_(std::move(path)) {
    if (!value_.is_object()) throw FieldError(path_, "an object", Describe(value_));
}

// The name is noted even when the member is absent, so Finish can list an optional field among the
// known ones.
bool ObjectReader::Has(const char* name) {
    read_.insert(name);
    return value_.contains(name);
}

float ObjectReader::Float(const char* name, float min) {
    const json& v = Member(name, "a number");
    const std::string expected = fmt::format("a number of at least {}", FormatLimit(min));
    if (!v.is_number()) throw FieldError(Field(name), expected, Describe(v));
    const double d = v.get<double>();
    // Written as a negation so that NaN, which fails every comparison, is refused too. The upper
    // test stops values such as 1e39, which fit a double but not a float.
    if (!(d >= min) || d > std::numeric_limits<float>::max()) {
        throw FieldError(Field(name), expected, Describe(v));
    }
    return static_cast<float>(d);
}

float ObjectReader::WholeNumber(const char* name, float min, float max) {
    const json& v = Member(name, "a whole number");
    const std::string expected =
        fmt::format("a whole number from {} to {}", FormatLimit(min), FormatLimit(max));
    if (!v.is_number()) throw FieldError(Field(name), expected, Describe(v));
    const double d = v.get<double>();
    // Compares the value, not its spelling, so both 5 and 5.0 pass and 2.5, which truncates to 2,
    // is refused.
    if (!std::isfinite(d) || d != std::trunc(d) || d < min || d > max) {
        throw FieldError(Field(name), expected, Describe(v));
    }
    return static_cast<float>(d);
}

std::string ObjectReader::SecretString(const char* name) {
    const json& v = Member(name, "a text");
    // Kind replaces Describe so that a secret mistakenly written as a number is not echoed either.
    if (!v.is_string()) throw FieldError(Field(name), "a text", Kind(v));
    return v.get<std::string>();
}

// `mayBeEmpty` is about each text; a list without entries is accepted in either case.
std::vector<std::string> ObjectReader::Strings(const char* name, bool mayBeEmpty) {
    const json& v = Array(name);
    std::vector<std::string> out;
    for (size_t i = 0; i < v.size(); ++i)
        out.push_back(ValueText(v[i], Item(name, i), mayBeEmpty));
    return out;
}

// Exactly four components are required, each from 0 to 1. A bad blue value is reported at index
// [2] of the field.
Color ObjectReader::Colour(const char* name) {
    const json& v = Member(name, "[red, green, blue, alpha]");
    if (!v.is_array() || v.size() != 4) {
        throw FieldError(Field(name), "[red, green, blue, alpha]", Describe(v));
    }
    float c[4];
    for (size_t i = 0; i < 4; ++i)
        c[i] = ValueNumber(v[i], Item(name, i), 0, 1);
    return Color{c[0], c[1], c[2], c[3]};
}

// A missing list is refused rather than treated as empty, even when `atLeast` is 0. The result
// refers into the document.
const json& ObjectReader::Array(const char* name, size_t atLeast) {
    const json& v = Member(name, "a list");
    if (!v.is_array()) throw FieldError(Field(name), "a list", Describe(v));
    if (v.size() < atLeast) {
        throw FieldError(Field(name),
                         fmt::format("at least {} {}", atLeast, atLeast == 1 ? "entry" : "entries"),
                         fmt::format("{}", v.size()));
    }
    return v;
}

// Stops at the first member whose name was never asked for. If only "damage" and "name" were read,
// a member "dmg" is refused with "expected one of the known fields (damage, name), found an
// unknown field". An optional member must therefore be asked for on every path that leads here.
void ObjectReader::Finish() const {
    for (const auto& [key, unused] : value_.items()) {
        if (read_.count(key)) continue;
        std::string known;
        for (const std::string& k : read_)
            known += (known.empty() ? "" : ", ") + k;
        throw FieldError(Field(key), "one of the known fields (" + known + ")", "an unknown field");
    }
}

const json& ObjectReader::Member(const char* name, const char* expected) {
    // Noted before the lookup, so the name counts as known whatever happens next. A member that is
    // present but null is found here and left to the caller's type check.
    read_.insert(name);
    const auto it = value_.find(name);
    if (it == value_.end()) throw FieldError(Field(name), expected, "nothing");
    return *it;
}

}  // namespace pinehunt::JsonFields

/*
 * Implements the tagged value and its insertion-ordered table. The table scans a vector of entries
 * and compares keys with the value's own equality, while a value holding an array or a table
 * compares and prints by visiting its elements, so the two types recurse into each other. Equality
 * and printing both branch on the kind, which is the index of the variant's active alternative.
 */
#include "platform/net/Value.h"

#include <fmt/format.h>

namespace pinehunt {

ValueMap::ValueMap(std::initializer_list<Entry> entries) {
    // Going through Set collapses a repeated key: {a: 1, b: 2, a: 3} becomes {a: 3, b: 2}.
    for (const Entry& e : entries)
        Set(e.first, e.second);
}

// The pointer leads into the entry vector, so adding or erasing an entry can leave it dangling.
const Value* ValueMap::Find(const Value& key) const {
    for (const Entry& e : entries_) {
        if (e.first == key) return &e.second;
    }
    return nullptr;
}

void ValueMap::Set(Value key, Value value) {
    for (Entry& e : entries_) {
        if (e.first == key) {
            // Only the value changes, so a replaced entry keeps its place in the order.
            e.second = std::move(value);
            return;
        }
    }
    entries_.emplace_back(std::move(key), std::move(value));
}

bool ValueMap::Erase(const Value& key) {
    for (auto it = entries_.begin(); it != entries_.end(); ++it) {
        if (it->first == key) {
            // Later entries shift down and keep their order; the erase invalidates the iterator,
            // so the loop must not go on.
            entries_.erase(it);
            return true;
        }
    }
    return false;
}

// If the key is already present both entries stay: Find sees only the first, while size() counts
// both.
void ValueMap::AppendUnchecked(Value key, Value value) {
    entries_.emplace_back(std::move(key), std::move(value));
}

bool ValueMap::operator==(const ValueMap& other) const {
    // Order does not matter for equality: the same keys with the same values.
    if (entries_.size() != other.entries_.size()) return false;
    // With equal sizes and distinct keys in each map, finding every entry of one in the other is
    // enough; no second pass is needed.
    for (const Entry& e : entries_) {
        const Value* v = other.Find(e.first);
        if (v == nullptr || !(*v == e.second)) return false;
    }
    return true;
}

const char* ValueKindName(ValueKind kind) {
    switch (kind) {
        case ValueKind::Null:
            return "null";
        case ValueKind::Bool:
            return "bool";
        case ValueKind::Int32:
            return "int32";
        case ValueKind::Float:
            return "float";
        case ValueKind::String:
            return "string";
        case ValueKind::Vec3:
            return "vec3";
        case ValueKind::Quat:
            return "quaternion";
        case ValueKind::Bytes:
            return "bytes";
        case ValueKind::Player:
            return "player";
        case ValueKind::Array:
            return "array";
        case ValueKind::Map:
            return "map";
    }
    return "unknown";
}

bool Value::operator==(const Value& other) const {
    // Kinds never convert: int32 1 differs from float 1. The check also ensures that each std::get
    // below finds the same alternative on both sides.
    if (v_.index() != other.v_.index()) return false;
    switch (kind()) {
        case ValueKind::Null:
            return true;
        case ValueKind::Bool:
            return std::get<bool>(v_) == std::get<bool>(other.v_);
        case ValueKind::Int32:
            return std::get<int32_t>(v_) == std::get<int32_t>(other.v_);
        case ValueKind::Float:
            // A NaN equals nothing, itself included, so Find never matches a NaN key, while 0 and
            // -0 are the same key.
            return std::get<float>(v_) == std::get<float>(other.v_);
        case ValueKind::String:
            return std::get<std::string>(v_) == std::get<std::string>(other.v_);
        case ValueKind::Vec3:
            return std::get<Vector3>(v_) == std::get<Vector3>(other.v_);
        case ValueKind::Quat:
            return std::get<Quaternion>(v_) == std::get<Quaternion>(other.v_);
        case ValueKind::Bytes:
            return std::get<Bytes>(v_) == std::get<Bytes>(other.v_);
        case ValueKind::Player:
            return std::get<PlayerRef>(v_) == std::get<PlayerRef>(other.v_);
        case ValueKind::Array:
            return std::get<ValueArray>(v_) == std::get<ValueArray>(other.v_);
        case ValueKind::Map:
            return std::get<ValueMap>(v_) == std::get<ValueMap>(other.v_);
    }
    return false;
}

std::string Value::ToString() const {
    switch (kind()) {
        case ValueKind::Null:
            return "null";
        case ValueKind::Bool:
            return std::get<bool>(v_) ? "true" : "false";
        case ValueKind::Int32:
            return std::to_string(std::get<int32_t>(v_));
        case ValueKind::Float:
            return fmt::format("{}", std::get<float>(v_));
        case ValueKind::String:
            return "\"" + std::get<std::string>(v_) + "\"";
        case ValueKind::Vec3: {
            const Vector3& v = std::get<Vector3>(v_);
            return fmt::format("({}, {}, {})", v.x, v.y, v.z);
        }
        case ValueKind::Quat: {
            const Quaternion& q = std::get<Quaternion>(v_);
            return fmt::format("(w {}, {}, {}, {})", q.w, q.x, q.y, q.z);
        }
        case ValueKind::Bytes:
            return fmt::format("<{} bytes>", std::get<Bytes>(v_).size());
        case ValueKind::Player:
            return fmt::format("player #{}", std::get<PlayerRef>(v_).actorNumber);
        case ValueKind::Array: {
            std::string out = "[";
            for (const Value& v : std::get<ValueArray>(v_)) {
                // The bracket alone is one character and each element prints at least one, so a
                // length above 1 means an element came before.
                if (out.size() > 1) out += ", ";
                out += v.ToString();
            }
            return out + "]";
        }
        case ValueKind::Map: {
            std::string out = "{";
            for (const auto& [k, v] : std::get<ValueMap>(v_)) {
                if (out.size() > 1) out += ", ";
                out += k.ToString() + ": " + v.ToString();
            }
            return out + "}";
        }
    }
    return "?";
}

}  // namespace pinehunt

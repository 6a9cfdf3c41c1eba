#pragma once
// The values the room service carries: null, bool, int32, float, string, vec3,
// quaternion, bytes, player (actor number), and arrays and maps of these. Property tables
// (room and player properties) are maps whose keys are values too: the game uses both
// string keys and a boolean key.

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "platform/engine/MathUtil.h"

namespace pinehunt {

// A player named by its actor number in the room (0: nobody).
struct PlayerRef {
    int32_t actorNumber = 0;
    bool operator==(const PlayerRef&) const = default;
};

using Bytes = std::vector<uint8_t>;

class Value;
using ValueArray = std::vector<Value>;

// An insertion-ordered map of values. Lookups are linear: tables are small (a handful of
// properties), and the order makes encodings repeatable.
class ValueMap {
  public:
    using Entry = std::pair<Value, Value>;
    ValueMap() = default;
    ValueMap(std::initializer_list<Entry> entries);

    const Value* Find(const Value& key) const;
    bool Contains(const Value& key) const { return Find(key) != nullptr; }
    // Adds or replaces.
    void Set(Value key, Value value);
    bool Erase(const Value& key);
    void Clear() { entries_.clear(); }

    size_t size() const { return entries_.size(); }
    bool empty() const { return entries_.empty(); }
    const std::vector<Entry>& entries() const { return entries_; }
    auto begin() const { return entries_.begin(); }
    auto end() const { return entries_.end(); }
    void Reserve(size_t n) { entries_.reserve(n); }
    // Appends without looking for an existing key (decoding; the caller checks).
    void AppendUnchecked(Value key, Value value);

    bool operator==(const ValueMap& other) const;

  private:
    std::vector<Entry> entries_;
};

// Room and player custom properties.
using PropertyTable = ValueMap;

enum class ValueKind : uint8_t {
    Null = 0,
    Bool = 1,
    Int32 = 2,
    Float = 3,
    String = 4,
    Vec3 = 5,
    Quat = 6,
    Bytes = 7,
    Player = 8,
    Array = 9,
    Map = 10,
};
inline constexpr uint8_t kValueKindCount = 11;
const char* ValueKindName(ValueKind kind);

class Value {
  public:
    using Storage = std::variant<std::monostate, bool, int32_t, float, std::string, Vector3,
                                 Quaternion, Bytes, PlayerRef, ValueArray, ValueMap>;

    Value() = default;
    Value(std::nullptr_t) {}
    Value(bool b) : v_(b) {}
    Value(int32_t i) : v_(i) {}
    Value(float f) : v_(f) {}
    Value(std::string s) : v_(std::move(s)) {}
    Value(std::string_view s) : v_(std::string(s)) {}
    Value(const char* s) : v_(std::string(s)) {}
    Value(Vector3 v) : v_(v) {}
    Value(Quaternion q) : v_(q) {}
    Value(Bytes b) : v_(std::move(b)) {}
    Value(PlayerRef p) : v_(p) {}
    Value(ValueArray a) : v_(std::move(a)) {}
    Value(ValueMap m) : v_(std::move(m)) {}

    ValueKind kind() const { return static_cast<ValueKind>(v_.index()); }
    bool isNull() const { return kind() == ValueKind::Null; }

    template <typename T>
    bool is() const {
        return std::holds_alternative<T>(v_);
    }
    // Null when the value holds another kind.
    template <typename T>
    const T* as() const {
        return std::get_if<T>(&v_);
    }
    // The value when it holds T, otherwise `fallback`.
    template <typename T>
    T get(T fallback = T()) const {
        const T* p = as<T>();
        return p != nullptr ? *p : fallback;
    }

    const Storage& storage() const { return v_; }
    bool operator==(const Value& other) const;

    // A short human form for logs and test messages.
    std::string ToString() const;

  private:
    Storage v_;
};

}  // namespace pinehunt

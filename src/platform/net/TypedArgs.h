#pragma once
// Typed remote-call arguments. Callers pass ordinary C++ values; they go on the wire as
// tagged values (a varint count, then one value per argument). A handler is any callable
// with typed parameters; its invoker decodes the values straight into those parameter
// types and calls it. A value of another kind than the parameter wants, or a different
// number of values, fails the decode (CodecError::WrongType): the receiver logs and drops
// the call, the handler never runs with half its arguments.
//
//   C++ type                               wire kind
//   bool                                   bool
//   int, int16_t, int8_t, uint16_t, uint8_t, enums   int32
//   float, double (narrowed)               float
//   std::string, std::string_view, const char*       string
//   Vector3, Quaternion, Bytes, PlayerRef  vec3, quaternion, bytes, player
//   std::vector<T>, ValueArray             array
//   ValueMap                               map
//   Value                                  any kind (the handler inspects it)
//
// A handler may end with a `const RpcInfo&` parameter: it receives who sent the call.

#include <functional>
#include <limits>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/net/Codec.h"

namespace pinehunt {

class NetworkView;

// What a handler learns about the call besides its arguments.
struct RpcInfo {
    PlayerRef sender;             // actor number of the caller (the local actor for local runs)
    double sentServerTime = 0;    // service time when the service forwarded it, in seconds
    NetworkView* view = nullptr;  // the view that received it
};

namespace netargs {

template <typename T>
struct IsVector : std::false_type {};
template <typename T, typename A>
struct IsVector<std::vector<T, A>> : std::true_type {};

template <typename T>
constexpr bool kIsSmallInt = std::is_integral_v<T> && !std::is_same_v<T, bool> &&
                             (sizeof(T) < 4 || (sizeof(T) == 4 && std::is_signed_v<T>));

template <typename T>
void Write(ByteWriter& w, const T& v);

inline bool ExpectKind(ByteReader& r, ValueKind kind) {
    uint8_t tag;
    if (!r.U8(tag)) return false;
    if (tag != static_cast<uint8_t>(kind)) return r.Fail(CodecError::WrongType);
    return true;
}

template <typename T>
bool Read(ByteReader& r, T& out);

template <typename T>
void Write(ByteWriter& w, const T& v) {
    using D = std::decay_t<T>;
    if constexpr (std::is_same_v<D, bool>) {
        w.U8(static_cast<uint8_t>(ValueKind::Bool));
        w.U8(v ? 1 : 0);
    } else if constexpr (std::is_enum_v<D>) {
        static_assert(kIsSmallInt<std::underlying_type_t<D>>, "enums travel as int32");
        w.U8(static_cast<uint8_t>(ValueKind::Int32));
        w.I32(static_cast<int32_t>(v));
    } else if constexpr (kIsSmallInt<D>) {
        w.U8(static_cast<uint8_t>(ValueKind::Int32));
        w.I32(static_cast<int32_t>(v));
    } else if constexpr (std::is_same_v<D, float> || std::is_same_v<D, double>) {
        w.U8(static_cast<uint8_t>(ValueKind::Float));
        w.F32(static_cast<float>(v));
    } else if constexpr (std::is_convertible_v<const D&, std::string_view> &&
                         !std::is_same_v<D, Value>) {
        w.U8(static_cast<uint8_t>(ValueKind::String));
        w.Str(std::string_view(v));
    } else if constexpr (std::is_same_v<D, Vector3>) {
        w.U8(static_cast<uint8_t>(ValueKind::Vec3));
        w.F32(v.x);
        w.F32(v.y);
        w.F32(v.z);
    } else if constexpr (std::is_same_v<D, Quaternion>) {
        w.U8(static_cast<uint8_t>(ValueKind::Quat));
        w.F32(v.x);
        w.F32(v.y);
        w.F32(v.z);
        w.F32(v.w);
    } else if constexpr (std::is_same_v<D, Bytes>) {
        w.U8(static_cast<uint8_t>(ValueKind::Bytes));
        w.Blob(v.data(), v.size());
    } else if constexpr (std::is_same_v<D, PlayerRef>) {
        w.U8(static_cast<uint8_t>(ValueKind::Player));
        w.I32(v.actorNumber);
    } else if constexpr (std::is_same_v<D, Value>) {
        WriteValue(w, v);
    } else if constexpr (std::is_same_v<D, ValueMap>) {
        w.U8(static_cast<uint8_t>(ValueKind::Map));
        WriteMapBody(w, v);
    } else if constexpr (IsVector<D>::value) {
        w.U8(static_cast<uint8_t>(ValueKind::Array));
        w.VarU32(static_cast<uint32_t>(v.size()));
        for (const auto& e : v)
            Write(w, e);
    } else {
        static_assert(sizeof(D) == 0, "this type cannot be sent as a remote-call argument");
    }
}

template <typename T>
bool Read(ByteReader& r, T& out) {
    if constexpr (std::is_same_v<T, bool>) {
        uint8_t b;
        if (!ExpectKind(r, ValueKind::Bool) || !r.U8(b)) return false;
        if (b > 1) return r.Fail(CodecError::BadField);
        out = b == 1;
        return true;
    } else if constexpr (std::is_enum_v<T> || kIsSmallInt<T>) {
        int32_t i;
        if (!ExpectKind(r, ValueKind::Int32) || !r.I32(i)) return false;
        if constexpr (std::is_enum_v<T>) {
            out = static_cast<T>(i);
        } else {
            if (i < static_cast<int32_t>(std::numeric_limits<T>::min()) ||
                i > static_cast<int32_t>(std::numeric_limits<T>::max())) {
                return r.Fail(CodecError::BadField);
            }
            out = static_cast<T>(i);
        }
        return true;
    } else if constexpr (std::is_same_v<T, float> || std::is_same_v<T, double>) {
        float f;
        if (!ExpectKind(r, ValueKind::Float) || !r.F32(f)) return false;
        out = f;
        return true;
    } else if constexpr (std::is_same_v<T, std::string>) {
        return ExpectKind(r, ValueKind::String) && r.Str(out);
    } else if constexpr (std::is_same_v<T, Vector3>) {
        return ExpectKind(r, ValueKind::Vec3) && r.F32(out.x) && r.F32(out.y) && r.F32(out.z);
    } else if constexpr (std::is_same_v<T, Quaternion>) {
        return ExpectKind(r, ValueKind::Quat) && r.F32(out.x) && r.F32(out.y) && r.F32(out.z) &&
               r.F32(out.w);
    } else if constexpr (std::is_same_v<T, Bytes>) {
        const uint8_t* d;
        size_t n;
        if (!ExpectKind(r, ValueKind::Bytes) || !r.BlobView(d, n)) return false;
        out.assign(d, d + n);
        return true;
    } else if constexpr (std::is_same_v<T, PlayerRef>) {
        return ExpectKind(r, ValueKind::Player) && r.I32(out.actorNumber);
    } else if constexpr (std::is_same_v<T, Value>) {
        return ReadValue(r, out);
    } else if constexpr (std::is_same_v<T, ValueMap>) {
        return ExpectKind(r, ValueKind::Map) && ReadMapBody(r, out);
    } else if constexpr (IsVector<T>::value) {
        uint32_t count;
        if (!ExpectKind(r, ValueKind::Array) || !r.VarU32(count)) return false;
        if (count > kMaxArrayCount || count > r.remaining()) return r.Fail(CodecError::TooLong);
        out.clear();
        out.resize(count);
        for (auto& e : out) {
            if (!Read(r, e)) return false;
        }
        return true;
    } else {
        static_assert(sizeof(T) == 0, "this type cannot receive a remote-call argument");
    }
}

// The argument block: count, then the values.
template <typename... Args>
void WriteArgs(ByteWriter& w, const Args&... args) {
    w.VarU32(static_cast<uint32_t>(sizeof...(Args)));
    (Write(w, args), ...);
}

// Parameter lists of callables.
template <typename F>
struct CallableTraits : CallableTraits<decltype(&std::decay_t<F>::operator())> {};
template <typename C, typename R, typename... A>
struct CallableTraits<R (C::*)(A...) const> {
    using Params = std::tuple<A...>;
};
template <typename C, typename R, typename... A>
struct CallableTraits<R (C::*)(A...)> {
    using Params = std::tuple<A...>;
};
template <typename R, typename... A>
struct CallableTraits<R (*)(A...)> {
    using Params = std::tuple<A...>;
};

template <typename Tuple>
struct EndsWithInfo : std::false_type {};
template <typename... A>
requires(sizeof...(A) > 0) struct EndsWithInfo<std::tuple<A...>>
    : std::is_same<std::decay_t<std::tuple_element_t<sizeof...(A) - 1, std::tuple<A...>>>,
                   RpcInfo> {
};

template <typename Tuple, size_t... I>
auto DecayedPrefix(std::index_sequence<I...>)
    -> std::tuple<std::decay_t<std::tuple_element_t<I, Tuple>>...>;

// Decodes the argument block into `values` (one element per wire parameter).
template <typename Values, size_t... I>
bool ReadInto(ByteReader& r, Values& values, std::index_sequence<I...>) {
    uint32_t count;
    if (!r.VarU32(count)) return false;
    if (count != sizeof...(I)) return r.Fail(CodecError::WrongType);
    return (Read(r, std::get<I>(values)) && ...);
}

}  // namespace netargs

// Decodes the argument block and calls the handler; false (with the reader's error) when
// the arguments do not fit its parameters.
using RpcInvoker = std::function<bool(ByteReader&, const RpcInfo&)>;

template <typename F>
RpcInvoker MakeRpcInvoker(F handler) {
    using Params = typename netargs::CallableTraits<F>::Params;
    constexpr bool kWithInfo = netargs::EndsWithInfo<Params>::value;
    constexpr size_t kWire = std::tuple_size_v<Params> - (kWithInfo ? 1 : 0);
    using Seq = std::make_index_sequence<kWire>;
    using Values = decltype(netargs::DecayedPrefix<Params>(Seq{}));
    return [handler = std::move(handler)](ByteReader& r, const RpcInfo& info) mutable -> bool {
        Values values;
        if (!netargs::ReadInto(r, values, Seq{})) return false;
        if (!r.Finish()) return false;
        if constexpr (kWithInfo) {
            std::apply([&](auto&... v) { handler(v..., info); }, values);
        } else {
            (void)info;
            std::apply([&](auto&... v) { handler(v...); }, values);
        }
        return true;
    };
}

}  // namespace pinehunt

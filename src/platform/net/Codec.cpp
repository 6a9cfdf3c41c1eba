/*
 * Turns Value trees into bytes and back. WriteValue puts a kind byte before each payload and
 * ReadValue chooses the payload reader by it; arrays and maps call back into these two for their
 * elements, with ReadMapBody and WriteMapBody shared by maps that have no kind byte. Failures are
 * recorded in the ByteReader and passed up as false, so a caller can stop at once or look at the
 * error at the end. The order of fields in a write case and its read case must stay the same.
 */
#include "platform/net/Codec.h"

#include <algorithm>

namespace pinehunt {

const char* CodecErrorText(CodecError error) {
    switch (error) {
        case CodecError::None:
            return "no error";
        case CodecError::Truncated:
            return "truncated";
        case CodecError::BadKind:
            return "unknown kind";
        case CodecError::TooLong:
            return "length above the limit or the bytes left";
        case CodecError::TooDeep:
            return "nested too deeply";
        case CodecError::Overlong:
            return "malformed varint";
        case CodecError::Trailing:
            return "bytes after the end";
        case CodecError::BadField:
            return "field out of range";
        case CodecError::DuplicateKey:
            return "duplicate map key";
        case CodecError::WrongType:
            return "value of the wrong type";
    }
    // Reached only by a number outside the enum, as the switch names every enumerator; leaving out
    // a default lets the compiler warn about a new one.
    return "unknown error";
}

// Closes the gap BeginLength left: the payload starts five bytes after at, and the varint of its
// size may need fewer. A payload of 300 bytes gives the prefix AC 02, so n is 2, the payload
// slides down by 3 and the buffer ends at at + 302. Nested lengths must be ended innermost first,
// since ending one shrinks the payload of those around it.
void ByteWriter::EndLength(size_t at) {
    const size_t payload = out_.size() - at - 5;
    uint8_t prefix[5];
    size_t n = 0;
    uint32_t v = static_cast<uint32_t>(payload);
    while (v >= 0x80) {
        prefix[n++] = static_cast<uint8_t>(v | 0x80);
        v >>= 7;
    }
    prefix[n++] = static_cast<uint8_t>(v);
    // The old and new places of the payload can overlap, which memcpy does not allow.
    if (n != 5) std::memmove(out_.data() + at + n, out_.data() + at + 5, payload);
    std::memcpy(out_.data() + at, prefix, n);
    out_.resize(at + n + payload);
}

// Takes seven bits from each byte, lowest group first: AC 02 is 0x2C plus 2 << 7, or 300. The
// result reaches v only on success.
bool ByteReader::VarU32(uint32_t& v) {
    uint32_t result = 0;
    for (int i = 0; i < 5; ++i) {
        uint8_t b;
        if (!U8(b)) return false;
        // The fifth byte lands at bit 28, where just four bits still fit; a larger one would
        // overflow 32 bits or ask for a sixth byte.
        if (i == 4 && b > 0x0F) return Fail(CodecError::Overlong);
        result |= static_cast<uint32_t>(b & 0x7F) << (7 * i);
        if ((b & 0x80) == 0) {
            // A trailing zero group would give a second encoding of the same number.
            if (i > 0 && b == 0) return Fail(CodecError::Overlong);
            v = result;
            return true;
        }
    }
    return Fail(CodecError::Overlong);
}

bool ByteReader::BlobView(const uint8_t*& data, size_t& size) {
    uint32_t n;
    if (!VarU32(n)) return false;
    // Comparing with the bytes left, before moving p_, keeps the pointer inside the input for any
    // n.
    if (n > remaining()) return Fail(CodecError::TooLong);
    data = p_;
    size = n;
    p_ += n;
    return true;
}

namespace {

void WriteVec3(ByteWriter& w, const Vector3& v) {
    w.F32(v.x);
    w.F32(v.y);
    w.F32(v.z);
}

}  // namespace

void WriteValue(ByteWriter& w, const Value& value) {
    w.U8(static_cast<uint8_t>(value.kind()));
    // std::get throws if the variant holds another alternative, so kind() and the storage have to
    // agree.
    const auto& s = value.storage();
    switch (value.kind()) {
        case ValueKind::Null:
            break;
        case ValueKind::Bool:
            // Writes exactly 0 or 1, the two bytes ReadValue accepts for a Bool.
            w.U8(std::get<bool>(s) ? 1 : 0);
            break;
        case ValueKind::Int32:
            w.I32(std::get<int32_t>(s));
            break;
        case ValueKind::Float:
            w.F32(std::get<float>(s));
            break;
        case ValueKind::String:
            w.Str(std::get<std::string>(s));
            break;
        case ValueKind::Vec3:
            WriteVec3(w, std::get<Vector3>(s));
            break;
        case ValueKind::Quat: {
            const Quaternion& q = std::get<Quaternion>(s);
            w.F32(q.x);
            w.F32(q.y);
            w.F32(q.z);
            w.F32(q.w);
            break;
        }
        case ValueKind::Bytes: {
            const Bytes& b = std::get<Bytes>(s);
            w.Blob(b.data(), b.size());
            break;
        }
        case ValueKind::Player:
            w.I32(std::get<PlayerRef>(s).actorNumber);
            break;
        case ValueKind::Array: {
            const ValueArray& a = std::get<ValueArray>(s);
            w.VarU32(static_cast<uint32_t>(a.size()));
            for (const Value& e : a)
                WriteValue(w, e);
            break;
        }
        case ValueKind::Map:
            WriteMapBody(w, std::get<ValueMap>(s));
            break;
    }
}

void WriteMapBody(ByteWriter& w, const ValueMap& map) {
    w.VarU32(static_cast<uint32_t>(map.size()));
    for (const auto& [k, v] : map) {
        WriteValue(w, k);
        WriteValue(w, v);
    }
}

bool ReadMapBody(ByteReader& r, ValueMap& out, int depth) {
    // A map counts as one level: ReadValue hands its own depth on, and the entries are read at
    // depth + 1. The root is at 0, so a value inside 16 containers is still read and one inside 17
    // is refused.
    if (depth > kMaxValueDepth) return r.Fail(CodecError::TooDeep);
    uint32_t count;
    if (!r.VarU32(count)) return false;
    // Each entry takes at least two bytes (two kind bytes).
    if (count > kMaxMapCount || count > r.remaining() / 2) return r.Fail(CodecError::TooLong);
    // Cleared once the count is accepted. If a later entry fails, out keeps the entries read
    // before it.
    out.Clear();
    out.Reserve(std::min<size_t>(count, kReserveAhead));
    for (uint32_t i = 0; i < count; ++i) {
        Value key, value;
        if (!ReadValue(r, key, depth + 1) || !ReadValue(r, value, depth + 1)) return false;
        // Checked before the append, so a repeated key fails the map and does not add a second
        // entry.
        if (out.Contains(key)) return r.Fail(CodecError::DuplicateKey);
        out.AppendUnchecked(std::move(key), std::move(value));
    }
    return true;
}

// Assigns out only after the whole payload has been read; on failure it keeps what the caller
// passed in.
bool ReadValue(ByteReader& r, Value& out, int depth) {
    if (depth > kMaxValueDepth) return r.Fail(CodecError::TooDeep);
    uint8_t tag;
    if (!r.U8(tag)) return false;
    switch (static_cast<ValueKind>(tag)) {
        case ValueKind::Null:
            out = Value();
            return true;
        case ValueKind::Bool: {
            uint8_t b;
            if (!r.U8(b)) return false;
            if (b > 1) return r.Fail(CodecError::BadField);
            out = Value(b == 1);
            return true;
        }
        case ValueKind::Int32: {
            int32_t i;
            if (!r.I32(i)) return false;
            out = Value(i);
            return true;
        }
        case ValueKind::Float: {
            float f;
            if (!r.F32(f)) return false;
            out = Value(f);
            return true;
        }
        case ValueKind::String: {
            std::string_view s;
            if (!r.StrView(s)) return false;
            out = Value(s);
            return true;
        }
        case ValueKind::Vec3: {
            Vector3 v;
            if (!r.F32(v.x) || !r.F32(v.y) || !r.F32(v.z)) return false;
            out = Value(v);
            return true;
        }
        case ValueKind::Quat: {
            Quaternion q;
            if (!r.F32(q.x) || !r.F32(q.y) || !r.F32(q.z) || !r.F32(q.w)) return false;
            out = Value(q);
            return true;
        }
        case ValueKind::Bytes: {
            const uint8_t* d;
            size_t n;
            if (!r.BlobView(d, n)) return false;
            // The view points into the input, so the bytes are copied to let the value outlive it.
            out = Value(Bytes(d, d + n));
            return true;
        }
        case ValueKind::Player: {
            int32_t actor;
            if (!r.I32(actor)) return false;
            out = Value(PlayerRef{actor});
            return true;
        }
        case ValueKind::Array: {
            uint32_t count;
            if (!r.VarU32(count)) return false;
            // An element takes at least its kind byte, so a count of 1000 with 20 bytes left
            // cannot be true.
            if (count > kMaxArrayCount || count > r.remaining()) {
                return r.Fail(CodecError::TooLong);
            }
            ValueArray a;
            // The count is the sender's word: room is made as elements arrive, so a long
            // count over a short input costs nothing.
            a.reserve(std::min<size_t>(count, kReserveAhead));
            for (uint32_t i = 0; i < count; ++i) {
                // The element is read in place. The reference stays valid because the nested call
                // does not touch this array.
                a.emplace_back();
                if (!ReadValue(r, a.back(), depth + 1)) return false;
            }
            out = Value(std::move(a));
            return true;
        }
        case ValueKind::Map: {
            ValueMap m;
            if (!ReadMapBody(r, m, depth)) return false;
            out = Value(std::move(m));
            return true;
        }
    }
    // A tag that matches no enumerator falls through the switch to here.
    return r.Fail(CodecError::BadKind);
}

bool SkipValue(ByteReader& r, int depth) {
    // Values are small; reading into a scratch value keeps one set of checks.
    Value scratch;
    return ReadValue(r, scratch, depth);
}

Bytes EncodeValue(const Value& value) {
    Bytes out;
    ByteWriter w(out);
    WriteValue(w, value);
    return out;
}

// The two results can be ignored: the first error sticks, and Finish adds Trailing only when there
// was none. With Trailing, out already holds the decoded value.
CodecError DecodeValue(const uint8_t* data, size_t size, Value& out) {
    ByteReader r(data, size);
    ReadValue(r, out);
    r.Finish();
    return r.error();
}

}  // namespace pinehunt

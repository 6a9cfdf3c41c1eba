#pragma once
// The one codec of the room service: every message between a client and the service is
// turned into bytes with it and read back with it, in-process too, so it is the wire format
// of a later real transport.
//
// Format (docs/net.md has the full table):
//   integers    int32 and float are 4 bytes, little-endian; lengths, counts, kinds and
//               ids are unsigned LEB128 varints (at most 5 bytes, no overlong forms)
//   strings     varint byte length + bytes; bytes the same
//   values      one kind byte (ValueKind) + the payload of that kind; arrays and maps a
//               varint count + elements (maps: key, value pairs)
//
// Reading is bounds-checked everywhere: a reader never looks past its end, lengths are
// checked against the bytes left before anything is allocated, nesting is limited, and the
// first error sticks (later reads fail too), so a decoder can read a whole message and
// check once. No exceptions are thrown.

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "platform/net/Value.h"

namespace pinehunt {

enum class CodecError : uint8_t {
    None = 0,
    Truncated,     // the bytes ended inside a field
    BadKind,       // an unknown value kind or message kind
    TooLong,       // a length or count above the limits or above the bytes left
    TooDeep,       // arrays and maps nested deeper than kMaxValueDepth
    Overlong,      // a varint longer than 5 bytes or above 32 bits
    Trailing,      // bytes left after a complete message
    BadField,      // a field with a value outside its range (a target, a flag)
    DuplicateKey,  // a map with the same key twice
    WrongType,     // a value of another kind than the receiver expects
};
const char* CodecErrorText(CodecError error);

// Limits of the decoder (the encoder keeps to them too).
inline constexpr int kMaxValueDepth = 16;
inline constexpr uint32_t kMaxArrayCount = 65536;
inline constexpr uint32_t kMaxMapCount = 1024;
inline constexpr uint32_t kMaxMessageSize = 1u << 20;
// Elements a decoder makes room for before it has read them.
inline constexpr size_t kReserveAhead = 64;

class ByteWriter {
  public:
    explicit ByteWriter(Bytes& out) : out_(out) {}

    void U8(uint8_t v) { out_.push_back(v); }
    void VarU32(uint32_t v) {
        while (v >= 0x80) {
            out_.push_back(static_cast<uint8_t>(v | 0x80));
            v >>= 7;
        }
        out_.push_back(static_cast<uint8_t>(v));
    }
    void I32(int32_t v) { U32(static_cast<uint32_t>(v)); }
    void U32(uint32_t v) {
        const uint8_t b[4] = {static_cast<uint8_t>(v), static_cast<uint8_t>(v >> 8),
                              static_cast<uint8_t>(v >> 16), static_cast<uint8_t>(v >> 24)};
        out_.insert(out_.end(), b, b + 4);
    }
    void F32(float f) {
        uint32_t bits;
        std::memcpy(&bits, &f, 4);
        U32(bits);
    }
    void Str(std::string_view s) {
        VarU32(static_cast<uint32_t>(s.size()));
        Raw(reinterpret_cast<const uint8_t*>(s.data()), s.size());
    }
    void Blob(const uint8_t* data, size_t size) {
        VarU32(static_cast<uint32_t>(size));
        Raw(data, size);
    }
    void Raw(const uint8_t* data, size_t size) {
        if (size != 0) out_.insert(out_.end(), data, data + size);
    }

    // A varint length in front of what is written between Begin and End.
    size_t BeginLength() {
        const size_t at = out_.size();
        out_.resize(at + 5);
        return at;
    }
    void EndLength(size_t at);

    size_t size() const { return out_.size(); }
    Bytes& buffer() { return out_; }

  private:
    Bytes& out_;
};

class ByteReader {
  public:
    ByteReader() = default;
    ByteReader(const uint8_t* data, size_t size) : p_(data), end_(data + size) {}
    explicit ByteReader(const Bytes& bytes) : ByteReader(bytes.data(), bytes.size()) {}

    bool U8(uint8_t& v) {
        if (!Need(1)) return false;
        v = *p_++;
        return true;
    }
    bool VarU32(uint32_t& v);
    bool U32(uint32_t& v) {
        if (!Need(4)) return false;
        v = static_cast<uint32_t>(p_[0]) | static_cast<uint32_t>(p_[1]) << 8 |
            static_cast<uint32_t>(p_[2]) << 16 | static_cast<uint32_t>(p_[3]) << 24;
        p_ += 4;
        return true;
    }
    bool I32(int32_t& v) {
        uint32_t u;
        if (!U32(u)) return false;
        v = static_cast<int32_t>(u);
        return true;
    }
    // A NaN or an infinity is refused: no value on the wire means one, and a copy that
    // took one would keep it for good (a position, a health).
    bool F32(float& f) {
        uint32_t u;
        if (!U32(u)) return false;
        std::memcpy(&f, &u, 4);
        if (!std::isfinite(f)) return Fail(CodecError::BadField);
        return true;
    }
    // A length-prefixed run of bytes, without copying; valid while the source lives.
    bool BlobView(const uint8_t*& data, size_t& size);
    bool StrView(std::string_view& s) {
        const uint8_t* d;
        size_t n;
        if (!BlobView(d, n)) return false;
        s = std::string_view(reinterpret_cast<const char*>(d), n);
        return true;
    }
    bool Str(std::string& s) {
        std::string_view v;
        if (!StrView(v)) return false;
        s.assign(v);
        return true;
    }
    // The next `size` bytes as a reader of their own.
    bool Sub(size_t size, ByteReader& sub) {
        if (!Need(size)) return false;
        sub = ByteReader(p_, size);
        p_ += size;
        return true;
    }
    // A varint length, then that many bytes as a reader of their own.
    bool LengthPrefixed(ByteReader& sub) {
        uint32_t n;
        if (!VarU32(n)) return false;
        return Sub(n, sub);
    }

    bool ok() const { return error_ == CodecError::None; }
    CodecError error() const { return error_; }
    size_t remaining() const { return static_cast<size_t>(end_ - p_); }
    bool atEnd() const { return p_ == end_; }
    const uint8_t* position() const { return p_; }
    // Records the first error and returns false.
    bool Fail(CodecError error) {
        if (error_ == CodecError::None) error_ = error;
        p_ = end_;
        return false;
    }
    // Succeeds only when everything was read without error.
    bool Finish() {
        if (!ok()) return false;
        if (!atEnd()) return Fail(CodecError::Trailing);
        return true;
    }

  private:
    bool Need(size_t n) {
        if (!ok()) return false;
        if (remaining() < n) return Fail(CodecError::Truncated);
        return true;
    }
    const uint8_t* p_ = nullptr;
    const uint8_t* end_ = nullptr;
    CodecError error_ = CodecError::None;
};

// Tagged values.
void WriteValue(ByteWriter& w, const Value& value);
bool ReadValue(ByteReader& r, Value& out, int depth = 0);
// Skips one tagged value, checking it as ReadValue would.
bool SkipValue(ByteReader& r, int depth = 0);

// A map without its kind byte (property tables in messages).
void WriteMapBody(ByteWriter& w, const ValueMap& map);
bool ReadMapBody(ByteReader& r, ValueMap& out, int depth = 0);

// Whole values to and from bytes (tests, instantiation data, stored blobs).
Bytes EncodeValue(const Value& value);
// Fails with the reader's error unless the bytes hold exactly one value.
CodecError DecodeValue(const uint8_t* data, size_t size, Value& out);

}  // namespace pinehunt

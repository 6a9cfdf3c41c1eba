#pragma once
// The state stream of one view for one serialization step. On the controlling client the
// observed components write into it (isWriting); on the others the same components read
// the values back in the same order. Values are typed (the TypedArgs table); a value of
// another kind, or reading past the end, fails the stream: every later read fails too and
// the receiver logs and drops that view's state for this step.
//
// Sync components that want a compact form may write raw bytes; the reader is still
// bounds-checked.
//
// Keyframes: the client marks the writes it sends whatever changed (every few steps, and
// when a player joins). A component that leaves out a part that has not changed since it
// last sent it must write that part in full in a keyframe, so a copy that lost a state or
// joined late catches up.

#include <cstdint>

#include "platform/net/TypedArgs.h"

namespace pinehunt {

class NetStream {
  public:
    explicit NetStream(Bytes& out, bool keyframe = true)
        : writer_(&out), keyframe_(keyframe), w_(out) {}
    explicit NetStream(ByteReader in) : reader_(in), w_(dummy_) {}

    bool isWriting() const { return writer_ != nullptr; }
    bool isReading() const { return writer_ == nullptr; }
    // Writing a keyframe: every part in full.
    bool isKeyframe() const { return keyframe_; }

    template <typename T>
    void SendNext(const T& value) {
        if (writer_ != nullptr) netargs::Write(w_, value);
    }
    template <typename T>
    bool ReceiveNext(T& out) {
        return writer_ == nullptr && netargs::Read(reader_, out);
    }

    void SendRaw(const uint8_t* data, size_t size) {
        if (writer_ != nullptr) w_.Raw(data, size);
    }
    void SendRawU8(uint8_t v) {
        if (writer_ != nullptr) w_.U8(v);
    }
    bool ReceiveRawU8(uint8_t& v) { return writer_ == nullptr && reader_.U8(v); }
    void SendRawVarU32(uint32_t v) {
        if (writer_ != nullptr) w_.VarU32(v);
    }
    bool ReceiveRawVarU32(uint32_t& v) { return writer_ == nullptr && reader_.VarU32(v); }
    bool ReceiveRaw(uint8_t* data, size_t size) {
        ByteReader part;
        if (writer_ != nullptr || !reader_.Sub(size, part)) return false;
        std::memcpy(data, part.position(), size);
        return true;
    }

    // False once a read failed.
    bool ok() const { return reader_.ok(); }
    CodecError error() const { return reader_.error(); }
    ByteReader& reader() { return reader_; }

  private:
    Bytes* writer_ = nullptr;
    bool keyframe_ = false;
    Bytes dummy_;
    ByteReader reader_;
    ByteWriter w_;
};

}  // namespace pinehunt

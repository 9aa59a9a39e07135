#pragma once
// A small MessagePack writer appending to a byte vector, always in the shortest encoding.
// Writes what the table payload holds: nil, booleans, integers, 32-bit floats, strings, array
// and map headers, and raw bytes of values encoded elsewhere (copied unchanged).

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

namespace cb::tables {

class MsgPackWriter {
public:
    explicit MsgPackWriter(std::vector<uint8_t>& out) : out_(out) {}

    void WriteNil() { out_.push_back(0xC0); }
    void WriteBool(bool v) { out_.push_back(v ? 0xC3 : 0xC2); }
    void WriteInt(int64_t v);
    void WriteUInt(uint64_t v);
    void WriteFloat(float v);  // always float 32
    void WriteString(std::string_view s);
    void WriteArrayHeader(uint32_t n);
    void WriteMapHeader(uint32_t n);
    void WriteRaw(std::span<const uint8_t> bytes) { out_.insert(out_.end(), bytes.begin(), bytes.end()); }

    std::vector<uint8_t>& Buffer() { return out_; }

private:
    void Be16(uint16_t v) {
        out_.push_back(static_cast<uint8_t>(v >> 8));
        out_.push_back(static_cast<uint8_t>(v));
    }
    void Be32(uint32_t v) {
        Be16(static_cast<uint16_t>(v >> 16));
        Be16(static_cast<uint16_t>(v));
    }
    void Be64(uint64_t v) {
        Be32(static_cast<uint32_t>(v >> 32));
        Be32(static_cast<uint32_t>(v));
    }

    std::vector<uint8_t>& out_;
};

}  // namespace cb::tables

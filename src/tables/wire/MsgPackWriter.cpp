/*
 * Turns each value into a type byte and, where needed, a big-endian payload, appended to the
 * vector the writer refers to. Integers and lengths climb a ladder of limits, and the first one
 * that fits decides the type byte. A header states only a count: the caller must then write that
 * many elements itself, since nothing here keeps track.
 */
#include "tables/wire/MsgPackWriter.h"

#include <cstring>

namespace cb::tables {

// 127 is its own byte, 128 becomes CC 80 and 256 becomes CD 01 00.
void MsgPackWriter::WriteUInt(uint64_t v) {
    if (v <= 0x7F) {
        out_.push_back(static_cast<uint8_t>(v));
    } else if (v <= 0xFF) {
        out_.push_back(0xCC);
        out_.push_back(static_cast<uint8_t>(v));
    } else if (v <= 0xFFFF) {
        out_.push_back(0xCD);
        Be16(static_cast<uint16_t>(v));
    } else if (v <= 0xFFFFFFFFu) {
        out_.push_back(0xCE);
        Be32(static_cast<uint32_t>(v));
    } else {
        out_.push_back(0xCF);
        Be64(v);
    }
}

void MsgPackWriter::WriteInt(int64_t v) {
    if (v >= 0) {
        // Non-negative numbers take the unsigned forms, so both methods give the same bytes for
        // the same value.
        WriteUInt(static_cast<uint64_t>(v));
    } else if (v >= -32) {
        // -1 is FF and -32 is E0; -33 no longer fits and becomes D0 DF.
        out_.push_back(static_cast<uint8_t>(static_cast<int8_t>(v)));
    } else if (v >= INT8_MIN) {
        out_.push_back(0xD0);
        out_.push_back(static_cast<uint8_t>(static_cast<int8_t>(v)));
    } else if (v >= INT16_MIN) {
        out_.push_back(0xD1);
        Be16(static_cast<uint16_t>(static_cast<int16_t>(v)));
    } else if (v >= INT32_MIN) {
        out_.push_back(0xD2);
        Be32(static_cast<uint32_t>(static_cast<int32_t>(v)));
    } else {
        out_.push_back(0xD3);
        Be64(static_cast<uint64_t>(v));
    }
}

void MsgPackWriter::WriteFloat(float v) {
    uint32_t bits;
    // Copies the bit pattern, not the numeric value: 1.0f is written as CA 3F 80 00 00.
    std::memcpy(&bits, &v, sizeof bits);
    out_.push_back(0xCA);
    Be32(bits);
}

void MsgPackWriter::WriteString(std::string_view s) {
    // The length counts bytes, not characters.
    const size_t n = s.size();
    if (n <= 31) {
        out_.push_back(static_cast<uint8_t>(0xA0 | n));
    } else if (n <= 0xFF) {
        out_.push_back(0xD9);
        out_.push_back(static_cast<uint8_t>(n));
    } else if (n <= 0xFFFF) {
        out_.push_back(0xDA);
        Be16(static_cast<uint16_t>(n));
    } else {
        out_.push_back(0xDB);
        Be32(static_cast<uint32_t>(n));
    }
    out_.insert(out_.end(), s.begin(), s.end());
}

void MsgPackWriter::WriteArrayHeader(uint32_t n) {
    if (n <= 15) {
        out_.push_back(static_cast<uint8_t>(0x90 | n));
    } else if (n <= 0xFFFF) {
        out_.push_back(0xDC);
        Be16(static_cast<uint16_t>(n));
    } else {
        out_.push_back(0xDD);
        Be32(n);
    }
}

// n counts pairs: a header of 2 must be followed by four values, each key before its value.
void MsgPackWriter::WriteMapHeader(uint32_t n) {
    if (n <= 15) {
        out_.push_back(static_cast<uint8_t>(0x80 | n));
    } else if (n <= 0xFFFF) {
        out_.push_back(0xDE);
        Be16(static_cast<uint16_t>(n));
    } else {
        out_.push_back(0xDF);
        Be32(n);
    }
}

}  // namespace cb::tables

/*
 * Decodes MessagePack by moving one offset, pos_, through bytes it only points into. A typed read
 * looks at the type byte, picks the payload width from it, checks that the payload is there and
 * moves pos_ past it; the big-endian helpers near the end do the multi-byte part. The caller must
 * ask for values in the order they were written and, after a header, read that many elements
 * itself. The bytes must outlive the reader and the views it returns. A failed read throws and may
 * leave pos_ moved, so reading cannot simply go on from there.
 */
#pragma once
// A small forward-only MessagePack reader over a byte span: exactly what the table payload
// needs (headers, numbers, strings, skipping a value of any type, slicing a value's raw bytes).
// It never allocates, never recurses, and throws DataError on malformed or truncated data
// or on a value of another kind than asked for.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <limits>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>

#include "platform/base/DataError.h"

namespace cb::tables {

// The save reader still names the old type; it is the one data error.
using MsgPackError = DataError;

class MsgPackReader {
public:
    explicit MsgPackReader(std::span<const uint8_t> data) : data_(data.data()), size_(data.size()) {}

    size_t Position() const { return pos_; }
    size_t Remaining() const { return size_ - pos_; }
    bool AtEnd() const { return pos_ >= size_; }

    // Throws at the end of the data, and so do IsNil and TryReadNil: running out is an error, not
    // the answer "not nil".
    uint8_t PeekByte() const {
        if (pos_ >= size_) Fail("unexpected end of data");
        return data_[pos_];
    }
    bool IsNil() const { return PeekByte() == 0xC0; }
    // Consumes a nil and answers true; leaves anything else in place.
    bool TryReadNil() {
        if (IsNil()) {
            ++pos_;
            return true;
        }
        return false;
    }

    // Leaves pos_ on the first element. 0x93 holds its count in the low four bits (3), while 0xDC
    // and 0xDD are followed by a count of 16 or 32 bits.
    uint32_t ReadArrayHeader() {
        const uint8_t b = Take();
        uint32_t n;
        if ((b & 0xF0) == 0x90) n = b & 0x0F;
        else if (b == 0xDC) n = Be16();
        else if (b == 0xDD) n = Be32();
        else Fail("expected an array", b);
        CheckCount(n);
        return n;
    }

    uint32_t ReadMapHeader() {
        const uint8_t b = Take();
        uint32_t n;
        if ((b & 0xF0) == 0x80) n = b & 0x0F;
        else if (b == 0xDE) n = Be16();
        else if (b == 0xDF) n = Be32();
        else Fail("expected a map", b);
        // A pair is a key and a value, so n pairs take at least 2n bytes. The product is taken in
        // 64 bits: a count of 0x80000000 doubled in 32 bits would wrap to 0 and pass.
        CheckCount(static_cast<uint64_t>(n) * 2);
        return n;
    }

    // A string's bytes (a view into the data).
    std::string_view ReadStr() {
        // Fast path: a short string held whole by the data.
        if (pos_ < size_ && (data_[pos_] & 0xE0) == 0xA0) {
            const size_t n = data_[pos_] & 0x1F;
            // Strictly less, because the type byte counts too: a string of 3 needs 4 bytes left. A
            // string that is cut off falls through to the general path, where Need throws.
            if (n < size_ - pos_) {
                std::string_view s(reinterpret_cast<const char*>(data_ + pos_ + 1), n);
                pos_ += n + 1;
                return s;
            }
        }
        const uint8_t b = Take();
        size_t n;
        if ((b & 0xE0) == 0xA0) n = b & 0x1F;
        else if (b == 0xD9) n = Take();
        else if (b == 0xDA) n = Be16();
        else if (b == 0xDB) n = Be32();
        else Fail("expected a string", b);
        Need(n);
        std::string_view s(reinterpret_cast<const char*>(data_ + pos_), n);
        pos_ += n;
        return s;
    }

    bool ReadBool() {
        const uint8_t b = Take();
        if (b == 0xC2) return false;
        if (b == 0xC3) return true;
        Fail("expected a boolean", b);
    }

    // Accepts every integer encoding whose value fits, whatever width the writer chose. What the
    // switch does not finish goes to ReadIntegerBits and a range check.
    int32_t ReadInt32() {
        const uint8_t b = PeekByte();
        if (b <= 0x7F) {
            ++pos_;
            return b;
        }
        if (b >= 0xE0) {
            ++pos_;
            // The byte read as signed is the value itself: 0xFF gives -1 and 0xE0 gives -32.
            return static_cast<int8_t>(b);
        }
        // Fast paths: the widths that always fit 32 bits, held whole by the data.
        const size_t left = size_ - pos_;
        // p is the payload, whereas left includes the type byte. When the payload is cut short, a
        // case breaks with pos_ unmoved and the general path below raises the error.
        const uint8_t* p = data_ + pos_ + 1;
        switch (b) {
            case 0xCC:
                if (left >= 2) {
                    pos_ += 2;
                    return p[0];
                }
                break;
            case 0xCD:
                if (left >= 3) {
                    pos_ += 3;
                    return (int32_t{p[0]} << 8) | p[1];
                }
                break;
            case 0xD0:
                if (left >= 2) {
                    pos_ += 2;
                    return static_cast<int8_t>(p[0]);
                }
                break;
            case 0xD1:
                if (left >= 3) {
                    pos_ += 3;
                    // Narrowing to 16 bits first puts the sign bit in its place: FF 00 becomes
                    // 0xFF00 and then -256, not 65280.
                    return static_cast<int16_t>(static_cast<uint16_t>((p[0] << 8) | p[1]));
                }
                break;
            case 0xD2:
                if (left >= 5) {
                    pos_ += 5;
                    return static_cast<int32_t>((uint32_t{p[0]} << 24) | (uint32_t{p[1]} << 16) |
                                                (uint32_t{p[2]} << 8) | uint32_t{p[3]});
                }
                break;
            default: break;
        }
        bool negative = false;
        // pos_ is still on the type byte here, which ReadIntegerBits takes itself. It also refuses
        // a byte that is no integer type.
        const uint64_t magnitude = ReadIntegerBits(negative);
        const int64_t v = static_cast<int64_t>(magnitude);
        // The upper limit is tested on magnitude, because an unsigned value of 2^63 or more turns
        // negative in v. CE 80 00 00 00 is 2147483648 and is refused, while -2147483648 in a 0xD3
        // passes.
        if (negative ? v < std::numeric_limits<int32_t>::min() : magnitude > static_cast<uint64_t>(std::numeric_limits<int32_t>::max()))
            Fail("integer does not fit 32 bits");
        return static_cast<int32_t>(v);
    }

    // Signed encodings are accepted as long as the value is not negative: D0 05 gives 5, D0 FF is
    // refused.
    uint32_t ReadUInt32() {
        const uint8_t b = PeekByte();
        if (b <= 0x7F) {
            ++pos_;
            return b;
        }
        if (b >= 0xE0) Fail("integer does not fit 32 bits unsigned");
        bool negative = false;
        const uint64_t v = ReadIntegerBits(negative);
        if (negative || v > std::numeric_limits<uint32_t>::max()) Fail("integer does not fit 32 bits unsigned");
        return static_cast<uint32_t>(v);
    }

    // Any MessagePack number, as a 32-bit float.
    float ReadFloat() {
        // Whole numbers are accepted as well, so a field may arrive in integer form. Wide values
        // lose precision: 16777217 becomes 16777216.
        const uint8_t b = PeekByte();
        if (b == 0xCA) {
            ++pos_;
            const uint32_t bits = Be32();
            float f;
            std::memcpy(&f, &bits, sizeof f);
            return f;
        }
        if (b == 0xCB) {
            ++pos_;
            const uint64_t bits = Be64();
            double d;
            std::memcpy(&d, &bits, sizeof d);
            return static_cast<float>(d);
        }
        if (b <= 0x7F || b >= 0xE0 || (b >= 0xCC && b <= 0xD3)) {
            bool negative = false;
            if (b <= 0x7F) {
                ++pos_;
                return static_cast<float>(b);
            }
            if (b >= 0xE0) {
                ++pos_;
                return static_cast<float>(static_cast<int8_t>(b));
            }
            const uint64_t v = ReadIntegerBits(negative);
            // The flag picks the reading of the bits: D0 FF gives -1, while a 0xCF value of 2^63
            // or more stays positive.
            return negative ? static_cast<float>(static_cast<int64_t>(v)) : static_cast<float>(v);
        }
        Fail("expected a number", b);
    }

    // Skips one value of any type, nested values included (iteratively: no depth limit needed).
    void Skip() {
        // The number of values still to skip. A container adds its children to it instead of
        // recursing: for 92 01 91 02 it stands at 2, 1, 1 and 0 after each byte.
        uint64_t pending = 1;
        while (pending > 0) {
            --pending;
            const uint8_t b = Take();
            // These values are the type byte alone. Count and remaining bytes both fall by one, so
            // the check at the end of the loop can be passed over.
            if (b <= 0x7F || b >= 0xE0 || b == 0xC0 || b == 0xC2 || b == 0xC3) continue;
            if ((b & 0xF0) == 0x80) {
                pending += 2u * (b & 0x0F);
            } else if ((b & 0xF0) == 0x90) {
                pending += (b & 0x0F);
            } else if ((b & 0xE0) == 0xA0) {
                Advance(b & 0x1F);
            } else {
                switch (b) {
                    // The argument is evaluated before the call, so pos_ is already past the
                    // length field when Advance checks the payload.
                    case 0xC4: case 0xD9: Advance(Take()); break;
                    case 0xC5: case 0xDA: Advance(Be16()); break;
                    case 0xC6: case 0xDB: Advance(Be32()); break;
                    // An extension value has a type byte of its own before the payload, hence the
                    // extra 1. The fixed sizes below include it too: 0xD4 has one payload byte and
                    // skips 2.
                    case 0xC7: Advance(static_cast<size_t>(Take()) + 1); break;
                    case 0xC8: Advance(static_cast<size_t>(Be16()) + 1); break;
                    case 0xC9: Advance(static_cast<size_t>(Be32()) + 1); break;
                    case 0xCA: Advance(4); break;
                    case 0xCB: Advance(8); break;
                    case 0xCC: case 0xD0: Advance(1); break;
                    case 0xCD: case 0xD1: Advance(2); break;
                    case 0xCE: case 0xD2: Advance(4); break;
                    case 0xCF: case 0xD3: Advance(8); break;
                    case 0xD4: Advance(2); break;
                    case 0xD5: Advance(3); break;
                    case 0xD6: Advance(5); break;
                    case 0xD7: Advance(9); break;
                    case 0xD8: Advance(17); break;
                    case 0xDC: pending += Be16(); break;
                    case 0xDD: pending += Be32(); break;
                    case 0xDE: pending += 2ull * Be16(); break;
                    // The 64-bit factor keeps a large pair count from wrapping when it is doubled.
                    case 0xDF: pending += 2ull * Be32(); break;
                    default: Fail("invalid type byte", b);
                }
            }
            // Every pending value needs at least one byte: refuse a count the data cannot hold.
            if (pending > Remaining()) Fail("element count exceeds the data");
        }
    }

    // Skips one value and returns its raw encoded bytes.
    std::span<const uint8_t> ReadRaw() {
        // Skip moves pos_ past the whole value, so the two positions bound its bytes. The span is
        // a view into the data, not a copy.
        const size_t start = pos_;
        Skip();
        return {data_ + start, pos_ - start};
    }

    // Refuses an element count that the remaining bytes cannot hold (each element takes at
    // least one byte), so a forged count never drives a large allocation.
    void CheckCount(uint64_t n) const {
        if (n > Remaining()) Fail("element count exceeds the data");
    }

    [[noreturn]] void Fail(const char* what) const {
        throw DataError(std::string("MessagePack: ") + what + " at offset " + std::to_string(pos_));
    }
    [[noreturn]] void Fail(const char* what, uint8_t typeByte) const {
        static constexpr char hex[] = "0123456789abcdef";
        const char code[] = {'0', 'x', hex[typeByte >> 4], hex[typeByte & 15], 0};
        throw DataError(std::string("MessagePack: ") + what + ", found type 0x" + (code + 2) + " at offset " +
                           std::to_string(pos_ - 1));
    }

private:
    uint8_t Take() {
        if (pos_ >= size_) Fail("unexpected end of data");
        return data_[pos_++];
    }
    // Compares n with what is left instead of adding it to pos_, a sum that could wrap for a huge
    // n.
    void Need(size_t n) const {
        if (n > size_ - pos_) Fail("unexpected end of data");
    }
    void Advance(size_t n) {
        Need(n);
        pos_ += n;
    }
    uint16_t Be16() {
        Need(2);
        const uint16_t v = static_cast<uint16_t>((data_[pos_] << 8) | data_[pos_ + 1]);
        pos_ += 2;
        return v;
    }
    uint32_t Be32() {
        Need(4);
        const uint32_t v = (uint32_t{data_[pos_]} << 24) | (uint32_t{data_[pos_ + 1]} << 16) |
                           (uint32_t{data_[pos_ + 2]} << 8) | uint32_t{data_[pos_ + 3]};
        pos_ += 4;
        return v;
    }
    uint64_t Be64() {
        // The high half is read in a statement of its own: the operands of | have no fixed order
        // of evaluation, and each Be32 moves pos_.
        const uint64_t hi = Be32();
        return (hi << 32) | Be32();
    }
    // An integer of any width (not a fixint, handled by the callers). Negative values come back
    // as their two's-complement bits with negative set.
    uint64_t ReadIntegerBits(bool& negative) {
        const uint8_t b = Take();
        negative = false;
        switch (b) {
            case 0xCC: return Take();
            case 0xCD: return Be16();
            case 0xCE: return Be32();
            case 0xCF: return Be64();
            case 0xD0: {
                const auto v = static_cast<int8_t>(Take());
                negative = v < 0;
                // Widening through int64_t carries the sign upward: F0 is -16 and comes back as
                // 0xFFFFFFFFFFFFFFF0. The flag follows the value, not the type byte, since a
                // signed encoding may hold 5.
                return static_cast<uint64_t>(static_cast<int64_t>(v));
            }
            case 0xD1: {
                const auto v = static_cast<int16_t>(Be16());
                negative = v < 0;
                return static_cast<uint64_t>(static_cast<int64_t>(v));
            }
            case 0xD2: {
                const auto v = static_cast<int32_t>(Be32());
                negative = v < 0;
                return static_cast<uint64_t>(static_cast<int64_t>(v));
            }
            case 0xD3: {
                const auto v = static_cast<int64_t>(Be64());
                negative = v < 0;
                return static_cast<uint64_t>(v);
            }
            default: Fail("expected an integer", b);
        }
    }

    const uint8_t* data_;
    size_t size_;
    // Never exceeds size_, as it moves only after a bounds check. The unsigned subtractions in
    // Remaining and Need depend on that.
    size_t pos_ = 0;
};

}  // namespace cb::tables

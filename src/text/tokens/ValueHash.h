#pragma once
// Hash of a value record: 64-bit FNV-1a over the record's kind name and its fields, so equal
// records hash alike on every build and platform. Texts are hashed with their length first so
// that ("ab", "c") and ("a", "bc") differ. The hash is never stored or sent.

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

namespace cb::text {

class ValueHash {
public:
    explicit ValueHash(std::string_view kind) { Add(kind); }

    ValueHash& Add(std::string_view text) {
        AddWord(static_cast<uint64_t>(text.size()));
        // Four bytes a step: the same bytes in the same order, with a quarter of the loop's own
        // counting (a simulation hashes every line key of every battle it plays).
        const auto* at = reinterpret_cast<const uint8_t*>(text.data());
        size_t left = text.size();
        for (; left >= 4; left -= 4, at += 4) {
            AddByte(at[0]);
            AddByte(at[1]);
            AddByte(at[2]);
            AddByte(at[3]);
        }
        for (; left > 0; --left, ++at) AddByte(*at);
        return *this;
    }
    ValueHash& Add(int64_t value) {
        AddWord(static_cast<uint64_t>(value));
        return *this;
    }
    // Equal floats hash alike: 0 and -0 compare equal, so both hash as 0.
    ValueHash& Add(float value) {
        if (value == 0.0f) value = 0.0f;
        AddWord(std::bit_cast<uint32_t>(value));
        return *this;
    }

    uint64_t Value() const { return state_; }

private:
    void AddByte(uint8_t byte) {
        state_ ^= byte;
        state_ *= 0x100000001b3ULL;
    }
    // The word's bytes lowest first. On a little-endian machine they are read from memory as they
    // lie, one load a byte instead of a shift and a mask.
    void AddWord(uint64_t word) {
        if constexpr (std::endian::native == std::endian::little) {
            uint8_t bytes[8];
            std::memcpy(bytes, &word, sizeof word);
            for (uint8_t byte : bytes) AddByte(byte);
        } else {
            for (int i = 0; i < 8; ++i) AddByte(static_cast<uint8_t>(word >> (8 * i)));
        }
    }

    uint64_t state_ = 0xcbf29ce484222325ULL;
};

}  // namespace cb::text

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
        // The state is stepped in a local: stepped in the member, it would be stored after every
        // byte, since the text's bytes may alias it as far as the compiler knows.
        uint64_t state = Word(state_, static_cast<uint64_t>(text.size()));
        const auto* at = reinterpret_cast<const uint8_t*>(text.data());
        size_t left = text.size();
#if defined(__x86_64__) && defined(__GNUC__)
        // Eight bytes a step where x86 xors a byte of memory into the state's low byte in one
        // instruction: that is the step's xor exactly (the byte has no high bits to xor), where the
        // compiler loads the byte, widens it and xors it in three.
        for (; left >= 8; left -= 8, at += 8) {
            __asm__("xorb 0(%[at]), %b[state]\n\timulq %[prime], %[state]\n\t"
                    "xorb 1(%[at]), %b[state]\n\timulq %[prime], %[state]\n\t"
                    "xorb 2(%[at]), %b[state]\n\timulq %[prime], %[state]\n\t"
                    "xorb 3(%[at]), %b[state]\n\timulq %[prime], %[state]\n\t"
                    "xorb 4(%[at]), %b[state]\n\timulq %[prime], %[state]\n\t"
                    "xorb 5(%[at]), %b[state]\n\timulq %[prime], %[state]\n\t"
                    "xorb 6(%[at]), %b[state]\n\timulq %[prime], %[state]\n\t"
                    "xorb 7(%[at]), %b[state]\n\timulq %[prime], %[state]"
                    : [state] "+r"(state)
                    : [at] "r"(at), [prime] "r"(kPrime), "m"(*reinterpret_cast<const uint8_t(*)[8]>(at))
                    : "cc");
        }
#endif
        // Four bytes a step: the same bytes in the same order, with a quarter of the loop's own
        // counting (a simulation hashes every line key of every battle it plays).
        for (; left >= 4; left -= 4, at += 4) {
            state = Step(state, at[0]);
            state = Step(state, at[1]);
            state = Step(state, at[2]);
            state = Step(state, at[3]);
        }
        for (; left > 0; --left, ++at) state = Step(state, *at);
        state_ = state;
        return *this;
    }
    ValueHash& Add(int64_t value) {
        state_ = Word(state_, static_cast<uint64_t>(value));
        return *this;
    }
    // Equal floats hash alike: 0 and -0 compare equal, so both hash as 0.
    ValueHash& Add(float value) {
        if (value == 0.0f) value = 0.0f;
        state_ = Word(state_, std::bit_cast<uint32_t>(value));
        return *this;
    }

    uint64_t Value() const { return state_; }

private:
    static constexpr uint64_t kPrime = 0x100000001b3ULL;
    static uint64_t Step(uint64_t state, uint8_t byte) { return (state ^ byte) * kPrime; }
    // The prime to the eighth: a zero byte's step is a multiplication by the prime alone, and
    // products wrap associatively, so seven zero steps are one multiplication by its seventh power.
    static constexpr uint64_t kPrimeToThe8 = kPrime * kPrime * kPrime * kPrime * kPrime * kPrime * kPrime * kPrime;
    // The word's eight bytes, lowest first. On a little-endian machine they are read from memory
    // as they lie, one load a byte instead of a shift and a mask.
    static uint64_t Word(uint64_t state, uint64_t word) {
        // Most words (every text's length, most counts) are one low byte and seven zero bytes:
        // one step, then the seven zero steps as one product.
        if (word <= 0xff) return (state ^ word) * kPrimeToThe8;
        uint8_t bytes[8];
        if constexpr (std::endian::native == std::endian::little) {
            std::memcpy(bytes, &word, sizeof word);
        } else {
            for (int i = 0; i < 8; ++i) bytes[i] = static_cast<uint8_t>(word >> (8 * i));
        }
        state = Step(state, bytes[0]);
        state = Step(state, bytes[1]);
        state = Step(state, bytes[2]);
        state = Step(state, bytes[3]);
        state = Step(state, bytes[4]);
        state = Step(state, bytes[5]);
        state = Step(state, bytes[6]);
        state = Step(state, bytes[7]);
        return state;
    }

    uint64_t state_ = 0xcbf29ce484222325ULL;
};

}  // namespace cb::text

#include "domain/dungeon/SeededRandom.h"

#include <array>
#include <cstdint>
#include <cstring>
#include <limits>
#include <stdexcept>

namespace cb::domain {
namespace {

constexpr int32_t kSeed = 161803398;

// The slots the seed's first fill writes, in order: 21 * i mod 55 for i = 1 to 54. A table, not
// worked out per slot: every stream made (six per generated map, one per named pick) runs it.
constexpr auto kFillSlots = [] {
    std::array<uint8_t, 54> slots{};
    int32_t ii = 0;
    for (uint8_t& slot : slots) {
        ii = (ii + 21) % 55;
        slot = static_cast<uint8_t>(ii);
    }
    return slots;
}();

// Four table slots at once, in the compiler's vector types (SSE2 on every x86-64).
using Lanes = int32_t __attribute__((vector_size(16)));
using ULanes = uint32_t __attribute__((vector_size(16)));

// 32-bit subtraction that wraps instead of overflowing.
int32_t WrapSub(int32_t a, int32_t b) {
    return static_cast<int32_t>(static_cast<uint32_t>(a) - static_cast<uint32_t>(b));
}

}  // namespace

SeededRandom::SeededRandom(int32_t seed) : seed_(seed) {
    static_assert(kBig == std::numeric_limits<int32_t>::max());
    const int32_t s = seed == std::numeric_limits<int32_t>::min() ? kBig : (seed < 0 ? -seed : seed);
    int32_t mj = kSeed - s;
    table_[0] = 0;  // never drawn; the fill writes slots 1 to 55
    table_[55] = mj;
    // Each slot takes mk, then (mj, mk) becomes (mk, mj - mk wrapped into [0, kBig)); two slots
    // per step, so the pair's values stay in place instead of moving between registers.
    const auto next = [](int32_t j, int32_t k) {
        const int32_t d = j - k;
        return d < 0 ? d + kBig : d;
    };
    int32_t mk = 1;
    // Unrolled whole: the slots become constants instead of table reads.
#pragma GCC unroll 27
    for (size_t i = 0; i < kFillSlots.size(); i += 2) {
        table_[kFillSlots[i]] = mk;
        const int32_t a = next(mj, mk);
        table_[kFillSlots[i + 1]] = a;
        mj = a;
        mk = next(mk, a);
    }
    // Each pass: table[i] -= table[1 + (i + 30) mod 55] for i = 1 .. 55 in order, which is
    // table[i + 31] up to i = 24 and table[i - 24] from there. A slot reads one 24 or more
    // before it or one the pass has not reached, so four neighbours go at once: blocks of four
    // written out in full (map generation makes six streams per map, every battle a few, and
    // the compiler's own grouping left a loop around each block), the last three one by one.
    // Written without branches: a negative difference takes kBig through its sign mask.
    const auto mix = [](int32_t t, int32_t from) {
        const int32_t d = WrapSub(t, from);
        return d + ((d >> 31) & kBig);
    };
    int32_t* t = table_.data();
    // Slots at to at + 3 from slots from to from + 3; copies in and out, as the slots are not
    // aligned for the vector type.
    const auto mix4 = [t](size_t at, size_t from) {
        ULanes a;
        ULanes b;
        std::memcpy(&a, t + at, sizeof a);
        std::memcpy(&b, t + from, sizeof b);
        const Lanes d = (Lanes)(a - b);
        const Lanes r = d + ((d >> 31) & kBig);
        std::memcpy(t + at, &r, sizeof r);
    };
    for (int pass = 0; pass < 4; ++pass) {
#pragma GCC unroll 6
        for (size_t i = 1; i <= 24; i += 4) mix4(i, i + 31);
#pragma GCC unroll 7
        for (size_t i = 25; i <= 52; i += 4) mix4(i, i - 24);  // reads what the blocks above wrote
        for (size_t i = 53; i < 56; ++i) t[i] = mix(t[i], t[i - 24]);
    }
}

double SeededRandom::SampleForLargeRange() {
    int32_t result = InternalSample();
    const bool negative = InternalSample() % 2 == 0;
    if (negative) result = -result;
    double d = result;
    d += kBig - 1;
    d /= 2.0 * kBig - 1;
    return d;
}

int32_t SeededRandom::Next() { return InternalSample(); }

int32_t SeededRandom::Next(int32_t max) {
    if (max < 0) throw std::out_of_range("SeededRandom::Next: max must not be negative");
    return static_cast<int32_t>(Sample() * max);
}

void SeededRandom::ThrowMinAboveMax() { throw std::out_of_range("SeededRandom::Next: min must not exceed max"); }

int32_t SeededRandom::NextLargeRange(int32_t min, int64_t range) {
    return static_cast<int32_t>(static_cast<int64_t>(SampleForLargeRange() * static_cast<double>(range)) + min);
}

double SeededRandom::NextDouble() { return Sample(); }

void SeededRandom::FastForward(int64_t targetDraws) {
    while (draws_ < targetDraws) InternalSample();
}

}  // namespace cb::domain

#include "domain/dungeon/SeededRandom.h"

#include <limits>
#include <stdexcept>

namespace cb::domain {
namespace {

constexpr int32_t kBig = std::numeric_limits<int32_t>::max();  // 2147483647
constexpr int32_t kSeed = 161803398;

// 32-bit subtraction that wraps instead of overflowing.
int32_t WrapSub(int32_t a, int32_t b) {
    return static_cast<int32_t>(static_cast<uint32_t>(a) - static_cast<uint32_t>(b));
}

}  // namespace

SeededRandom::SeededRandom(int32_t seed) : seed_(seed) {
    const int32_t s = seed == std::numeric_limits<int32_t>::min() ? kBig : (seed < 0 ? -seed : seed);
    int32_t mj = kSeed - s;
    table_[55] = mj;
    int32_t mk = 1;
    for (int32_t i = 1; i < 55; ++i) {
        const int32_t ii = (21 * i) % 55;
        table_[static_cast<size_t>(ii)] = mk;
        mk = mj - mk;
        if (mk < 0) mk += kBig;
        mj = table_[static_cast<size_t>(ii)];
    }
    for (int pass = 0; pass < 4; ++pass) {
        for (size_t i = 1; i < 56; ++i) {
            int32_t& t = table_[i];
            t = WrapSub(t, table_[1 + (i + 30) % 55]);
            if (t < 0) t += kBig;
        }
    }
}

int32_t SeededRandom::InternalSample() {
    if (++next_ >= 56) next_ = 1;
    if (++nextP_ >= 56) nextP_ = 1;
    int32_t d = WrapSub(table_[static_cast<size_t>(next_)], table_[static_cast<size_t>(nextP_)]);
    if (d == kBig) --d;
    if (d < 0) d += kBig;
    table_[static_cast<size_t>(next_)] = d;
    ++draws_;
    return d;
}

// The runtimes multiply by the reciprocal rather than divide; the two can differ in the last
// bit, so the multiplication is kept.
double SeededRandom::Sample() { return InternalSample() * (1.0 / kBig); }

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

int32_t SeededRandom::Next(int32_t min, int32_t max) {
    if (min > max) throw std::out_of_range("SeededRandom::Next: min must not exceed max");
    const int64_t range = static_cast<int64_t>(max) - min;
    if (range <= kBig) return static_cast<int32_t>(Sample() * static_cast<double>(range)) + min;
    return static_cast<int32_t>(static_cast<int64_t>(SampleForLargeRange() * static_cast<double>(range)) + min);
}

double SeededRandom::NextDouble() { return Sample(); }

void SeededRandom::FastForward(int64_t targetDraws) {
    while (draws_ < targetDraws) InternalSample();
}

}  // namespace cb::domain

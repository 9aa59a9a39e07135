#pragma once
// The seeded pseudo-random generator under every replayable draw of a run: Knuth's subtractive
// method with a 32-bit seed, step for step as the common managed runtimes implement it, because a
// run saved on one installation regenerates its map on another. Only the sequence matters, so
// every operation says how many raw draws it consumes.
//
// The generator also counts its raw draws, so a saved stream position can be restored by
// replaying that many draws from the seed (FastForward).

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <utility>
#include <vector>

namespace cb::domain {

class SeededRandom {
public:
    explicit SeededRandom(int32_t seed);

    // One raw draw in [0, 2147483647).
    int32_t Next();
    // An integer in [0, max) from one draw; throws std::out_of_range when max < 0.
    int32_t Next(int32_t max);
    // An integer in [min, max): one draw when the range fits in 31 bits, two otherwise; throws
    // std::out_of_range when min > max. Next(5, 5) returns 5 and still consumes a draw.
    int32_t Next(int32_t min, int32_t max) {
        if (min > max) ThrowMinAboveMax();
        const int64_t range = static_cast<int64_t>(max) - min;
        if (range <= kBig) return static_cast<int32_t>(Sample() * static_cast<double>(range)) + min;
        return NextLargeRange(min, range);
    }
    // A double in [0, 1) from one draw.
    double NextDouble();
    // As many NextDouble draws as out holds, in order, without a call per draw.
    void NextDoubles(std::span<double> out) {
        for (double& value : out) value = Sample();
    }

    // The seeded streams' in-place shuffle: for i = count-1 down to 1, j = Next(0, i+1) (one
    // draw per step, so lists of 0 or 1 element draw nothing), then i and j exchange their
    // elements. A step that draws j == i leaves the element where it is: a self-exchange would
    // move the element out of its slot twice and empty any value that owns memory (a text).
    // The generator's indices stay in locals for the whole list.
    template <typename T>
    void Shuffle(std::vector<T>& list) {
        int32_t next = next_;
        int32_t nextP = nextP_;
        const auto exchange = [&list](size_t i, int32_t d) {
            // i + 1 fits in 32 bits (a list's size is an int32 for Next); a signed conversion to
            // double is one instruction, an unsigned 64-bit one several.
            const auto below = static_cast<double>(static_cast<int32_t>(i + 1));
            const auto j = static_cast<size_t>(static_cast<int32_t>(d * (1.0 / kBig) * below));
            if (j != i) std::swap(list[i], list[j]);
        };
        for (size_t i = list.size(); i > 1;) {
            // The steps before either index passes the table's end go without the wrap tests.
            const auto run = std::min(i - 1, static_cast<size_t>(55 - std::max(next, nextP)));
            if (run == 0) {
                exchange(--i, Step(table_, next, nextP));
                continue;
            }
            for (const size_t end = i - run; i > end;) {
                ++next;
                ++nextP;
                exchange(--i, Mix(table_, next, nextP));
            }
        }
        next_ = next;
        nextP_ = nextP;
        if (list.size() > 1) draws_ += static_cast<int64_t>(list.size() - 1);
    }
    // The draws Shuffle makes for a list of count elements, without the list.
    void SkipShuffle(size_t count) {
        int32_t next = next_;
        int32_t nextP = nextP_;
        for (size_t i = count; i-- > 1;) Step(table_, next, nextP);
        next_ = next;
        nextP_ = nextP;
        if (count > 1) draws_ += static_cast<int64_t>(count - 1);
    }

    int32_t Seed() const { return seed_; }
    // Raw draws made since construction.
    int64_t Draws() const { return draws_; }
    // Makes raw draws until Draws() reaches the target (nothing when it is already there or past).
    void FastForward(int64_t targetDraws);

private:
    static constexpr int32_t kBig = 2147483647;

    // One raw draw on the given state (uncounted): a loop passes its locals, so the indices
    // stay out of memory.
    static int32_t Step(std::array<int32_t, 56>& table, int32_t& next, int32_t& nextP) {
        if (++next >= 56) next = 1;
        if (++nextP >= 56) nextP = 1;
        return Mix(table, next, nextP);
    }
    // The draw at indices already advanced (1 to 55).
    static int32_t Mix(std::array<int32_t, 56>& table, int32_t next, int32_t nextP) {
        // 32-bit subtraction that wraps instead of overflowing.
        int32_t d = static_cast<int32_t>(static_cast<uint32_t>(table[static_cast<size_t>(next)]) -
                                         static_cast<uint32_t>(table[static_cast<size_t>(nextP)]));
        if (d == kBig) --d;
        if (d < 0) d += kBig;
        table[static_cast<size_t>(next)] = d;
        return d;
    }
    // Inline: the shuffles of map generation make a draw per element.
    int32_t InternalSample() {
        ++draws_;
        return Step(table_, next_, nextP_);
    }
    // The runtimes multiply by the reciprocal rather than divide; the two can differ in the last
    // bit, so the multiplication is kept.
    double Sample() { return InternalSample() * (1.0 / kBig); }
    double SampleForLargeRange();
    int32_t NextLargeRange(int32_t min, int64_t range);
    [[noreturn]] static void ThrowMinAboveMax();

    std::array<int32_t, 56> table_;  // every slot is written by the constructor
    int32_t next_ = 0;
    int32_t nextP_ = 21;
    int32_t seed_ = 0;
    int64_t draws_ = 0;
};

}  // namespace cb::domain

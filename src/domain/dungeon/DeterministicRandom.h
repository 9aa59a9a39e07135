#pragma once
// One seeded stream that can spawn named sub-streams: a child's seed is HashCombine(parent
// seed, tag), so it does not depend on how far the parent has drawn and children can be made in
// any order. The map generator runs on these ("anchor", "route", "assigner", "mystery_roll"), and
// per-node picks use "mystery_select_{id}" / "force_next_select_{id}" on a map's encounter seed.

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <utility>
#include <vector>

#include "domain/dungeon/SeededRandom.h"

namespace cb::domain {

class DeterministicRandom {
public:
    explicit DeterministicRandom(int32_t seed) : seed_(seed), random_(seed) {}

    int32_t Seed() const { return seed_; }

    // An integer in [min, max), one draw; throws std::out_of_range when min > max.
    int32_t Next(int32_t min, int32_t max) { return random_.Next(min, max); }
    // A double in [0, 1) narrowed to single precision: a value within half a float step of 1
    // becomes exactly 1.0f. One draw.
    float NextFloat() { return static_cast<float>(random_.NextDouble()); }
    // Normally distributed (Box-Muller, keeping the second value for the next call).
    float NextGaussian(float mu, float sigma);

    // A new stream on HashCombine(Seed(), tag).
    DeterministicRandom CreateStream(std::string_view tag) const { return DeterministicRandom(HashCombine(seed_, tag)); }

    // 32-bit FNV-1a over the seed's four bytes (least significant first), then over the tag's
    // UTF-16 code units, each mixed as one 16-bit value; read as signed. The tag is UTF-8 here
    // and converted to UTF-16 first. No tag hashes the seed alone.
    static int32_t HashCombine(int32_t seed, std::optional<std::string_view> tag);
    // 32-bit FNV-1a over the text's UTF-16 code units alone (as HashCombine mixes a tag); read as
    // signed. Stable across builds and platforms, unlike std::hash: stored and replayed seeds use it.
    static int32_t TextHash(std::string_view text);

    // The element at Next(0, count), one draw. An empty list logs an error and gives T{} without
    // a draw.
    template <typename T>
    T Choice(std::span<const T> list) {
        if (list.empty()) {
            LogEmptyChoice();
            return T{};
        }
        return list[static_cast<size_t>(Next(0, static_cast<int32_t>(list.size())))];
    }
    template <typename T>
    T Choice(const std::vector<T>& list) {
        return Choice(std::span<const T>(list));
    }

    // In-place shuffle (SeededRandom::Shuffle): for i = count-1 down to 1, j = Next(0, i+1), exchange i
    // and j. Lists of 0 or 1 element make no draw.
    template <typename T>
    void Shuffle(std::vector<T>& list) {
        random_.Shuffle(list);
    }
    // The draws Shuffle makes for a list of count elements (count - 1, none below 2), for a
    // caller that will not read the shuffled order.
    void SkipShuffle(size_t count) { random_.SkipShuffle(count); }

    // Raw draws made so far.
    int64_t Draws() const { return random_.Draws(); }

private:
    static void LogEmptyChoice();

    int32_t seed_;
    SeededRandom random_;
    bool hasSpare_ = false;
    double spare_ = 0.0;
};

// A stream tag of texts and numbers ("path_choice_", a chapter, "_", a node id) written one
// after another into a fixed buffer, the numbers as std::to_string writes them: a stream made
// for each path choice or room pick is named without a heap text. A tag past the buffer's
// length throws std::length_error.
class StreamTag {
public:
    explicit StreamTag(std::string_view text) { Append(text); }
    StreamTag& Append(std::string_view text);
    StreamTag& Append(int32_t value);
    std::string_view View() const { return {text_.data(), size_}; }

private:
    static constexpr size_t kCapacity = 64;
    std::array<char, kCapacity> text_;
    size_t size_ = 0;
};

// The seed a group of named streams is made from, for a caller that never draws from the root
// stream itself (a stream fills its whole table when made). Any stream serves as its root.
class StreamRoot {
public:
    explicit StreamRoot(int32_t seed) : seed_(seed) {}
    StreamRoot(const DeterministicRandom& random) : seed_(random.Seed()) {}  // NOLINT(google-explicit-constructor)

    int32_t Seed() const { return seed_; }
    // The stream DeterministicRandom(Seed()).CreateStream(tag) gives, and its seed.
    DeterministicRandom CreateStream(std::string_view tag) const { return DeterministicRandom(StreamSeed(tag)); }
    int32_t StreamSeed(std::string_view tag) const { return DeterministicRandom::HashCombine(seed_, tag); }

private:
    int32_t seed_;
};

}  // namespace cb::domain

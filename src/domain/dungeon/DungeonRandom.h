#pragma once
// The run's seeded random streams: one independent generator per DungeonSeedType, all derived
// from one master seed, so draws of one kind never shift another kind's sequence. Card offers
// and the shop's card prices draw from CardPool, relic offers from RelicPool, room reward
// amounts from Booty, mystery pins from Mystery.
//
// Stream positions: Positions() gives the raw draws made per kind and Restore() replays them on
// a fresh object of the same master seed, so a resumed run continues each stream where the
// saved run left it instead of restarting it.
//
// A stream is seeded when it is first drawn from (most battles touch none of them); a stream
// never drawn from is at position 0, as a fresh one is.

#include <array>
#include <cstdint>
#include <new>
#include <optional>
#include <type_traits>
#include <utility>
#include <vector>

#include "domain/dungeon/DungeonSeedType.h"
#include "domain/dungeon/SeededRandom.h"

namespace cb::domain {

class DungeonRandom {
public:
    // 0x9E3779B1; as a signed 32-bit value -1640531535.
    static constexpr uint32_t KNUTH_MULTIPLIER = 0x9E3779B1u;
    static constexpr size_t StreamCount = 8;

    explicit DungeonRandom(int32_t masterSeed) : masterSeed_(masterSeed) {}
    // Back to the state of a new object of the master seed: every stream unseeded, at position 0.
    void StartOver(int32_t masterSeed) {
        masterSeed_ = masterSeed;
        seeded_ = 0;
    }

    int32_t MasterSeed() const { return masterSeed_; }
    // The seed of a kind's stream: MasterSeed XOR (kind x KNUTH_MULTIPLIER), wrapping in 32 bits.
    static int32_t StreamSeed(int32_t masterSeed, DungeonSeedType kind);

    // An integer in [min, max) from the kind's stream; throws std::out_of_range when min > max.
    int32_t Range(DungeonSeedType kind, int32_t min, int32_t max) { return Stream(kind).Next(min, max); }
    // A double in [0, 1) from the kind's stream, narrowed to single precision (can round to 1).
    float Value(DungeonSeedType kind) { return static_cast<float>(Stream(kind).NextDouble()); }
    // In-place shuffle of the kind's stream (SeededRandom::Shuffle: one draw below i+1 per step).
    template <typename T>
    void Shuffle(DungeonSeedType kind, std::vector<T>& list) {
        Stream(kind).Shuffle(list);
    }

    // Raw draws made per kind, in kind order.
    std::array<int64_t, StreamCount> Positions() const;
    // A position above this is no position a run reaches; Restore refuses it (a damaged save
    // must not make the game replay draws for minutes).
    static constexpr int64_t MaxRestorableDraws = 10'000'000;
    // Advances each kind's stream to the given raw draw count (a stream already past it stays).
    // Refuses the whole set, changing nothing, when a count is negative or above
    // MaxRestorableDraws.
    bool Restore(const std::array<int64_t, StreamCount>& positions);

    SeededRandom& Stream(DungeonSeedType kind);

private:
    // The streams are made in place when first drawn from; bit v of seeded_ tells whether slot v
    // holds one. Not optionals: those clear every slot's storage as the object is made, and a
    // battle's context makes one per battle, drawing from few streams or none.
    static_assert(StreamCount <= 8);
    static_assert(std::is_trivially_copyable_v<SeededRandom> && std::is_trivially_destructible_v<SeededRandom>);
    struct alignas(SeededRandom) StreamSlot {
        unsigned char Bytes[sizeof(SeededRandom)];
    };
    bool Seeded(size_t v) const { return (seeded_ >> v & 1u) != 0; }
    SeededRandom& Made(size_t v) { return *std::launder(reinterpret_cast<SeededRandom*>(streams_[v].Bytes)); }
    const SeededRandom& Made(size_t v) const { return *std::launder(reinterpret_cast<const SeededRandom*>(streams_[v].Bytes)); }

    int32_t masterSeed_;
    uint8_t seeded_ = 0;
    std::array<StreamSlot, StreamCount> streams_;
};

}  // namespace cb::domain

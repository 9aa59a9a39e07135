#pragma once
// The auto-play planner: for the ally whose turn it is, which card to play next and at whom.
// Pure and stateless: it searches combinations of the snapshot's cards, scores each with fixed
// weights through the same DamageMath real hits use, and plans the first card of the best one.
// Every random step goes through IAutoPlayRandom; without a source it is fully deterministic.

#include <cstdint>
#include <memory>
#include <span>
#include <utility>
#include <vector>

#include "battle/autoplay/AutoPlaySnapshot.h"

namespace cb::core { class IRandomSource; }

namespace cb::battle {

struct AutoPlayTuning {
    static constexpr float KillWeight = 1.0f;
    static constexpr float DrawScore = 25.0f;
    static constexpr int32_t DotTurns = 5;
    static constexpr float DispelScore = 33.0f;
    static constexpr float PurgeScore = 50.0f;
    static constexpr float HealWeight = 2.0f;
    static constexpr float DumpValue = 0.01f;
    static constexpr float WobbleChance = 0.35f;
    static constexpr float ContestRatio = 0.8f;
    static constexpr float HesitateChance = 0.6f;
    static constexpr float SeriousHpRatio = 0.3f;
    static constexpr float CarefreeHpRatio = 0.6f;
};

class IAutoPlayRandom {
public:
    virtual ~IAutoPlayRandom() = default;
    // True with the given probability.
    virtual bool Roll(float probability) = 0;
    // An index drawn in proportion to the positive weights; -1 when there is none.
    virtual int32_t PickIndex(std::span<const int32_t> weights) = 0;
};

// The game's auto-play randomness over an injected uniform source (seeded per battle headless).
class EngineAutoPlayRandom final : public IAutoPlayRandom {
public:
    explicit EngineAutoPlayRandom(core::IRandomSource& source) : _source(&source) {}
    bool Roll(float probability) override;
    int32_t PickIndex(std::span<const int32_t> weights) override;

private:
    core::IRandomSource* _source;
};

// The buffers a decision works in. A caller that decides again and again (the driver, once per
// card) keeps one so every decision after the first reuses their storage. What it keeps of the
// decision before (the last pure-hit pick) never changes what a decision answers: it is read only
// for a hand whose answer follows from it.
class AutoPlayScratch {
public:
    AutoPlayScratch();
    ~AutoPlayScratch();
    AutoPlayScratch(AutoPlayScratch&&) noexcept;
    AutoPlayScratch& operator=(AutoPlayScratch&&) noexcept;

    // What the last decision's search found best (for checks): its score (0 when none) and its
    // cards as positions in that snapshot's hand, in play order (empty when none).
    float LastBestValue() const;
    std::vector<size_t> LastBestCards() const;

    struct Buffers;
    Buffers& Get() { return *_buffers; }

private:
    std::unique_ptr<Buffers> _buffers;
};

class AutoPlayPlanner {
public:
    static constexpr float DoNothingValue = 0.0f;
    static constexpr int32_t MaxExhaustive = 16;  // cards searched in every combination
    static constexpr int32_t MaxHandBits = 30;    // cards considered at all

    // The next card to play; Empty tells the driver to end the turn. rng may be null.
    static CardPlan Decide(const BattleSnapshot& s, IAutoPlayRandom* rng);
    // The same decision, working in the scratch's buffers.
    static CardPlan Decide(const BattleSnapshot& s, IAutoPlayRandom* rng, AutoPlayScratch& scratch);
};

// Inline: the driver asks it at every step of its run.
struct AutoDriveGate {
    static AutoDrive Resolve(bool enabled, bool forcedBuddyTurn, bool tutorialRunning) {
        if (forcedBuddyTurn) return AutoDrive::Drive;
        if (!enabled) return AutoDrive::Off;
        return tutorialRunning ? AutoDrive::Hold : AutoDrive::Drive;
    }
};
struct AutoTurnGate {
    static AutoTurnDisplay Resolve(AutoTurnPhase phase, bool isAutoDriving);
};
struct ManualUseGate {
    static bool CanUseManually(bool canInteract, bool isBuddyTurn, bool isAutoDriving);
};

// How long the driver looks at a decoy target before sweeping the arrow to the real one.
struct HesitateTiming {
    static constexpr int32_t JitterSteps = 5;
    static std::span<const int32_t> JitterWeights();
    // (hold seconds, sweep seconds); (0, 0) when the sweep does not fit the budget.
    static std::pair<float, float> Resolve(float minHold, float maxHold, float sweep, float budget,
                                           IAutoPlayRandom* rng);
};

}  // namespace cb::battle

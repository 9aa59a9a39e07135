#pragma once
// Authored content conditions (lists of conditions a feature or dungeon asks for) and the
// sweep check of lobby dungeons. (The entry cost of runs is DungeonEntryConfig.)

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "text/tokens/CurrencyValue.h"

namespace cb::player {

class IReadOnlyUserCurrencyData;

// The player state the conditions read.
struct ConditionContext {
    // The dungeon record's cleared chapter count.
    int32_t ClearedChapterCount = 0;
    IReadOnlyUserCurrencyData* Currencies = nullptr;
};

class ConditionSpec {
public:
    virtual ~ConditionSpec() = default;
    virtual bool Evaluate(const ConditionContext& context) const = 0;
    virtual std::string SimpleFailedReason() const = 0;
    virtual std::string FailedReason() const = 0;
};

class ClearChpaterCondition final : public ConditionSpec {
public:
    explicit ClearChpaterCondition(int32_t clearStageAtLeast) : _clearStageAtLeast(clearStageAtLeast) {}
    bool Evaluate(const ConditionContext& context) const override;
    // "Code.Quest.Chapter" / "Code.Quest.ClearChapter" with the number.
    std::string SimpleFailedReason() const override;
    std::string FailedReason() const override;

    int32_t _clearStageAtLeast;
};

class CurrencyAtLeastCondition final : public ConditionSpec {
public:
    explicit CurrencyAtLeastCondition(std::vector<text::CurrencyValue> currencyAtLeast)
        : _currencyAtLeast(std::move(currencyAtLeast)) {}
    // Every entry covered by the player's balance; an empty list is true.
    bool Evaluate(const ConditionContext& context) const override;
    // Each entry as "<currency name> <amount>", one per line.
    std::string SimpleFailedReason() const override;
    std::string FailedReason() const override;

    std::vector<text::CurrencyValue> _currencyAtLeast;
};

class ConditionSpecs {
public:
    // True while the developer entry is active; else every condition in order holds.
    bool IsValidCondition(const ConditionContext& context) const;
    // Each condition's text followed by a line break.
    std::string FailedReason() const;
    std::string SimpleFailedReason() const;

    std::vector<std::unique_ptr<ConditionSpec>> _conditionSpecs;
};

class LobbyDungeonSweepRules {
public:
    enum class Verdict : int32_t { Ok = 0, NoClearedFloor = 1, InsufficientTicket = 2 };
    static constexpr int32_t TICKET_COST = 1;
    static Verdict Check(int32_t clearedFloor, int64_t ticketBalance);
};

}  // namespace cb::player

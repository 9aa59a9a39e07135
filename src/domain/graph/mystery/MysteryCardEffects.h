#pragma once
// Effect nodes that change the run deck. The deck choices (change, cost, keyword, enhance,
// remove) ask the player through the card picker and can be backed out of: a missing card (the
// player backed out, or there was nothing to choose) gives false, and the walk returns to the
// choice. The grants (obtain, choose one of three) and the removal by code never back out.
// Codes that name no card make an effect do nothing and go on.

#include <cstdint>
#include <memory>
#include <string>

#include "domain/graph/mystery/MRNode.h"

namespace cb::domain {

class CardKeyword;

// The player gives a deck card away for a random allowed card.
class MREffCardChangeNode final : public MREffectNode {
    CB_BEHAVIOR_CLASS()
public:
    bool IsCancelable() const override { return true; }
    platform::async::Task<bool> ExecuteAsync(IBattleContext* context, platform::async::CancellationToken ct) override;
    std::string GetEffectDescription(IBattleContext* context) const override;
};

// The player picks a deck card whose cost is lowered or raised by Amount. Cards of variable
// cost never qualify, nor (when lowering) cards that already cost 0.
class MREffCardChangeCostNode final : public MREffectNode {
    CB_BEHAVIOR_CLASS()
public:
    MRCardCostMode Mode = MRCardCostMode::Decrease;
    int32_t Amount = 1;
    bool IsCancelable() const override { return true; }
    platform::async::Task<bool> ExecuteAsync(IBattleContext* context, platform::async::CancellationToken ct) override;
    std::string GetEffectDescription(IBattleContext* context) const override;
};

// The player picks a deck card that lacks the keyword (Add) or has it (Remove), which gains or
// loses it.
class MREffCardChangeKeywordNode final : public MREffectNode {
    CB_BEHAVIOR_CLASS()
public:
    MRCardKeywordMode Mode = MRCardKeywordMode::Add;
    MRKeywordKind Keyword = MRKeywordKind::Volatile;
    bool IsCancelable() const override { return true; }
    platform::async::Task<bool> ExecuteAsync(IBattleContext* context, platform::async::CancellationToken ct) override;
    std::string GetEffectDescription(IBattleContext* context) const override;
    // A fresh keyword object of the kind's class; null for a value that names no keyword.
    static std::unique_ptr<CardKeyword> CreateKeyword(MRKeywordKind kind);
};

// The player picks a deck card that can still be enhanced.
class MREffCardEnhanceNode final : public MREffectNode {
    CB_BEHAVIOR_CLASS()
public:
    bool IsCancelable() const override { return true; }
    platform::async::Task<bool> ExecuteAsync(IBattleContext* context, platform::async::CancellationToken ct) override;
    std::string GetEffectDescription(IBattleContext* context) const override;
};

// The player picks a deck card to remove.
class MREffCardRemoveNode final : public MREffectNode {
    CB_BEHAVIOR_CLASS()
public:
    bool IsCancelable() const override { return true; }
    platform::async::Task<bool> ExecuteAsync(IBattleContext* context, platform::async::CancellationToken ct) override;
    std::string GetEffectDescription(IBattleContext* context) const override;
};

// The run deck gets a copy of the card of code Card (with the card-obtain presentation).
class MREffCardObtainNode final : public MREffectNode {
    CB_BEHAVIOR_CLASS()
public:
    std::string Card;
    platform::async::Task<bool> ExecuteAsync(IBattleContext* context, platform::async::CancellationToken ct) override;
    std::string GetEffectDescription(IBattleContext* context) const override;
    ExtraDescList GetExtraDescriptions(IBattleContext* context) const override;
};

// Count picks of one card out of three offered ones (the rare offers of elite and boss rooms
// for EliteBoss); the choice cannot be closed.
class MREffCardSelectNode final : public MREffectNode {
    CB_BEHAVIOR_CLASS()
public:
    MRCardRewardTier Tier = MRCardRewardTier::Normal;
    int32_t Count = 1;
    platform::async::Task<bool> ExecuteAsync(IBattleContext* context, platform::async::CancellationToken ct) override;
    std::string GetEffectDescription(IBattleContext* context) const override;
};

// Removes the deck's cards of code Card, in deck order (only the first with RemoveAllCopies
// cleared); each removed card's battle state is cleared.
class MREffRemoveCardNode final : public MREffectNode {
    CB_BEHAVIOR_CLASS()
public:
    std::string Card;
    bool RemoveAllCopies = true;
    platform::async::Task<bool> ExecuteAsync(IBattleContext* context, platform::async::CancellationToken ct) override;
    std::string GetEffectDescription(IBattleContext* context) const override;
};

}  // namespace cb::domain

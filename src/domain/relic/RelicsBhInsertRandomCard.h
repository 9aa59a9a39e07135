#pragma once
// Puts "count" copies of one card, drawn at random from "cards", at the front of the hand for
// this battle; the insertion is awaited. A code the card tables lack inserts nothing (logged).

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "domain/relic/RelicsBehavior.h"

namespace cb::domain {

class RelicsBhInsertRandomCard final : public RelicsBehavior {
    CB_BEHAVIOR_CLASS()
public:
    RelicsBhInsertRandomCard() = default;
    ::cb::platform::async::Task<bool> OnExecuteAsync(Relics& relics, RelicTriggerPayload obj, IBattleContext* context, Ct ct) override;
    // The card template of a code: the battle's current tables (none for an empty or unknown code).
    virtual std::shared_ptr<const Card> ResolveCard(IBattleContext* context, std::string_view code) const;

    const std::vector<std::string>& Cards() const { return cards_; }
    int32_t GetCount() const { return count_; }

private:
    std::vector<std::string> cards_;
    int32_t count_ = 1;
};

}  // namespace cb::domain

#pragma once
// The shared work of the relic behaviours that grant a buff when a played card matches (the
// card-use list, whose payload is the card just played, whoever played it): a matching card
// fires behind the gates and grants "count" stacks of "buff" to the player or to every living
// enemy. A card that does not match spends no use. The player members can take back, at their
// end timing ("isEnd"), exactly the stacks they granted since the last end.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "domain/buff/BuffOverride.h"
#include "domain/relic/RelicsBehavior.h"
#include "domain/relic/RelicsBuffGrant.h"

namespace cb::domain {

class RelicsCardPlayBuff : public RelicsBehavior {
public:
    ::cb::platform::async::Task<bool> OnExecuteAsync(Relics& relics, RelicTriggerPayload obj, IBattleContext* context, Ct ct) override;
    bool OnEnd(Relics& relics, IBattleContext* context) override;
    bool Accepts(const RelicTriggerPayload& obj) const override;

    int32_t GetCount() const { return count_; }
    const std::string& BuffCode() const { return buff_; }

protected:
    RelicsCardPlayBuff() = default;
    // Whether the played card fires this behaviour.
    virtual bool Matches(const Card& card) const = 0;
    // The player receives (else every living enemy).
    virtual bool ToPlayer() const = 0;
    // The class name for the grant's failure line.
    virtual std::string_view Name() const = 0;

    std::string buff_;
    int32_t count_ = 1;
    std::vector<BuffOverride> overrides_;
    std::string card_;     // the code filter of the code members
    bool isEnd_ = false;   // the take-back of the player members
    RelicsGrantLedger granted_;
};

}  // namespace cb::domain

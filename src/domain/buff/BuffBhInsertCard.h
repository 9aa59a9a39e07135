#pragma once
// Insert card: at its timing, when the living holder is on the hand's side, `count` new
// instances of the card `cardCode` join the hand for this battle (registered as inserted for the
// battle, then handed to the hand area); one stack is spent. An unknown card inserts nothing.

#include <cstdint>
#include <string>
#include <utility>

#include "domain/buff/BuffBehavior.h"

namespace cb::domain {

class BuffBhInsertCard : public BuffBehavior {
    CB_BEHAVIOR_CLASS()
public:
    BuffBhInsertCard() = default;

    const std::string& CardCode() const { return cardCode_; }
    void SetCardCode(std::string v) { cardCode_ = std::move(v); }
    int32_t Count() const { return count_; }
    void SetCount(int32_t v) { count_ = v; }

    ::cb::platform::async::Task<void> OnUse(Buff& self, const BuffUse& use, ::cb::platform::async::CancellationToken token) const override;

private:
    std::string cardCode_;
    int32_t count_ = 1;
};

}  // namespace cb::domain

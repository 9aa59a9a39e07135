#pragma once
// The triggered-offer service: it records trigger events into the offer record and evaluates
// the offers they open. Its implementation belongs to the economy services.

#include <cstdint>
#include <string>
#include <vector>

#include "platform/async/Task.h"
#include "player/offer/AlramQueueRule.h"

namespace cb::services {

class IAlramService {
public:
    virtual ~IAlramService() = default;
    // Appends (kind, payload, argument) with the game-clock time to the offer record.
    virtual void Record(std::string kind, std::string payload, int32_t argument) = 0;
    virtual platform::async::Task<std::vector<player::AlramOffer>> Evaluate() = 0;
    virtual platform::async::Task<void> MarkPopped(player::AlramOffer offer) = 0;
    virtual platform::async::Task<void> MarkPurchased(player::AlramOffer offer) = 0;
    virtual std::vector<player::AlramOffer> ActiveOffers() = 0;
};

}  // namespace cb::services

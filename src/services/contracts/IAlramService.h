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
    virtual async::Task<std::vector<profile::AlramOffer>> Evaluate() = 0;
    virtual async::Task<void> MarkPopped(profile::AlramOffer offer) = 0;
    virtual async::Task<void> MarkPurchased(profile::AlramOffer offer) = 0;
    virtual std::vector<profile::AlramOffer> ActiveOffers() = 0;
};

}  // namespace cb::services

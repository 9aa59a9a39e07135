/*
 * Hands out the scripted codes one at a time by moving an index, so codes_ itself never shrinks.
 */
#include "battle/table/OnboardingCardQueue.h"

namespace cb::battle {

bool OnboardingCardQueue::TryDequeue(std::string& out) {
    if (!IsActive()) return false;
    out = codes_[next_++];
    return true;
}

std::optional<std::string> OnboardingCardQueue::NextCode() {
    std::string code;
    if (!TryDequeue(code)) return std::nullopt;
    return code;
}

}  // namespace cb::battle

/*
 * Tracks running claims in a set of keys, where a failed insertion means the key is already held.
 */
#include "text/tokens/ClaimGuard.h"

namespace cb::text {

bool ClaimGuard::TryEnter(std::string_view key) {
    if (key.empty()) return false;
    return inFlight_.emplace(key).second;
}

void ClaimGuard::Exit(std::string_view key) {
    if (key.empty()) return;
    const auto found = inFlight_.find(key);
    if (found != inFlight_.end()) inFlight_.erase(found);
}

}  // namespace cb::text

#pragma once
// The keys of claims in flight. A reward-claiming service calls TryEnter before a claim and
// Exit when it ends (also on failure), so a second claim of the same thing is refused while
// the first still runs, across awaits on the main thread. Not synchronised.

#include <set>
#include <string>
#include <string_view>

namespace cb::text {

class ClaimGuard {
public:
    // False for an empty key or one already in flight; otherwise records it and returns true.
    bool TryEnter(std::string_view key);
    // Forgets a non-empty key; an empty or unknown key is ignored.
    void Exit(std::string_view key);

private:
    std::set<std::string, std::less<>> inFlight_;
};

}  // namespace cb::text

#pragma once
// Holds one claim key of a ClaimGuard for as long as it lives, so the key is left however a
// claim ends, also when a ledger or save call throws through the coroutine.

#include <string>
#include <string_view>

#include "text/tokens/ClaimGuard.h"

namespace cb::services {

class ClaimScope {
public:
    ClaimScope(text::ClaimGuard& guard, std::string_view key) : guard_(guard), key_(key), entered_(guard.TryEnter(key)) {}
    ~ClaimScope() {
        if (entered_) guard_.Exit(key_);
    }
    ClaimScope(const ClaimScope&) = delete;
    ClaimScope& operator=(const ClaimScope&) = delete;
    // False when the key was already held (a claim of the same thing is running).
    bool Entered() const { return entered_; }

private:
    text::ClaimGuard& guard_;
    std::string key_;
    bool entered_;
};

}  // namespace cb::services

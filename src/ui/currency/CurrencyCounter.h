#pragma once
// The arithmetic of a fly-in: how many coins a gain sprays, and what a landing counter shows
// while coins are in flight. The counter holds back every gained amount until the last coin of
// all pushes has landed, then counts up once from the held-back value to the balance.

#include <cstdint>
#include <optional>

namespace cb::ui {

// amount / 5, at least 1 and at most 25.
int32_t CoinCountFor(int32_t amount);

class CurrencyCounter {
public:
    struct CountUp {
        int32_t from = 0;
        int32_t to = 0;
    };

    // A balance from the source; shown at once only while nothing is in flight or counting.
    void SetBalance(int32_t balance);
    // A gain on its way: ignored for a coin count of 0 or less; stops a running count-up.
    void Push(int32_t amount, int32_t coins);
    // One coin landed; after the last one, the count-up to run (the outstanding amount is
    // cleared and the counter is counting until CountUpDone).
    std::optional<CountUp> OnArrive();
    void CountUpDone() { countingUp_ = false; }

    // The value the text shows when no count-up is animating it.
    int32_t Shown() const { return balance_ - outstanding_; }
    int32_t Balance() const { return balance_; }
    int32_t Outstanding() const { return outstanding_; }
    int32_t Pending() const { return pending_; }
    bool CountingUp() const { return countingUp_; }
    // No coins pending and not counting up.
    bool Settled() const { return pending_ == 0 && !countingUp_; }
    // Whether a balance change is to be shown at once.
    bool FollowsBalance() const { return Settled(); }

private:
    int32_t balance_ = 0;
    int32_t outstanding_ = 0;
    int32_t pending_ = 0;
    bool countingUp_ = false;
};

}  // namespace cb::ui

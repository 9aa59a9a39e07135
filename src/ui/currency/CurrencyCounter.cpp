/*
 * Tracks gains in flight as an amount and a coin count that add up across overlapping pushes.
 */
#include "ui/currency/CurrencyCounter.h"

#include <algorithm>

namespace cb::ui {

int32_t CoinCountFor(int32_t amount) { return std::clamp(amount / 5, 1, 25); }

void CurrencyCounter::SetBalance(int32_t balance) { balance_ = balance; }

void CurrencyCounter::Push(int32_t amount, int32_t coins) {
    if (coins <= 0) return;
    countingUp_ = false;
    outstanding_ += amount;
    pending_ += coins;
}

std::optional<CurrencyCounter::CountUp> CurrencyCounter::OnArrive() {
    if (pending_ <= 0) return std::nullopt;
    if (--pending_ > 0) return std::nullopt;
    // With a balance of 130 and gains of 20 and 10 outstanding, this runs from 100 to 130.
    CountUp up{balance_ - outstanding_, balance_};
    outstanding_ = 0;
    countingUp_ = true;
    return up;
}

}  // namespace cb::ui

#pragma once
// The ledger of the economy service tests (beside the counting host): it writes one line per
// call, moves the currency record when it accepts, and may refuse, throw, or hold a grant until
// the test answers it.

#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <map>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "core/helpers/IRandomSource.h"
#include "platform/async/CompletionSource.h"
#include "player/fund/DungeonClear.h"
#include "player/user/UserCurrencyData.h"
#include "profile/currency/Currency.h"
#include "profile/shop/PeriodCount.h"
#include "profile/shop/UserPurchaseData.h"
#include "services/economy/IQuestReporter.h"
#include "services/ledger/IInventoryGateway.h"
#include "tests/fixtures/UserFixture.h"
#include "tests/fixtures/services/CountingHost.h"

namespace cb::services::testing {

using platform::async::Task;

// Always the first candidate of a roll.
class FirstPick final : public core::IRandomSource {
public:
    double NextDouble() override { return 0.0; }
};

// Writes one line per reported quest: "<type> <id>".
class RecordingReporter final : public IQuestReporter {
public:
    std::vector<std::string> Lines;
    void SendQuestComplete(std::string_view type, const std::string& id) override {
        Lines.push_back(std::string(type) + " " + id);
    }
};

// The two plain currencies the reward tests pay in.
inline std::vector<tables::ServerItemRow> CoinAndGem() {
    return {profile::testing::CurrencyRow(1, "Coin", tables::CurrencyUseType::None),
            profile::testing::CurrencyRow(2, "Gem", tables::CurrencyUseType::None)};
}

// Cleared floors by lobby dungeon code, as the fund rows read them.
class Floors final : public player::IClearProgress {
public:
    std::map<std::string, int32_t, std::less<>> Cleared;
    bool IsCampaignCompleted(std::string_view) const override { return false; }
    int32_t GetHighestRow(std::string_view, int32_t) const override { return 0; }
    int32_t GetClearedFloor(std::string_view code) const override {
        const auto it = Cleared.find(code);
        return it == Cleared.end() ? 0 : it->second;
    }
};

// Purchase counts by product key, in every period.
class Purchases final : public profile::IReadOnlyUserPurchaseData {
public:
    std::map<std::string, int32_t, std::less<>> Bought;
    const std::vector<profile::PeriodCount>& Datas() const override { return none_; }
    int32_t GetResetCount(std::string_view code, tables::ResetDateType) const override {
        const auto it = Bought.find(code);
        return it == Bought.end() ? 0 : it->second;
    }

private:
    std::vector<profile::PeriodCount> none_;
};

class ScriptedLedger final : public IInventoryGateway {
public:
    explicit ScriptedLedger(player::UserCurrencyData& currency) : currency_(currency) {}

    bool Accept = true;
    bool Throw = false;
    // Answers of the next grants of items, first first; Accept once they are used up.
    std::deque<bool> GrantAnswers;
    // When set, a grant of items waits for this answer instead of answering at once.
    platform::async::CompletionSource<bool>* HoldApply = nullptr;
    std::vector<std::string> Lines;
    // The per-item details of each grant of items, in call order.
    std::vector<std::vector<std::string>> ItemDetails;
    // Deferred changes move the local count at once and ride on the next grant of items; a
    // refused grant gives them back (the ledger's rule). Unexpected unless allowed.
    bool AllowDeferred = false;

    Task<bool> AddAsync(const profile::Currency* currency, int32_t amount, std::string at, std::string detail) override {
        Lines.push_back("add " + currency->CodeName().str() + " " + std::to_string(amount) + " " + at + " [" + detail + "]");
        if (!Accept) co_return false;
        if (amount > 0) currency_.Internal_AddCurrency(currency, amount);
        co_return true;
    }
    Task<bool> UseAsync(const profile::Currency* currency, int32_t amount, std::string at, std::string detail) override {
        Lines.push_back("use " + currency->CodeName().str() + " " + std::to_string(amount) + " " + at + " [" + detail + "]");
        if (amount <= 0) co_return true;
        co_return Accept && currency_.Internal_UseCurrency(currency, amount);
    }
    Task<bool> AddDeferredAsync(const profile::Currency* currency, int32_t amount, std::string at, std::string detail) override {
        if (!AllowDeferred) {
            ADD_FAILURE() << "unexpected deferred add";
            co_return false;
        }
        Lines.push_back("defer add " + currency->CodeName().str() + " " + std::to_string(amount) + " " + at + " [" + detail + "]");
        currency_.Internal_AddCurrency(currency, amount);
        carried_.push_back({currency, -amount});
        co_return true;
    }
    Task<bool> UseDeferredAsync(const profile::Currency* currency, int32_t amount, std::string at, std::string detail) override {
        if (!AllowDeferred) {
            ADD_FAILURE() << "unexpected deferred use";
            co_return false;
        }
        Lines.push_back("defer use " + currency->CodeName().str() + " " + std::to_string(amount) + " " + at + " [" + detail + "]");
        if (!Accept || !currency_.Internal_UseCurrency(currency, amount)) co_return false;
        carried_.push_back({currency, amount});
        co_return true;
    }
    // Deferred spends not yet settled by a grant (a give-back counts negative).
    int32_t CarriedSpend() const {
        int32_t sum = 0;
        for (const auto& [currency, amount] : carried_) sum += amount;
        return sum;
    }
    Task<SettleOutcome> SettleAsync() override { co_return SettleOutcome::Settled; }
    Task<void> SetAsync(const profile::Currency*, int32_t) override { co_return; }
    Task<bool> ApplyObtainablesAsync(std::vector<text::ObtainableItem> items, std::string at, std::string detail,
                                     std::vector<std::string> itemDetails) override {
        std::string line = "apply";
        for (const auto& item : items) line += " " + item.Code() + "x" + std::to_string(item.Value());
        Lines.push_back(line + " " + at + " [" + detail + "]");
        ItemDetails.push_back(itemDetails);
        if (Throw) throw std::runtime_error("ledger down");
        bool answer = Accept;
        if (HoldApply) {
            answer = co_await HoldApply->Task();
        } else if (!GrantAnswers.empty()) {
            answer = GrantAnswers.front();
            GrantAnswers.pop_front();
        }
        // The change carried the deferred amounts: settled when accepted, given back when refused.
        if (!answer) {
            for (const auto& [currency, amount] : carried_) {
                if (amount > 0) currency_.Internal_AddCurrency(currency, amount);
                else currency_.Internal_UseCurrency(currency, -amount);
            }
        }
        carried_.clear();
        co_return answer;
    }
    Task<void> InitializeAsync() override { co_return; }
    Task<void> ResyncAsync() override {
        ++Resyncs;
        if (OnResync) OnResync();
        co_return;
    }
    int Resyncs = 0;
    // What the re-read brings (the server's own grants).
    std::function<void()> OnResync;

private:
    player::UserCurrencyData& currency_;
    std::vector<std::pair<const profile::Currency*, int32_t>> carried_;
};

}  // namespace cb::services::testing

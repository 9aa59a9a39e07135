#pragma once
// The ledger of the economy service tests (beside the counting host): it writes one line per
// call, moves the currency record when it accepts, and may refuse, throw, or hold a grant until
// the test answers it.

#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/helpers/IRandomSource.h"
#include "platform/async/CompletionSource.h"
#include "player/user/UserCurrencyData.h"
#include "profile/currency/Currency.h"
#include "services/economy/IQuestReporter.h"
#include "services/ledger/IInventoryGateway.h"
#include "tests/fixtures/services/CountingHost.h"

namespace cb::services::testing {

using async::Task;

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

class ScriptedLedger final : public IInventoryGateway {
public:
    explicit ScriptedLedger(profile::UserCurrencyData& currency) : currency_(currency) {}

    bool Accept = true;
    bool Throw = false;
    // Answers of the next grants of items, first first; Accept once they are used up.
    std::deque<bool> GrantAnswers;
    // When set, a grant of items waits for this answer instead of answering at once.
    async::CompletionSource<bool>* HoldApply = nullptr;
    std::vector<std::string> Lines;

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
    Task<bool> AddDeferredAsync(const profile::Currency*, int32_t, std::string, std::string) override {
        ADD_FAILURE() << "unexpected deferred add";
        co_return false;
    }
    Task<bool> UseDeferredAsync(const profile::Currency*, int32_t, std::string, std::string) override {
        ADD_FAILURE() << "unexpected deferred use";
        co_return false;
    }
    Task<SettleOutcome> SettleAsync() override { co_return SettleOutcome::Settled; }
    Task<void> SetAsync(const profile::Currency*, int32_t) override { co_return; }
    Task<bool> ApplyObtainablesAsync(std::vector<text::ObtainableItem> items, std::string at, std::string detail,
                                     std::vector<std::string>) override {
        std::string line = "apply";
        for (const auto& item : items) line += " " + item.Code() + "x" + std::to_string(item.Value());
        Lines.push_back(line + " " + at + " [" + detail + "]");
        if (Throw) throw std::runtime_error("ledger down");
        if (HoldApply) co_return co_await HoldApply->Task();
        if (!GrantAnswers.empty()) {
            const bool answer = GrantAnswers.front();
            GrantAnswers.pop_front();
            co_return answer;
        }
        co_return Accept;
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
    profile::UserCurrencyData& currency_;
};

}  // namespace cb::services::testing

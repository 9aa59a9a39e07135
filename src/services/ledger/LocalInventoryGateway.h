#pragma once
// The offline ledger: every operation changes the local player records at once. The server
// ledger hands its operations here while the backend is not reachable; grants made here add to
// the currency record's pending amount (unless grant tracking is suspended) and reach the server
// with the next online diff.

#include "services/ledger/IInventoryGateway.h"

namespace cb::player {
class UserCurrencyData;
}

namespace cb::services {

class IInventoryReporter;
class IObtainableApplier;

class LocalInventoryGateway final : public IInventoryGateway {
public:
    LocalInventoryGateway(IObtainableApplier& userData, player::UserCurrencyData& currency, IInventoryReporter& reporter);

    platform::async::Task<bool> AddAsync(const profile::Currency* currency, int32_t amount, std::string at,
                               std::string atDetail) override;
    platform::async::Task<bool> UseAsync(const profile::Currency* currency, int32_t amount, std::string at,
                               std::string atDetail) override;
    platform::async::Task<bool> AddDeferredAsync(const profile::Currency* currency, int32_t amount, std::string at,
                                       std::string atDetail) override;
    platform::async::Task<bool> UseDeferredAsync(const profile::Currency* currency, int32_t amount, std::string at,
                                       std::string atDetail) override;
    platform::async::Task<SettleOutcome> SettleAsync() override;
    platform::async::Task<void> SetAsync(const profile::Currency* currency, int32_t count) override;
    platform::async::Task<bool> ApplyObtainablesAsync(std::vector<text::ObtainableItem> items, std::string at,
                                            std::string atDetail, std::vector<std::string> itemDetails) override;
    platform::async::Task<void> InitializeAsync() override;
    platform::async::Task<void> ResyncAsync() override;

    // The synchronous bodies, shared with the server ledger.
    bool Add(const profile::Currency* currency, int32_t amount, const std::string& at, const std::string& atDetail);
    bool Use(const profile::Currency* currency, int32_t amount, const std::string& at, const std::string& atDetail);
    void Apply(const std::vector<text::ObtainableItem>& items, const std::string& at, const std::string& atDetail,
               const std::vector<std::string>& itemDetails);

private:
    IObtainableApplier& userData_;
    player::UserCurrencyData& currency_;
    IInventoryReporter& reporter_;
};

}  // namespace cb::services

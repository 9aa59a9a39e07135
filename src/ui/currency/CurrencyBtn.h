#pragma once
// Price buttons: a price with the currency's inline icon that switches between a purchasable
// and an insufficient look as the player's balance changes. The balance is followed only while
// the button is enabled.

#include <cstdint>
#include <string>

#include "platform/base/Subscription.h"
#include "ui/currency/CurrencyPorts.h"
#include "ui/framework/UIWidgets.h"

namespace cb::platform::ui {
class Label;
}  // namespace cb::platform::ui
namespace cb::ui {

class UIStateBinder;

class CurrencyBtn : public UIButton {
public:
    enum class CurrencyBtnState { Purchasable = 0, Insufficient = 1 };

    void Construct(ICurrencyChangeSource* source) { source_ = source; }
    void SetPriceText(platform::ui::Label* label) { priceText_ = label; }
    void SetStateBinder(UIStateBinder* binder) { stateBinder_ = binder; }

    void Set(const std::string& codeName, int32_t price);
    // The label text for a price; without a currency code the plain price.
    virtual std::string BuildText(const std::string& codeName, int32_t price, int32_t balance) const;

    bool IsPurchasable() const noexcept { return isPurchasable_; }
    bool HasData() const noexcept { return hasData_; }
    const std::string& CodeName() const noexcept { return codeName_; }
    int32_t Price() const noexcept { return price_; }

protected:
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    void SubscribeSource();
    void UnsubscribeSource();
    void Evaluate();
    void RefreshText();

    platform::ui::Label* priceText_ = nullptr;
    UIStateBinder* stateBinder_ = nullptr;
    ICurrencyChangeSource* source_ = nullptr;
    std::string codeName_;
    int32_t price_ = 0;
    bool hasData_ = false;
    bool hasBalance_ = false;
    int32_t latestBalance_ = 0;
    cb::Subscription subscription_;
    bool isPurchasable_ = false;
    bool warnedNoBinder_ = false;
};

// Shows "balance/price", the balance in the shortage colour while it is below the price.
class CurrencyBalanceBtn : public CurrencyBtn {
public:
    static constexpr const char* LackHex = "F8544CFF";
    std::string BuildText(const std::string& codeName, int32_t price, int32_t balance) const override;
};

}  // namespace cb::ui

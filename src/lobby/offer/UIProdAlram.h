#pragma once
// The popup of one time-limited offer ("PackagePop_Card", "PackagePop_Character",
// "PackagePop_Equipment", "PackagePop_Growth": one document per look, all carrying this
// component): the product's name, its value multiplier, the time left (set once per filling,
// it does not count down), the description when there is one, the rewards and the price. The
// purchase goes through the shop service; on success the offer is marked bought, the popup
// closes and the reward popup shows what was granted, whose closing lets the offer presenter
// show the next due offer. A refusal is shown above the popup, which stays open.
//
// When the popup closes (or is destroyed) after a filling, one IAP_POPUP_OPEN record tells why
// it was opened, how long it stayed, whether it was bought and how many minutes were left.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include <chrono>

#include "platform/async/Task.h"
#include "platform/base/Subscription.h"
#include "player/offer/AlramQueueRule.h"
#include "ui/framework/UIPopup.h"

namespace cb::catalog {
class SpecShopSource;
}
namespace cb::platform::ui {
class Label;
}
namespace cb::managers {
class IAddressableService;
class IAtlasService;
}  // namespace cb::managers
namespace cb::services {
struct ServiceError;
}
namespace cb::ui {
class ItemBox;
class UIButton;
}  // namespace cb::ui

namespace cb::lobby {

class PurchaseGate;

// What the popup reports when it closes (the analytics event IAP_POPUP_OPEN).
struct IapPopupOpenEvent {
    std::string OpenReason;
    std::string Type;  // "purchase_pop"
    std::string Id;    // "PackagePop_" + the popup type
    int64_t Seconds = 0;
    std::string ProductKey;
    bool Purchased = false;
    int32_t RemainMinutes = 0;
};

class UIProdAlram : public ui::UIPopup {
public:
    static constexpr const char* OpenReasonAuto = "auto";
    static constexpr const char* OpenReasonClick = "click";
    static constexpr const char* PurchaseAt = "alram_popup";
    static constexpr const char* PurchaseAtDetail = "UIProdAlram";
    static constexpr const char* AdPlacement = "prod_alram";
    static constexpr const char* RewardPopupKey = "UIReward";

    UIProdAlram();
    ~UIProdAlram() override;

    // Where the reward slots come from (none: the box shows no slots).
    void Construct(managers::IAddressableService* addressable, managers::IAtlasService* atlas);
    void Initialize() override;

    using UIPopup::UISet;
    void UISet(player::AlramOffer offer, std::string reason);
    // Starts the purchase unless one runs or nothing is shown.
    void OnPurchaseClicked();
    platform::async::Task<void> PurchaseAsync();
    // The refusal's message above the popup.
    platform::async::Task<void> ShowError(std::optional<services::ServiceError> error);
    void ClosePopupUI() override;

    // The localized "Code.Common.Expired" at 0 minutes or less; else days, hours or minutes.
    static std::string FormatRemain(double minutes);
    // The message key of a refusal code (any other code, or none: "Code.Common.PurchaseFailed").
    static std::string_view ErrorKey(std::string_view code);

    bool IsBusy() const { return busy_; }
    const player::AlramOffer& Offer() const { return offer_; }
    platform::ui::Label* TitleLabel() const { return titleText_; }
    platform::ui::Label* EffLabel() const { return effText_; }
    platform::ui::Label* RemainTimeLabel() const { return remainTimeText_; }
    platform::ui::Label* DescLabel() const { return descText_; }
    platform::ui::Label* PriceLabel() const { return priceText_; }
    platform::engine::GameObject* DescRoot() const { return descRoot_; }
    ui::ItemBox* Items() const { return itemBox_; }
    ui::UIButton* ExitButton() const { return exitButton_; }
    PurchaseGate* Gate() const { return gate_.get(); }

    // Where the close record goes (none: it is logged only).
    std::function<void(const IapPopupOpenEvent&)> OnIapPopupOpen;

protected:
    void OnDestroy() override;

private:
    void Wire();
    void ConfigurePrice(const profile::ShopProdItem& item);
    void RenderPrice();
    void SendPopupClosed();
    void DisposeGate();

    managers::IAddressableService* addressable_ = nullptr;
    managers::IAtlasService* atlas_ = nullptr;
    ui::UIButton* exitButton_ = nullptr;
    platform::ui::Label* titleText_ = nullptr;
    platform::ui::Label* effText_ = nullptr;
    platform::ui::Label* remainTimeText_ = nullptr;
    ui::ItemBox* itemBox_ = nullptr;
    ui::UIButton* purchaseButton_ = nullptr;
    platform::ui::Label* priceText_ = nullptr;
    platform::engine::GameObject* descRoot_ = nullptr;
    platform::ui::Label* descText_ = nullptr;

    player::AlramOffer offer_;
    std::shared_ptr<const profile::ShopProdItem> item_;
    std::unique_ptr<PurchaseGate> gate_;
    Subscription gateChanged_;
    std::optional<std::string> priceOverride_;
    bool busy_ = false;
    std::chrono::system_clock::time_point openedAt_{};
    std::string openReason_;
    int32_t remainMinutesAtOpen_ = 0;
    bool purchasedThisOpen_ = false;
    bool popupEventSent_ = false;
    bool wired_ = false;
    std::unique_ptr<catalog::SpecShopSource> shopSource_;
};

}  // namespace cb::lobby

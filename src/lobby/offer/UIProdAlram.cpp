/*
 * Fills the offer popup, sells its product and reports the showing when it ends. Initialize finds
 * the parts by path and builds the price gate, so it has to come before UISet. UISet keeps the
 * offer and its item and sets the gate, whose Changed signal leads to RenderPrice. A tap starts
 * PurchaseAsync, which works on copies and tests the destroy token after a wait before it touches
 * the popup again. A successful purchase marks the offer, closes the popup and hands the rewards
 * to a free coroutine. Both ClosePopupUI and OnDestroy send the report and dispose the gate.
 */
#include "lobby/offer/UIProdAlram.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <utility>
#include <vector>

#include <fmt/format.h>

#include "catalog/lookup/NounTokenSource.h"
#include "catalog/lookup/SpecCatalog.h"
#include "catalog/parse/SpecShopSource.h"
#include "core/clock/GameClock.h"
#include "core/routines/TaskExtensions.h"
#include "core/sceneutils/EngineHelperLookup.h"
#include "lobby/clock/UIClock.h"
#include "lobby/currency/PurchaseGate.h"
#include "lobby/offer/AlramPresenter.h"
#include "platform/async/ExceptionText.h"
#include "platform/async/OperationCanceledException.h"
#include "platform/base/Log.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Transform.h"
#include "platform/ui/Label.h"
#include "player/user/UserCurrencyData.h"
#include "profile/records/IUserDataSource.h"
#include "profile/records/UserDataCatalog.h"
#include "profile/shop/ShopProdItem.h"
#include "services/contracts/EconomyServices.h"
#include "services/contracts/IAlramService.h"
#include "services/locator/GameServices.h"
#include "text/description/NounTokenResolver.h"
#include "text/language/ExtensionLocalization.h"
#include "ui/framework/UIOkMessage.h"
#include "ui/framework/UIWidgets.h"
#include "ui/reward/ItemBox.h"
#include "ui/reward/UIReward.h"

namespace cb::lobby {
namespace {

using platform::async::CancellationToken;
using platform::async::Task;
using text::ExtensionLocalization;

// A missing path is logged and gives null; a part that lacks the wanted component gives null
// without a log. Hence the null checks wherever the parts are used.
template <class T>
T* OfferPart(platform::engine::GameObject& root, std::string_view path) {
    auto* found = core::EngineHelper::FindChildByPath<platform::engine::Transform>(&root, path);
    if (!found) {
        log::Error(fmt::format("[UIProdAlram] 팝업에 '{}' 가 없다", path));
        return nullptr;
    }
    if constexpr (std::is_same_v<T, platform::engine::GameObject>) return &found->GetGameObject();
    else return found->GetGameObject().template GetComponent<T>();
}

// Noun tokens of a price text become their inline sprites or names; none for no text.
std::optional<std::string> ResolveOfferPriceText(const std::string& text) {
    // No value means that the offer has no price text of its own, so RenderPrice can fall back to
    // the gate's currency text.
    if (text.empty()) return std::nullopt;
    return text::NounTokenResolver::Resolve(text, catalog::NounTokenSource::FromLookup(catalog::SpecCatalog::Current()));
}

player::UserCurrencyData* HeldCurrencies() {
    profile::IUserDataSource* source = profile::UserDataCatalog::Current();
    return source ? dynamic_cast<player::UserCurrencyData*>(source->UserCurrencyData()) : nullptr;
}

// The granted rewards on the reward popup; when it closes the presenter shows the next due
// offer. Without a reward popup the presenter runs at once, so no due offer is left waiting.
Task<void> ShowOfferRewardsAsync(ui::IUIService* popups, std::vector<text::ObtainableItem> rewards) {
    std::string key = UIProdAlram::RewardPopupKey;
    // Opened without a cancellation: the offer popup that asked is gone by now.
    CancellationToken none;
    ui::UIReward* reward = nullptr;
    std::exception_ptr failure;
    try {
        reward = co_await popups->ShowPopupAsync<ui::UIReward>(std::move(key), ui::CanvasOrderType::Middle, nullptr, std::move(none));
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure) log::Error("[UIProdAlram] 보상 팝업 열기 실패\n" + platform::async::DescribeException(failure));
    if (!reward) {
        core::TaskExtensions::FireAndLog(AlramPresenter::RunAsync());
        co_return;
    }
    // Hooked up before the fill, so a popup closing itself during UISet still starts the
    // presenter.
    reward->ChainOnClose([] { core::TaskExtensions::FireAndLog(AlramPresenter::RunAsync()); });
    reward->UISet(std::move(rewards));
}

}  // namespace

UIProdAlram::UIProdAlram() : shopSource_(std::make_unique<catalog::SpecShopSource>()) {}
UIProdAlram::~UIProdAlram() = default;

void UIProdAlram::Construct(managers::IAddressableService* addressable, managers::IAtlasService* atlas) {
    addressable_ = addressable;
    atlas_ = atlas;
    // Before Initialize there is no item box yet; the stored services are then passed on by
    // Initialize. Afterwards they go to the box at once.
    if (itemBox_) itemBox_->Construct(addressable_, atlas_, {UIService(), nullptr, &shopSource_->Obtainables()});
}

void UIProdAlram::Initialize() {
    UIPopup::Initialize();
    platform::engine::GameObject& root = GetGameObject();
    exitButton_ = OfferPart<ui::UIButton>(root, "Content/Exit");
    titleText_ = OfferPart<platform::ui::Label>(root, "Content/Title");
    effText_ = OfferPart<platform::ui::Label>(root, "Content/Eff");
    remainTimeText_ = OfferPart<platform::ui::Label>(root, "Content/RemainTime");
    purchaseButton_ = OfferPart<ui::UIButton>(root, "Content/Purchase");
    priceText_ = OfferPart<platform::ui::Label>(root, "Content/Purchase/Price");
    descRoot_ = OfferPart<platform::engine::GameObject>(root, "Content/Desc");
    descText_ = OfferPart<platform::ui::Label>(root, "Content/Desc/Text");
    if (auto* items = OfferPart<platform::engine::GameObject>(root, "Content/Items")) {
        itemBox_ = items->GetComponent<ui::ItemBox>();
        if (!itemBox_) itemBox_ = &items->AddComponent<ui::ItemBox>();
        itemBox_->Construct(addressable_, atlas_, {UIService(), nullptr, &shopSource_->Obtainables()});
    }
    gate_ = std::make_unique<PurchaseGate>(HeldCurrencies());
    gateChanged_ = gate_->Changed.Subscribe([this] { RenderPrice(); });
    Wire();
}

void UIProdAlram::Wire() {
    // A second Initialize would otherwise add the handlers again, and one tap would act twice.
    if (wired_) return;
    wired_ = true;
    if (exitButton_) exitButton_->AddClickAniEvent(MakeHandler([this](platform::ui::PointerEventData&) { ClosePopupUI(); }));
    if (purchaseButton_) purchaseButton_->AddClickAniEvent(MakeHandler([this](platform::ui::PointerEventData&) { OnPurchaseClicked(); }));
}

void UIProdAlram::UISet(player::AlramOffer offer, std::string reason) {
    offer_ = std::move(offer);
    if (!offer_.Item) {
        // Without an item SendPopupClosed sends nothing, so a popup closed here unfilled leaves no
        // report.
        item_.reset();
        ClosePopupUI();
        return;
    }
    item_ = offer_.Item;
    const double minutes = player::AlramQueueRule::RemainingMinutes(&offer_);
    openReason_ = std::move(reason);
    openedAt_ = core::GameClock::Now();
    // Rounded up for the report: 12.2 minutes count as 13 and 0.5 as 1, while an expired offer
    // counts as 0.
    remainMinutesAtOpen_ = minutes > 0 ? static_cast<int32_t>(std::ceil(minutes)) : 0;
    purchasedThisOpen_ = false;
    popupEventSent_ = false;

    if (titleText_) titleText_->SetText(item_->DisplayName());
    if (effText_) effText_->SetText(ExtensionLocalization::LocalizeFormat("Code.Common.ValueTimes", item_->Eff()));
    if (remainTimeText_) remainTimeText_->SetText(FormatRemain(minutes));
    const std::string desc = ExtensionLocalization::LocalizeOrValue(item_->DescKey(), item_->Desc());
    if (descRoot_) descRoot_->SetActive(!desc.empty());
    if (descText_ && !desc.empty()) descText_->SetText(desc);
    std::vector<text::ObtainableItem> rewards = profile::ShopProdRewardResolver::Resolve(item_.get(), shopSource_.get());
    if (itemBox_) {
        itemBox_->GetGameObject().SetActive(!rewards.empty());
        if (!rewards.empty()) itemBox_->Set(std::move(rewards), false, false, false);
    }
    ConfigurePrice(*item_);
}

// Picks the gate's type from the price's type name. Currency takes its override from the price's
// display text, Ad and Free from the item's price text, and Pay has none. A missing price or
// another type name leaves the gate as it was.
void UIProdAlram::ConfigurePrice(const profile::ShopProdItem& item) {
    const std::optional<profile::ShopProdPrice>& price = item.Price();
    if (!price || !gate_) return;
    PurchaseType type;
    if (price->Type == "Currency") {
        gate_->SetNeedCurrency(text::CurrencyValue(price->Code, price->Amount));
        type = PurchaseType::Currency;
        priceOverride_ = ResolveOfferPriceText(price->DisplayText);
    } else if (price->Type == "Ad" || price->Type == "Free") {
        type = price->Type == "Ad" ? PurchaseType::Ad : PurchaseType::Free;
        priceOverride_ = ResolveOfferPriceText(item.PriceText().value_or(""));
    } else if (price->Type == "Pay") {
        type = PurchaseType::Pay;
        priceOverride_.reset();
    } else {
        return;
    }
    // Comes last, so a change raised by it is rendered with the override chosen above.
    gate_->Set(type);
}

void UIProdAlram::RenderPrice() {
    if (!priceText_ || !item_ || !gate_) return;
    switch (gate_->Type()) {
    case PurchaseType::Currency: priceText_->SetText(priceOverride_ ? *priceOverride_ : gate_->CurrencyText()); break;
    case PurchaseType::Ad:
    case PurchaseType::Free:
        if (priceOverride_) priceText_->SetText(*priceOverride_);
        break;
    case PurchaseType::Pay: break;
    }
}

void UIProdAlram::OnPurchaseClicked() {
    // busy_ is set before PurchaseAsync first waits, so a second tap during a purchase is dropped.
    if (busy_ || !item_) return;
    core::TaskExtensions::FireAndLog(PurchaseAsync());
}

Task<void> UIProdAlram::PurchaseAsync() {
    // Copies, because a new UISet may replace the members during a wait and the offer must still
    // be marked after the popup is gone.
    const player::AlramOffer offer = offer_;
    const std::shared_ptr<const profile::ShopProdItem> item = item_;
    if (!item || !offer.Item || !offer.Instance) co_return;
    busy_ = true;
    const CancellationToken alive = DestroyToken();
    // Cleared however the purchase ends, unless the popup is gone by then.
    struct BusyScope {
        UIProdAlram* self;
        CancellationToken alive;
        ~BusyScope() {
            if (!alive.IsCancellationRequested()) self->busy_ = false;
        }
    } const busyScope{this, alive};

    // An offer already bought is refused here, with the message for a reached limit, and the shop
    // is not asked.
    if (offer.Instance->Purchased) {
        std::optional<services::ServiceError> bought = services::ServiceError{std::string(services::ServiceError::LIMIT_EXCEEDED), "offer already purchased"};
        co_await ShowError(std::move(bought));
        co_return;
    }
    const std::optional<profile::ShopProdPrice>& price = item->Price();
    // Store payments are not wired into this game: such an offer is refused before anything
    // is asked of the shop.
    if (price && price->Type == "Pay") {
        log::Warning("[UIProdAlram] 스토어 결제 상품은 구매할 수 없다: " + item->Key());
        // An empty error leads to the general purchase failed message in ErrorKey.
        std::optional<services::ServiceError> refused;
        co_await ShowError(std::move(refused));
        co_return;
    }
    if (price && price->Type == "Ad") {
        services::IAdService* ads = services::GameServices::Ad();
        // Stays Unavailable when there is no ad service, so that case shows the same toast as an
        // ad that cannot be shown.
        services::AdWatchResult watched = services::AdWatchResult::Unavailable;
        if (ads) {
            std::string at = AdPlacement;
            std::string reward = item->Key();
            std::string amount = "1";
            watched = co_await ads->ShowRewardedAd(std::move(at), std::move(reward), std::move(amount));
        }
        if (alive.IsCancellationRequested()) co_return;
        if (watched == services::AdWatchResult::Unavailable) {
            co_await ui::AdToast::ShowUnavailable(alive);
            co_return;
        }
        // A skipped ad ends the attempt without a message and without a purchase.
        if (watched == services::AdWatchResult::Skipped) co_return;
    }

    std::optional<services::PurchaseResponse> response;
    if (services::IShopService* shop = services::GameServices::Shop()) {
        services::PurchaseRequest request{item->Key(), PurchaseAt, PurchaseAtDetail};
        response = co_await shop->Purchase(std::move(request));
    }
    if (response && response->Success) {
        // Marked bought even when the popup went meanwhile: the player has paid, and an offer
        // left unmarked would be offered, and charged, again.
        if (services::IAlramService* alram = services::GameServices::Alram()) {
            player::AlramOffer bought = offer;
            co_await alram->MarkPurchased(std::move(bought));
        }
        if (alive.IsCancellationRequested()) co_return;
        // Set before the close, because the report sent by ClosePopupUI carries it.
        purchasedThisOpen_ = true;
        // Service and rewards go into locals before the close; from there on the popup's members
        // may no longer be there, and the reward coroutine needs only these two.
        ui::IUIService* popups = UIService();
        std::vector<text::ObtainableItem> rewards = std::move(response->RewardItems).value_or(std::vector<text::ObtainableItem>{});
        ClosePopupUI();
        if (popups) core::TaskExtensions::FireAndLog(ShowOfferRewardsAsync(popups, std::move(rewards)));
        co_return;
    }
    if (alive.IsCancellationRequested()) co_return;
    std::optional<services::ServiceError> error;
    if (response) error = response->Error;
    co_await ShowError(std::move(error));
}

// Any other code, and the empty one used when there is no error object, gets the general message.
std::string_view UIProdAlram::ErrorKey(std::string_view code) {
    if (code == services::ServiceError::LIMIT_EXCEEDED) return "Code.Shop.AlreadyPurchased";
    if (code == services::ServiceError::INSUFFICIENT_CURRENCY) return "Code.Common.NotEnoughCurrency";
    return "Code.Common.PurchaseFailed";
}

Task<void> UIProdAlram::ShowError(std::optional<services::ServiceError> error) {
    // Looked up before the wait, so that nothing but locals is used once the message box is open.
    // The popup's destroy token is passed along, tying the opening to this popup's life.
    const std::string message = ExtensionLocalization::Localize(ErrorKey(error ? std::string_view(error->Code) : std::string_view()));
    ui::IUIService* popups = UIService();
    if (!popups) co_return;
    std::string key = ui::UIOkMessage::Key;
    CancellationToken ct = DestroyToken();
    ui::UIOkMessage* box = co_await popups->ShowPopupAsync<ui::UIOkMessage>(std::move(key), ui::CanvasOrderType::Top, nullptr, std::move(ct));
    if (box) box->UISet(message);
}

std::string UIProdAlram::FormatRemain(double minutes) {
    if (minutes <= 0) return ExtensionLocalization::Localize("Code.Common.Expired");
    // Span is given seconds: 1.5 minutes become 90.
    return UIClock::FormatCascade(UIClock::Span(minutes * 60.0));
}

void UIProdAlram::SendPopupClosed() {
    if (popupEventSent_ || !item_ || openReason_.empty()) return;
    // Set before the handler runs, so a handler that closes the popup again, and the later
    // OnDestroy, do not send a second report.
    popupEventSent_ = true;
    // Whole seconds, cut off: 59.9 count as 59. A clock set back while the popup is open would
    // give a negative span, which becomes 0 in the event.
    const auto elapsed = std::chrono::duration_cast<std::chrono::seconds>(core::GameClock::Now() - openedAt_).count();
    IapPopupOpenEvent event;
    event.OpenReason = openReason_;
    event.Type = "purchase_pop";
    event.Id = AlramPresenter::PopupKey(item_->AlramPopup());
    event.Seconds = std::max<int64_t>(0, elapsed);
    event.ProductKey = item_->Key();
    event.Purchased = purchasedThisOpen_;
    event.RemainMinutes = remainMinutesAtOpen_;
    log::Info(fmt::format("[UIProdAlram] IAP_POPUP_OPEN {} {} {} {}s {} purchased={} remain={}", event.OpenReason, event.Type, event.Id, event.Seconds,
                          event.ProductKey, event.Purchased, event.RemainMinutes));
    if (!OnIapPopupOpen) return;
    // An exception from the handler is logged here, since it would otherwise stop ClosePopupUI
    // before the gate is disposed and the popup closed.
    try {
        OnIapPopupOpen(event);
    } catch (const std::exception& failure) {
        log::Error(std::string("[UIProdAlram] IAP_POPUP_OPEN 전송 실패: ") + failure.what());
    }
}

// The subscription goes first, so disposing the gate can no longer reach RenderPrice. Closing and
// then destroying a popup runs this twice, so both disposals have to bear repetition.
void UIProdAlram::DisposeGate() {
    gateChanged_.Dispose();
    if (gate_) gate_->Dispose();
}

void UIProdAlram::ClosePopupUI() {
    SendPopupClosed();
    DisposeGate();
    UIPopup::ClosePopupUI();
}

void UIProdAlram::OnDestroy() {
    // Covers a popup destroyed without ClosePopupUI; after a normal close the report is not sent
    // again.
    SendPopupClosed();
    DisposeGate();
    UIPopup::OnDestroy();
}

}  // namespace cb::lobby

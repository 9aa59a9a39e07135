/*
 * Shows one currency's amount and holds it back while coins fly towards the counter. OnChange
 * records the real amount in actualValue_; OnFlyBegin adds to outstanding_ and pending_ and shows
 * the amount without the part still in flight; the last OnArrive starts a count-up to the real
 * amount. Construct and OnEnable both end in EnableSteps, whose flags make repeated calls
 * harmless, and UndoSteps reverses it. Disabling also forgets a running fly-in.
 */
#include "lobby/currency/CurrencyView.h"

#include <cmath>

#include "catalog/lookup/SpecCatalog.h"
#include "catalog/lookup/SpecLookup.h"
#include "platform/anim/TweenProps.h"
#include "platform/engine/GameObject.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/RectTransform.h"
#include "profile/currency/Currency.h"
#include "profile/shop/UserSubscribeData.h"
#include "ui/itemslot/ItemSlotInfoRouter.h"

namespace cb::lobby {

namespace {

std::shared_ptr<const profile::Currency> LookUpCurrency(std::string_view code) {
    catalog::SpecLookup* lookup = catalog::SpecCatalog::Current();
    return lookup && !code.empty() ? lookup->CurrencyObject(code) : nullptr;
}

// The icon atlases ship under "Common/" (Common/Currency.atlas.json), as the info bubble asks for them.
platform::ui::Sprite IconSprite(const profile::Currency& currency) { return platform::ui::Sprite{"Common/" + currency.Icon().ToString(), {}}; }

}  // namespace

platform::anim::TweenManager* CurrencyView::Tweens() const { return tweens_ ? tweens_ : platform::anim::Tweens::Get(); }

void CurrencyView::Awake() {
    platform::engine::GameObject& own = GetGameObject();
    for (int i = 0; i < own.ChildCount(); ++i) {
        platform::engine::GameObject& child = *own.Child(i);
        if (!icon_ && child.Name() == "Icon") icon_ = child.GetComponent<platform::ui::Image>();
        if (!value_ && child.Name() == "Value") value_ = child.GetComponent<platform::ui::Label>();
    }
    // Taken before any punch runs; OnArrive and OnDisable return to this scale.
    originScale_ = own.GetTransform().LocalScale();
    currency_ = LookUpCurrency(codeName);
    if (icon_ && currency_) icon_->SetSprite(IconSprite(*currency_));
    if (infoOnClick) {
        platform::ui::Graphic* graphic = own.GetComponent<platform::ui::Graphic>();
        // A click needs a graphic that raycasts can hit, so an object without one gets a fully
        // transparent image.
        if (!graphic) {
            auto& image = own.AddComponent<platform::ui::Image>();
            image.SetColor({0, 0, 0, 0});
            graphic = &image;
        }
        graphic->SetRaycastTarget(true);
    }
}

void CurrencyView::Construct(ui::ICurrencyChangeSource* source, ui::ICurrencyDropRegistry* registry) {
    // A second injection leaves the source and registry of the first.
    UndoSteps();
    source_ = source;
    registry_ = registry;
    if (IsActiveAndEnabled()) EnableSteps();
}

void CurrencyView::OnEnable() { EnableSteps(); }

void CurrencyView::EnableSteps() {
    if (source_ && !codeName.empty() && !subscribed_) {
        subscribed_ = true;
        // The source answers at once with the current amount.
        subscription_ = source_->Subscribe(codeName, [this](const std::string& code, int32_t value) { OnChange(code, value); });
    }
    if (registry_ && !codeName.empty() && !registered_) {
        registry_->Register(codeName, *this);
        registered_ = true;
    }
    // Subscription changes can alter the part after the slash without a new amount, so the text is
    // rebuilt from actualValue_. This is skipped during a fly-in or count-up, where it would
    // reveal the final amount early.
    if (subscribeData_ && !subscribeBound_) {
        subscribeBound_ = true;
        subscribeChanges_ = subscribeData_->SubscribeOnChanged([this] {
            if (subscribed_ && IsFlySettled() && !valueTween_.IsActive()) ShowValue(actualValue_);
        });
    }
}

// Construct calls this before replacing the pointers, because the counter must be unregistered
// from the registry that holds it.
void CurrencyView::UndoSteps() {
    subscription_ = Subscription();
    subscribed_ = false;
    if (registered_ && registry_) registry_->Unregister(codeName, *this);
    registered_ = false;
    subscribeChanges_ = Subscription();
    subscribeBound_ = false;
}

void CurrencyView::OnDisable() {
    UndoSteps();
    bounce_.Kill(false);
    valueTween_.Kill(false);
    // Kill(false) stops a punch where it stands, so the scale is put back by hand.
    GetGameObject().GetTransform().SetLocalScale(originScale_);
    flyCountingUp_ = false;
    outstanding_ = 0;
    pending_ = 0;
}

void CurrencyView::OnDestroy() {
    UndoSteps();
    bounce_.Kill(false);
    valueTween_.Kill(false);
}

platform::engine::Transform* CurrencyView::DestPoint() { return destPoint_ ? destPoint_ : &GetGameObject().GetTransform(); }

void CurrencyView::OnChange(const std::string& code, int32_t value) {
    if (code != codeName) return;
    if (!currency_) {
        // Retries the lookup that found nothing in Awake, and fills the icon only if it has no
        // sprite yet.
        currency_ = LookUpCurrency(code);
        if (icon_ && currency_ && icon_->GetSprite().Empty()) icon_->SetSprite(IconSprite(*currency_));
    }
    // Stored even during a fly-in, so the later count-up ends on this amount.
    actualValue_ = value;
    // While coins fly the value stays held back; the count-up ends on the latest value.
    if (!IsFlySettled()) return;
    valueTween_.Kill(false);
    ShowValue(value);
}

// A daily or weekly currency with 3 held and a charge of 5 reads "3/5"; a negative charge from the
// source falls back to the currency's own. For ChargeMinute a negative maximum means no limit is
// shown, just "3".
std::string CurrencyView::FormatValue(int32_t value) const {
    const std::string plain = std::to_string(value);
    if (!currency_) return plain;
    switch (currency_->UseType()) {
        case profile::CurrencyUseType::ResetDay:
        case profile::CurrencyUseType::ResetWeek: {
            int32_t charge = source_ ? source_->GetEffectiveResetCharge(*currency_) : -1;
            if (charge < 0) charge = currency_->ResetCharge();
            return plain + "/" + std::to_string(charge);
        }
        case profile::CurrencyUseType::ChargeMinute: {
            const int32_t max = source_ ? source_->GetEffectiveMax(*currency_) : -1;
            return max < 0 ? plain : plain + "/" + std::to_string(max);
        }
        default:
            return plain;
    }
}

void CurrencyView::ShowValue(int32_t value) {
    if (value_) value_->SetText(FormatValue(value));
}

// The real amount is taken to include the flying part already: at 150 with 50 arriving in 5 coins,
// the counter drops to 100 and waits for 5 arrivals. A second fly-in adds to both sums, so the
// count-up waits for the coins of both.
void CurrencyView::OnFlyBegin(int32_t amount, int32_t coinCount) {
    // Without coins there would be no arrival to release the amount, and it would stay held back.
    if (coinCount <= 0) return;
    valueTween_.Kill(false);
    flyCountingUp_ = false;
    outstanding_ += amount;
    pending_ += coinCount;
    ShowValue(actualValue_ - outstanding_);
}

void CurrencyView::OnArrive() {
    platform::engine::Transform& own = GetGameObject().GetTransform();
    // The running punch is finished and the scale reset first, so each coin punches from the
    // original size.
    bounce_.Kill(true);
    own.SetLocalScale(originScale_);
    if (platform::anim::TweenManager* tweens = Tweens()) {
        bounce_ = platform::anim::DOPunchScale(own, {punchScale, punchScale, punchScale}, punchDuration, 1, 0.5f, tweens);
        bounce_.SetLink(GetGameObject());
    }
    if (pending_ < 1) return;  // a coin of a fly-in this counter forgot only punches
    if (--pending_ > 0) return;
    // Worked out before outstanding_ is cleared, so the count-up starts at the number on display:
    // 150 - 50 = 100.
    const int32_t from = actualValue_ - outstanding_;
    outstanding_ = 0;
    CountUp(from, actualValue_, countUpDuration, true);
}

void CurrencyView::CountUp(int32_t from, int32_t to, float duration, bool endsFly) {
    valueTween_.Kill(false);
    flyCountingUp_ = false;
    platform::anim::TweenManager* tweens = Tweens();
    // With no duration or no tween manager the final amount appears at once, and flyCountingUp_
    // stays false.
    if (duration <= 0 || !tweens) {
        ShowValue(to);
        return;
    }
    flyCountingUp_ = endsFly;
    ShowValue(from);
    // Shared by the getter and the setter, which outlive this call; it keeps the fractional value
    // between steps while the label shows whole numbers.
    auto shown = std::make_shared<float>(static_cast<float>(from));
    valueTween_ = tweens->To([shown] { return *shown; },
                             [this, shown](float v) {
                                 *shown = v;
                                 // For example, 2.5 is shown as 2 and 3.5 as 4.
                                 ShowValue(static_cast<int32_t>(std::nearbyint(v)));  // halves to the even neighbour
                             },
                             static_cast<float>(to), duration);
    valueTween_.SetEase(platform::anim::Ease::InQuad).SetLink(GetGameObject()).OnComplete([this] { flyCountingUp_ = false; });
}

void CurrencyView::OnPointerClick(platform::ui::PointerEventData& e) {
    // A counter with info to show consumes the tap even when no bubble is available; otherwise the
    // tap is passed on below.
    if (infoOnClick && currency_ && !currency_->DisplayName().empty()) {
        if (ui::ISpeachView* bubble = speach_ ? speach_() : nullptr) {
            bubble->ShowAt(platform::ui::RectTransform::Find(GetGameObject()), currency_->Icon(), currency_->DisplayName(),
                           currency_->Description());
        }
        return;
    }
    // A counter inside a button does not swallow the button's tap.
    platform::engine::GameObject* parent = GetGameObject().Parent();
    // The search starts at the parent, because starting at this object would find this same
    // handler and call it again without end.
    if (platform::engine::GameObject* target = platform::ui::EventSystem::HandlerObject<platform::ui::IPointerClickHandler>(parent)) {
        platform::ui::EventSystem::FindHandler<platform::ui::IPointerClickHandler>(*target)->OnPointerClick(e);
    }
}

}  // namespace cb::lobby

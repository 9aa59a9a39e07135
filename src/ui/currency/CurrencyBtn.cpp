/*
 * Follows the balance of one currency through a subscription and turns each reported amount into a
 * purchasable flag, a binder state and a label text. Set and enabling can come in either order:
 * both try to subscribe, and an attempt is ignored while a subscription is active or the source or
 * code is missing.
 */
#include "ui/currency/CurrencyBtn.h"

#include "core/format/NumberFormatExtensions.h"
#include "core/markup/GameTextPalette.h"
#include "platform/base/Log.h"
#include "platform/engine/GameObject.h"
#include "platform/ui/Label.h"
#include "ui/framework/UIStateBinder.h"

namespace cb::ui {

void CurrencyBtn::Set(const std::string& codeName, int32_t price) {
    const bool sameCode = codeName == codeName_;
    if (!sameCode) {
        // The old subscription filters on the old code and would block a new one, and the old
        // balance says nothing about the new currency.
        UnsubscribeSource();
        hasBalance_ = false;
        latestBalance_ = 0;
    }
    codeName_ = codeName;
    price_ = price;
    hasData_ = !codeName_.empty();
    if (stateBinder_ == nullptr && !warnedNoBinder_) {
        warnedNoBinder_ = true;
        log::Warning("[CurrencyBtn] UIStateBinder 미배선 — 구매가능/부족 상태 전환 불가. " + GetGameObject().Name());
    }
    if (IsActiveAndEnabled()) SubscribeSource();
    // A price change brings no balance event, so the state is judged again here: with a balance of
    // 100, going from 80 to 120 turns the button insufficient.
    if (sameCode && hasBalance_) Evaluate();
    RefreshText();
}

std::string CurrencyBtn::BuildText(const std::string& codeName, int32_t price, int32_t /*balance*/) const {
    if (codeName.empty()) return std::to_string(price);
    return "<sprite name=" + codeName + ">" + std::to_string(price);
}

std::string CurrencyBalanceBtn::BuildText(const std::string& codeName, int32_t price, int32_t balance) const {
    if (codeName.empty()) return CurrencyBtn::BuildText(codeName, price, balance);
    std::string shown = core::NumberFormatExtensions::ToCurrencyString(balance);
    // A balance of 30 against a price of 50 colours the 30 only; 50 against 50 stays plain.
    if (balance < price) shown = core::GameTextPalette::Wrap(LackHex, shown);
    return "<sprite name=" + codeName + ">" + shown + "/" + core::NumberFormatExtensions::ToCurrencyString(price);
}

void CurrencyBtn::SubscribeSource() {
    if (subscription_.IsActive() || source_ == nullptr || codeName_.empty()) return;
    const std::string code = codeName_;
    subscription_ = source_->Subscribe(code, [this, code](const std::string& changed, int32_t amount) {
        if (changed != code) return;
        hasBalance_ = true;
        latestBalance_ = amount;
        Evaluate();
    });
}

void CurrencyBtn::UnsubscribeSource() { subscription_.Dispose(); }

void CurrencyBtn::Evaluate() {
    // A balance equal to the price is enough.
    isPurchasable_ = latestBalance_ >= price_;
    if (stateBinder_ != nullptr)
        stateBinder_->SetState(isPurchasable_ ? "Purchasable" : "Insufficient");
    RefreshText();
}

void CurrencyBtn::RefreshText() {
    if (priceText_ != nullptr) priceText_->SetText(BuildText(codeName_, price_, latestBalance_));
}

void CurrencyBtn::OnEnable() {
    UIButton::OnEnable();
    SubscribeSource();
}

void CurrencyBtn::OnDisable() {
    UnsubscribeSource();
    UIButton::OnDisable();
}

void CurrencyBtn::OnDestroy() {
    // The callback captures this object, so the subscription must end before the object does.
    UnsubscribeSource();
    UIButton::OnDestroy();
}

}  // namespace cb::ui

/*
 * Shows held currency amounts in a pool of cells that grows on demand. Set raises spawnVersion_,
 * hides every pooled cell and starts FillAsync, which reactivates cells by position and awaits a
 * new one only when the pool is too short. After such an await the token is checked before the
 * version, since the version is a member of the box. Each cell looks its currency up in the
 * current catalog and reads the amount from the shared player record.
 */
#include "lobby/currency/CurrencyBox.h"

#include <utility>

#include "catalog/lookup/SpecCatalog.h"
#include "catalog/lookup/SpecLookup.h"
#include "core/routines/TaskExtensions.h"
#include "managers/assets/IAddressableService.h"
#include "platform/engine/GameObject.h"
#include "platform/ui/Label.h"
#include "platform/ui/Layout.h"
#include "platform/ui/RectTransform.h"
#include "player/user/IReadOnlyUserCurrencyData.h"
#include "profile/currency/Currency.h"

namespace cb::lobby {

void CurrencyCell::Awake() {
    if (valueText_) return;
    platform::engine::GameObject& own = GetGameObject();
    for (int i = 0; i < own.ChildCount() && !valueText_; ++i)
        if (own.Child(i)->Name() == "Value") valueText_ = own.Child(i)->GetComponent<platform::ui::Label>();
    if (!valueText_) valueText_ = own.GetComponent<platform::ui::Label>();
}

void CurrencyCell::Set(const text::CurrencyValue& value) {
    catalog::SpecLookup* lookup = catalog::SpecCatalog::Current();
    auto currency = lookup ? lookup->CurrencyObject(value.CodeName) : nullptr;
    // An unknown currency or a missing record reads as 0; the sprite tag is still written from the
    // code name.
    const int32_t held = currency && data_ ? data_->GetCurrencyCount(currency.get()) : 0;
    if (valueText_) valueText_->SetText("<sprite name=" + value.CodeName + ">" + std::to_string(held));
}

platform::engine::GameObject& CurrencyBox::Parent() { return parent_ ? *parent_ : GetGameObject(); }

void CurrencyBox::Set(std::vector<text::CurrencyValue> values) {
    const int32_t version = ++spawnVersion_;
    // Hidden up front because the fill only turns on the cells it needs: two values after a fill
    // of five leave three cells inactive.
    for (CurrencyCell* cell : cells_) cell->GetGameObject().SetActive(false);
    core::TaskExtensions::FireAndLog(FillAsync(std::move(values), version, destroyed_.Token()), "Set", __FILE__, __LINE__);
}

platform::async::Task<void> CurrencyBox::FillAsync(std::vector<text::CurrencyValue> values, int32_t version, platform::async::CancellationToken token) {
    for (size_t i = 0; i < values.size(); ++i) {
        if (i < cells_.size()) {
            cells_[i]->GetGameObject().SetActive(true);
            cells_[i]->Set(values[i]);
            continue;
        }
        if (!addressable_) co_return;
        platform::engine::GameObject* made = co_await addressable_->InstantiateAsync(cellAddress_, &Parent(), false, token);
        // The box went away while the cell was made: nothing of it may be touched.
        if (token.IsCancellationRequested()) co_return;
        // The cell is not in cells_ yet, so the newer fill cannot reuse it.
        if (spawnVersion_ != version) {
            if (made) addressable_->Destroy(made);
            co_return;
        }
        CurrencyCell* cell = made ? made->GetComponent<CurrencyCell>() : nullptr;
        if (!cell) {
            if (made) addressable_->Destroy(made);
            continue;
        }
        // Has to precede Set, which reads the held amount from this record and would otherwise
        // show 0.
        cell->SetCurrencyData(data_);
        cells_.push_back(cell);
        cell->Set(values[i]);
    }
    if (platform::ui::RectTransform::Find(Parent())) platform::ui::LayoutRebuilder::ForceRebuildLayoutImmediate(Parent());
}

}  // namespace cb::lobby

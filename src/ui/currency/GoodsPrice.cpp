/*
 * Shows a price as an icon and an amount, and lets a button carry one. PriceButton passes a
 * currency value to the GoodsPrice it holds, which looks up the currency by code name, sets the
 * icon and then writes the count. The bindings made in Initialize must exist before either part is
 * touched, so both setters initialize on demand.
 */
#include "ui/currency/GoodsPrice.h"

#include "catalog/lookup/SpecCatalog.h"
#include "catalog/lookup/SpecLookup.h"
#include "core/format/NumberFormatExtensions.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "profile/currency/Currency.h"

namespace cb::ui {

void GoodsPrice::Initialize() {
    UIFrame::Initialize();
    Bind<platform::ui::Image, UIImageE>();
    Bind<platform::ui::Label, UITextE>();
}

platform::ui::Sprite CurrencyIconSprite(const profile::Currency& currency) { return platform::ui::Sprite{"Common/" + currency.Icon().ToString(), {}}; }

void GoodsPrice::UISet(const text::CurrencyValue& value) {
    if (!IsInitialized()) Initialize();
    if (platform::ui::Image* image = Get<platform::ui::Image>(UIImageE::Image)) {
        catalog::SpecLookup* lookup = catalog::SpecCatalog::Current();
        // With no catalog, an empty code or an unknown currency this stays null, and the empty
        // sprite set next clears the icon of an earlier price.
        auto currency = lookup && !value.CodeName.empty() ? lookup->CurrencyObject(value.CodeName) : nullptr;
        image->SetSprite(currency ? CurrencyIconSprite(*currency) : platform::ui::Sprite{});
        // A sprite of unknown size (drawn from its address at render) keeps the authored size.
        if (image->GetSprite().size.x > 0 && image->GetSprite().size.y > 0) image->SetNativeSize();
    }
    SetCount(value.Value);
}

void GoodsPrice::SetCount(int32_t count) {
    if (!IsInitialized()) Initialize();
    if (platform::ui::Label* text = Get<platform::ui::Label>(UITextE::Count)) text->SetText(core::NumberFormatExtensions::ToCurrencyString(count));
}

void PriceButton::Initialize() {
    UIButton::Initialize();
    // A GoodsPrice given beforehand through SetGoodsPrice wins over the search.
    if (!goodsPrice_) goodsPrice_ = GetGameObject().GetComponentInChildren<GoodsPrice>(true);
}

void PriceButton::UISet(const text::CurrencyValue& value) {
    if (goodsPrice_) goodsPrice_->UISet(value);
}

void PriceButton::Switch(bool on) {
    if (platform::ui::Image* image = Image()) image->SetSprite(on ? onSprite_ : offSprite_);
}

}  // namespace cb::ui

#pragma once
// A price: the currency's icon at its native size and the amount in full digits. The shop's
// price buttons show one.
//
// Layout it binds: "Image" (Image) and "Count" (Label).

#include <array>
#include <cstdint>
#include <string_view>

#include "platform/ui/Graphic.h"
#include "text/tokens/CurrencyValue.h"
#include "ui/framework/UIBase.h"
#include "ui/framework/UIWidgets.h"

namespace cb::profile {
class Currency;
}

namespace cb::ui {

// A currency's icon as a sprite address: the currency atlases ship at "Common/<atlas>" (as the
// icon service loads them); the row's "Currency/Coin" alone names no asset and draws nothing.
platform::ui::Sprite CurrencyIconSprite(const profile::Currency& currency);

class GoodsPrice : public UIFrame {
public:
    using UIFrame::UISet;
    void Initialize() override;
    // The icon of the value's currency (no sprite for a code the tables do not know), then the
    // amount.
    void UISet(const text::CurrencyValue& value);
    void SetCount(int32_t count);

private:
    enum class UIImageE { Image };
    friend constexpr auto BindingNames(UIImageE) { return std::to_array<std::string_view>({"Image"}); }
    enum class UITextE { Count };
    friend constexpr auto BindingNames(UITextE) { return std::to_array<std::string_view>({"Count"}); }
};

// A button with a price: hands the price to its GoodsPrice and switches its own image between
// the affordable and the unaffordable sprite.
class PriceButton : public UIButton {
public:
    void SetGoodsPrice(GoodsPrice* price) { goodsPrice_ = price; }
    void SetSprites(platform::ui::Sprite on, platform::ui::Sprite off) {
        onSprite_ = std::move(on);
        offSprite_ = std::move(off);
    }
    // Finds the GoodsPrice below it when none is set.
    void Initialize() override;
    using UIButton::UISet;
    void UISet(const text::CurrencyValue& value);
    // The on sprite when true, the off sprite when false.
    void Switch(bool on);

private:
    GoodsPrice* goodsPrice_ = nullptr;
    platform::ui::Sprite onSprite_, offSprite_;
};

}  // namespace cb::ui

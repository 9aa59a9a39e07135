#pragma once
// The reward popup (key "UIReward"): the granted rewards as item slots in centred rows of
// five, revealed one by one; a tap on the popup closes it once the reveal is over and flies
// the currencies into their counters.

#include <memory>
#include <vector>

#include "platform/async/CancellationTokenSource.h"
#include "platform/base/Vector.h"
#include "platform/reactive/CompositeDisposable.h"
#include "text/tokens/ObtainableItem.h"
#include "ui/framework/UIPopup.h"
#include "ui/itemslot/ItemSlotInfoRouter.h"

namespace cb::platform::anim {
class ParticleEmitter;
}

namespace cb::managers {
class IAddressableService;
class IAtlasService;
class ISoundService;
}  // namespace cb::managers

namespace cb::ui {

class ItemSlotPopulator;
class UIButton;

class UIReward : public UIPopup {
public:
    static constexpr const char* Key = "UIReward";
    static constexpr const char* PopSound = "sfx_reward_pop";
    static constexpr const char* ItemSlotAddress = "Common/ItemSlot";

    UIReward();
    ~UIReward() override;

    void Construct(managers::ISoundService* sound, managers::IAddressableService* addressable,
                   managers::IAtlasService* atlas);
    // What tap-for-info and the reward kinds read (the tables, the bubble, the popup service).
    void SetInfoContext(ItemSlotInfoContext context) { info_ = context; }

    void Initialize() override;
    void UISet(const text::ObtainableItem& reward);
    void UISet(std::vector<text::ObtainableItem> rewards);
    // Ignored while the reveal runs; otherwise flies the currencies and closes.
    void ClosePopup();

    bool IsShowing() const { return isShow_; }
    const std::vector<text::ObtainableItem>& Rewards() const { return rewards_; }
    const ItemSlotPopulator* Populator() const { return populator_.get(); }
    platform::ui::RectTransform* CellRoot() const { return cellRoot_; }

    Vector2 cellSpacing{9, 50};
    int maxColumns = 5;
    float topPadding = 86, bottomPadding = 86;
    double waitDuration = 0.1;

protected:
    void OnDestroy() override;

private:
    enum class RectTransformE { CellRoot };
    friend constexpr auto BindingNames(RectTransformE) { return std::to_array<std::string_view>({"CellRoot"}); }
    enum class UIButtonE { Close };
    friend constexpr auto BindingNames(UIButtonE) { return std::to_array<std::string_view>({"Close"}); }

    platform::async::Task<void> BuildAsync(std::vector<text::ObtainableItem> rewards);
    platform::async::Task<void> RevealAsync(platform::async::CancellationToken ct);
    void SpawnCurrencyFly() const;

    managers::ISoundService* sound_ = nullptr;
    managers::IAddressableService* addressable_ = nullptr;
    managers::IAtlasService* atlas_ = nullptr;
    platform::ui::RectTransform* cellRoot_ = nullptr;
    platform::anim::ParticleEmitter* particle_ = nullptr;
    UIButton* button_ = nullptr;
    std::vector<text::ObtainableItem> rewards_;
    std::unique_ptr<ItemSlotPopulator> populator_;
    std::unique_ptr<platform::async::CancellationTokenSource> showCts_;
    bool isShow_ = false;
    platform::reactive::CompositeDisposable infoSubs_;
    ItemSlotInfoContext info_;
};

}  // namespace cb::ui

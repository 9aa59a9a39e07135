#pragma once
// The holder of the special cards' stacks beside the hand: one stack per owner and card code for
// the whole scene ("" the hero, a buddy's code name for its equipped ultimate card), shown only
// while their owner acts. The card table reaches it through its ISpecialStacks port; the HUD
// adds the run's special cards as the run gains them.

#include <string>
#include <string_view>
#include <map>
#include <optional>
#include <set>
#include <vector>

#include "battle/table/CardTablePorts.h"
#include "platform/async/Task.h"
#include "platform/base/Vector.h"
#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"

namespace cb::battle {
class UICardHands;
}  // namespace cb::battle
namespace cb::domain {
class Card;
class IBattleContext;
}  // namespace cb::domain
namespace cb::managers {
class IAtlasService;
}  // namespace cb::managers
namespace cb::ui {
class IUIService;
}  // namespace cb::ui
namespace cb::platform::anim {
class TweenManager;
}  // namespace cb::platform::anim
namespace cb::platform::ui {
class CanvasGroup;
}  // namespace cb::platform::ui

namespace cb::ingame {

class SpecialStack;
class TrailCard;

class UISpecialStack final : public platform::engine::Component, public battle::ISpecialStacks {
public:
    static constexpr std::string_view NotSpecialLog = "[UISpecialStack] 스페셜 카드가 아닙니다.";
    static constexpr float Gap = 16.0f;

    UISpecialStack();
    ~UISpecialStack() override;

    // The battle the stacks charge in and the card table they generate into (either may be none).
    void Bind(domain::IBattleContext* context, battle::UICardHands* table);
    domain::IBattleContext* Context() const { return context_; }
    battle::UICardHands* Table() const { return table_; }
    platform::anim::TweenManager& Tweens() { return *tweens_; }
    // What the stacks' information popup opens through (none: the bound popup service) and
    // resolves the card's art with.
    void SetInfoPopup(ui::IUIService* popups, managers::IAtlasService* atlas) {
        popups_ = popups;
        atlas_ = atlas;
    }
    ui::IUIService* Popups() const { return popups_; }
    managers::IAtlasService* Atlas() const { return atlas_; }

    void Open() { Switch(true); }
    void Close() { Switch(false); }
    bool IsOpen() const { return open_; }

    void AddSpecialCard(domain::Card& card) { AddSpecialCard(card, {}); }
    void AddSpecialCard(domain::Card& card, std::string_view owner);
    void ShowOwner(std::string_view owner) override;
    void HideAll() override;
    void CheckAll() override;
    SpecialStack* GetSpecialStack(const domain::Card& card) const;
    // A trail card from a world position to the stack of the card (a special card shown
    // elsewhere going to its stack); none when the card has no stack.
    TrailCard* LaunchTrail(const domain::Card& card, const Vector3& fromWorld);
    // The layer the trail cards fly on (made on first use).
    platform::engine::GameObject& TrailLayer();
    SpecialStack* FindByOwner(std::string_view owner) const;
    bool HasSpawnKey(std::string_view owner) const;
    // Fills the first stack of the owner; nothing for an owner without one.
    void FillCharge(std::string_view owner);
    // Shows the fills the run has counted for the owner (fills in all): each one not yet shown
    // fills the owner's first stack once; while the owner has no stack they stay to be shown.
    void ShowChargeFills(std::string_view owner, int32_t fills);
    platform::async::Task<bool> TryGenerateFor(std::string_view owner);
    std::vector<SpecialStack*> Stacks() const;

    void Awake() override;
    void Update() override;

private:
    void Switch(bool on);
    void LayOut();

    platform::ui::CanvasGroup* _canvasGroup = nullptr;
    std::vector<platform::engine::Ref<SpecialStack>> _specialStacks;
    // None while every stack is hidden (between actors).
    std::optional<std::string> _visibleOwner = std::string();
    std::set<std::string, std::less<>> _spawnKeys;
    std::map<std::string, int32_t, std::less<>> shownFills_;
    std::unique_ptr<platform::anim::TweenManager> tweens_;
    domain::IBattleContext* context_ = nullptr;
    battle::UICardHands* table_ = nullptr;
    ui::IUIService* popups_ = nullptr;
    managers::IAtlasService* atlas_ = nullptr;
    bool open_ = false;
    platform::engine::GameObject* trails_ = nullptr;
};

}  // namespace cb::ingame

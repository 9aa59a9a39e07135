#pragma once
// The scene component of one item slot: a grade frame, an icon, a name and a set of marks,
// all switched by the bound view model. Parts are found by name below the slot's content
// object (its first child, else the slot itself) and each may be missing, in which case its
// setter does nothing: screens author slots with only the marks they use.
//
// Layout the component looks for, below the content object:
//   Bg, EquipType (UIStateBinder), Level + Level/Text, Name, Equipped, GradeLevel +
//   GradeLevel/Text, Icon (Image), Black, Check, Lock, Reddot, Quest, Count, Probability,
//   Upgrade, LightOutline, Particle (ParticleEmitter); the UIButton on the slot object.

#include <memory>
#include <optional>
#include <string>

#include "platform/anim/Tween.h"
#include "platform/reactive/CompositeDisposable.h"
#include "platform/ui/Graphic.h"
#include "ui/framework/UIBase.h"
#include "ui/itemslot/IItemSlotView.h"

namespace cb::platform::anim {
class ParticleEmitter;
}

namespace cb::managers {
class IAtlasService;
}

namespace cb::platform::ui {
class CanvasGroup;
class Image;
class Label;
}  // namespace cb::platform::ui
namespace cb::ui {

class UIButton;
class UIStateBinder;
class ItemSlotViewModel;

class ItemSlotView : public UIFrame, public IItemSlotView {
public:
    static constexpr float INTRO_START_SCALE = 0.8f;
    static constexpr float INTRO_DURATION = 0.2f;
    static constexpr float PRESS_SCALE = 0.9f;
    static constexpr float PRESS_DOWN_DURATION = 0.07f;
    static constexpr float PRESS_UP_DURATION = 0.1f;

    ItemSlotView();
    ~ItemSlotView() override;

    // Finds the parts (once; later calls find them again, e.g. after the layout changed).
    void Initialize() override;
    // Unbinds, then binds the model (none: stays empty). The view owns the model from here on.
    void Initialize(std::unique_ptr<ItemSlotViewModel> viewModel);
    void Deinitialize();
    ItemSlotViewModel* ViewModel() const { return vm_.get(); }

    // Where icons are resolved (none: the bound model's atlas; with neither, the icon's
    // address is shown at the authored size).
    void SetAtlas(managers::IAtlasService* atlas) { atlas_ = atlas; }
    // The tween manager intros and presses run on (none: the bound Tweens manager).
    void SetTweens(platform::anim::TweenManager* tweens) { tweens_ = tweens; }
    int MaxIconSize() const { return maxIconSize_; }
    void SetMaxIconSize(int size) { maxIconSize_ = size; }

    void SetBgState(std::optional<tables::Grade> grade) override;
    void SetEquipTypeState(std::optional<tables::EquipType> type) override;
    void SetLevelVisible(bool visible) override { SetObj(levelObj_, visible); }
    void SetLevel(const std::string& text) override { SetText(levelText_, text); }
    void SetDisplayName(const std::string& text) override { SetText(displayNameText_, text); }
    void SetEquipped(bool equipped) override { SetObj(equippedObj_, equipped); }
    void SetGradeLevelVisible(bool visible) override { SetObj(gradeLevelObj_, visible); }
    void SetGradeLevel(const std::string& text) override { SetText(gradeLevelText_, text); }
    void SetIconVisible(bool visible) override { SetObj(iconObj_, visible); }
    void SetIcon(const std::optional<text::IconRef>& icon) override;
    // Shows a resolved sprite: natural size, shrunk uniformly so its larger side fits
    // MaxIconSize; none clears the icon.
    void SetIconSprite(const std::optional<platform::ui::Sprite>& sprite);
    void SetIconColor(const platform::ui::Color& color) override;
    void SetBlackVisible(bool visible) override { SetObj(blackObj_, visible); }
    void SetCheckVisible(bool visible) override { SetObj(checkObj_, visible); }
    void SetLockVisible(bool visible) override { SetObj(lockObj_, visible); }
    void SetReddotVisible(bool visible) override { SetObj(reddotObj_, visible); }
    void SetQuestVisible(bool visible) override { SetObj(questObj_, visible); }
    void SetCount(const std::string& text) override { SetText(countText_, text); }
    void SetProbability(const std::string& text) override { SetText(probabilityText_, text); }
    void SetUpgradeVisible(bool visible) override { SetObj(upgradeObj_, visible); }
    void SetLightOutlineVisible(bool visible) override { SetObj(lightOutlineObj_, visible); }
    platform::reactive::Subscription OnButtonClick(std::function<void()> handler) override;

    // Pops the content in from 0.8 to full scale after the delay (and fades it in when asked).
    void PlayIntro(float delay, bool fade);
    // Restarts the burst particle from empty.
    void PlayParticle();
    // Press-down shrinks the content to 0.9, release and exit bring it back; wired once.
    void EnablePressScale();

    // The object intros and presses animate: the first child, else the slot itself.
    platform::engine::GameObject& Content() const;
    platform::ui::Image* IconImage() const { return iconImage_; }
    UIButton* Button() const { return button_; }
    // How many of the parts the layout names were found (the bind check of authored slots).
    int FoundPartCount() const;
    static constexpr int PartCount = 21;

protected:
    void OnDestroy() override;

private:
    platform::anim::TweenManager* Tweens() const;
    void StopContentTweens();
    static void SetObj(platform::engine::GameObject* obj, bool on);
    static void SetText(platform::ui::Label* label, const std::string& text);

    UIStateBinder* bgStateBinder_ = nullptr;
    UIStateBinder* equipTypeStateBinder_ = nullptr;
    platform::engine::GameObject* levelObj_ = nullptr;
    platform::ui::Label* levelText_ = nullptr;
    platform::ui::Label* displayNameText_ = nullptr;
    platform::engine::GameObject* equippedObj_ = nullptr;
    platform::engine::GameObject* gradeLevelObj_ = nullptr;
    platform::ui::Label* gradeLevelText_ = nullptr;
    platform::engine::GameObject* iconObj_ = nullptr;
    platform::ui::Image* iconImage_ = nullptr;
    int maxIconSize_ = 160;
    platform::ui::Graphic* iconColorTarget_ = nullptr;
    UIButton* button_ = nullptr;
    platform::engine::GameObject* blackObj_ = nullptr;
    platform::engine::GameObject* checkObj_ = nullptr;
    platform::engine::GameObject* lockObj_ = nullptr;
    platform::engine::GameObject* reddotObj_ = nullptr;
    platform::engine::GameObject* questObj_ = nullptr;
    platform::ui::Label* countText_ = nullptr;
    platform::anim::ParticleEmitter* particle_ = nullptr;
    platform::ui::Label* probabilityText_ = nullptr;
    platform::engine::GameObject* upgradeObj_ = nullptr;
    platform::engine::GameObject* lightOutlineObj_ = nullptr;
    std::unique_ptr<platform::reactive::CompositeDisposable> disposables_;
    std::unique_ptr<ItemSlotViewModel> vm_;
    platform::engine::Transform* introTarget_ = nullptr;
    platform::ui::CanvasGroup* introCanvasGroup_ = nullptr;
    bool pressScaleWired_ = false;

    managers::IAtlasService* atlas_ = nullptr;
    platform::anim::TweenManager* tweens_ = nullptr;
    // Bumped by every SetIcon, so a sprite that arrives after a newer icon is dropped.
    std::shared_ptr<int> iconVersion_ = std::make_shared<int>(0);
};

}  // namespace cb::ui

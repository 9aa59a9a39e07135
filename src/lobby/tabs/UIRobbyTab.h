#pragma once
// The lobby's bottom tab bar. Start-up lays the five buttons out with Main selected, loads every
// page at once (each page once per lobby scene, kept hidden until its tab is selected) and
// switches to Main. A tap on a locked tab shows the unlock hint and changes nothing; a tap on
// the current tab whose page is shown does nothing.
//
// Layout: with n buttons of neutral width W and selected delta D, the selected one is W + D
// wide and every other W - D/(n - 1), left to right from -W·n/2, so the row stays centred.
//
// A page is instantiated at most once at a time: a show that arrives while the same page is
// still loading returns without showing it, and the next tap on the tab shows it.

#include <array>
#include <functional>
#include <map>
#include <set>
#include <vector>

#include "lobby/lock/UnlockHint.h"
#include "lobby/tabs/RobbyTabType.h"
#include "platform/assets/Assets.h"
#include "platform/async/CancellationTokenSource.h"
#include "platform/async/Task.h"
#include "platform/base/Event.h"
#include "platform/engine/Ref.h"
#include "ui/framework/UIBase.h"

namespace cb::managers {
class IAddressableService;
}
namespace cb::platform::engine {
class Transform;
}
namespace cb::platform::ui {
struct Sprite;
}

namespace cb::lobby {

class RobbyTabButton;
class RobbyTabContent;

class UIRobbyTab : public ui::UIFrame {
public:
    static constexpr float DefaultNeutralWidth = 216;
    static constexpr float DefaultSelectedDelta = 64;

    // Scene settings.
    void SetButton(RobbyTabType type, RobbyTabButton* button);
    void SetPageReference(RobbyTabType type, platform::assets::AssetReference reference);
    void SetLayout(float neutralWidth, float selectedDelta) noexcept { neutralWidth_ = neutralWidth, selectedDelta_ = selectedDelta; }
    // Where the pages are instantiated from (none: no page ever loads).
    void SetAssets(managers::IAddressableService* assets) noexcept { assets_ = assets; }
    // The tutorials the unlock hint names chapters from.
    void SetHintTutorials(std::vector<TutorialUnlockInfo> tutorials) { hintTutorials_ = std::move(tutorials); }

    platform::async::Task<void> InitAsync();

    RobbyTabType CurrentType() const noexcept { return currentType_; }
    // The page shown now; none between a switch and the moment the new tab's page shows.
    RobbyTabContent* Current() const { return current_.Get(); }
    // Selects the tab unless it is locked.
    void Switch(RobbyTabType type);
    RobbyTabContent* GetContent(RobbyTabType type) const;
    RobbyTabButton* TabButton(RobbyTabType type) const;
    // The icon of the Training, Equip or Shop button, none for the others.
    const platform::ui::Sprite* GetTabIcon(RobbyTabType type) const;
    // The transform of the Shop, Equip or Training button, none for the others.
    platform::engine::Transform* GetTabTransform(RobbyTabType type) const;
    void ApplyUnlock(RobbyTabType type);

    // What a tap on the tab's button does.
    void OnClickTab(RobbyTabType type);
    // True when the tab may be selected: no button or no tag, no tutorial record, or the
    // record has the tag.
    bool IsUnLock(RobbyTabType type) const;

    cb::Event<RobbyTabType> OnChangeTabHandler;

protected:
    void OnDestroy() override;

private:
    static size_t Slot(RobbyTabType type) { return static_cast<size_t>(type); }
    void ApplySelectionLayout(RobbyTabType selected, bool animate);
    platform::async::Task<void> PrewarmTabAsync(RobbyTabType type);
    platform::async::Task<void> ShowTabAsync(RobbyTabType type);
    // Instantiates and initialises the tab's page; none when nothing was made. Failures other
    // than a cancellation are logged with the prefix and give none.
    platform::async::Task<RobbyTabContent*> SpawnAsync(RobbyTabType type, const char* failureText);
    RobbyTabContent* Cached(RobbyTabType type) const;

    std::array<RobbyTabButton*, 6> buttons_{};
    std::array<platform::assets::AssetReference, 6> pageRefs_{};
    std::vector<RobbyTabButton*> orderedTabs_;
    managers::IAddressableService* assets_ = nullptr;
    std::vector<TutorialUnlockInfo> hintTutorials_;
    float neutralWidth_ = DefaultNeutralWidth;
    float selectedDelta_ = DefaultSelectedDelta;
    bool hasAnimatedOnce_ = false;
    RobbyTabType currentType_ = RobbyTabType::None;
    platform::engine::Ref<RobbyTabContent> current_;
    std::map<RobbyTabType, platform::engine::Ref<RobbyTabContent>> cache_;
    std::set<RobbyTabType> spawning_;
    platform::async::CancellationTokenSource destroyCts_;
};

}  // namespace cb::lobby

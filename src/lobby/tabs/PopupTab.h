#pragma once
// Two kinds of tab strip for lobby pages and popups.
//
// PopupTab: the sub-tab strip of a page (growth, shop): a row of equal tab buttons sized from
// their number, localized labels shrunk together to fit, a selector that slides under the
// chosen tab and repeats its label, and a feature lock per button (a tap on a locked tab shows
// the locked-feature toast and selects nothing; TabClick selects whatever the lock). The
// buttons and labels are laid out beforehand under two parents; Set collects and sizes them.
//
// ModalTabGroup with ModalTabButton: a single-selection group for popups, built from a button
// template or bound to the buttons already under it; each button has an "On"/"Off" state, a
// label clamped to the room beside its optional icon, and a badge.

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/anim/Tween.h"
#include "platform/async/CancellationTokenSource.h"
#include "platform/async/Task.h"
#include "platform/base/Event.h"
#include "platform/base/Subscription.h"
#include "platform/ui/Graphic.h"
#include "ui/framework/UIWidgets.h"

namespace cb::managers {
class ISoundService;
}
namespace cb::platform::engine {
class GameObject;
class Transform;
}  // namespace cb::platform::engine
namespace cb::platform::ui {
class Image;
class Label;
class RectTransform;
}  // namespace cb::platform::ui
namespace cb::ui {
class RedDot;
class UIStateBinder;
}  // namespace cb::ui

namespace cb::lobby {

// The feature locks the tabs follow, by tutorial unlock tag (an empty tag is never locked).
class ITabUnlocks {
public:
    virtual ~ITabUnlocks() = default;
    virtual bool IsUnlocked(const std::string& tag) const = 0;
    // Called whenever a lock may have opened or closed.
    [[nodiscard]] virtual Subscription SubscribeChanged(std::function<void()> handler) = 0;
    // The locked-feature toast for the tag.
    virtual void ShowLockedToast(const std::string& tag) = 0;
};

struct TabDef {
    std::string LabelKey;
    std::string UnlockTag;
};

struct PopupTabData {
    int32_t Index = 0;
    std::string Name;
};

class PopupTabButton : public ui::UIButton {
public:
    void SetLockStateBinder(ui::UIStateBinder* binder) { lockStateBinder_ = binder; }
    void SetUnlockTag(std::string tag) { unlockTag_ = std::move(tag); }
    // The locks and the click sound (none: never locked, silent).
    void Construct(ITabUnlocks* unlocks, managers::ISoundService* sound);

    void Initialize() override;
    // Stores the data and sets the button's width.
    void Set(float width, PopupTabData data);
    // "Lock" or "Unlock"; nothing without a binder.
    void SetLocked(bool locked);
    bool Locked() const;
    // The click sound and OnClick with the button's transform and data, whatever the lock.
    void PerformClick();
    // A tap: the toast while locked, else OnClick.
    void Tap();
    const std::string& UnlockTag() const { return unlockTag_; }
    // Badges inside the button inherit its unlock tag.
    platform::engine::Transform& LockScope() const;
    const PopupTabData& Data() const { return data_; }

    std::function<void(platform::engine::Transform&, const PopupTabData&)> OnClick;

protected:
    void OnEnable() override;
    void OnDisable() override { gateChanged_ = Subscription(); }

private:
    void Wire();

    ui::UIStateBinder* lockStateBinder_ = nullptr;
    std::string unlockTag_;
    PopupTabData data_;
    ITabUnlocks* unlocks_ = nullptr;
    managers::ISoundService* sound_ = nullptr;
    Subscription gateChanged_;
};

class PopupTabText : public platform::engine::Component {
public:
    void SetParts(platform::engine::GameObject* starObj, platform::ui::Label* text) {
        starObj_ = starObj;
        text_ = text;
    }
    platform::ui::Label* Text() const { return text_; }
    // The label's width; the separator mark after it on every label but the last.
    void Set(float width, bool isLast);

private:
    platform::engine::GameObject* starObj_ = nullptr;
    platform::ui::Label* text_ = nullptr;
};

class PopupTab : public ui::UIFrame {
public:
    float unitWidth = 355;
    float maxWidth = 936;
    float labelPadding = 24;
    float minLabelScale = 0.6f;

    void SetParts(platform::ui::RectTransform* tabRect, platform::engine::GameObject* buttonsParent, platform::engine::GameObject* textParent,
                  platform::ui::RectTransform* selector, platform::ui::Label* selectorText);
    void SetTabDefs(std::vector<TabDef> defs) { tabDefs_ = std::move(defs); }
    void SetTweens(platform::anim::TweenManager* tweens) { tweens_ = tweens; }

    // Collects, names, sizes and fits the baked buttons and labels, then waits one frame.
    platform::async::Task<void> Set();
    void SelectInstant(int32_t index);
    // PerformClick on the button at the index (out of range: nothing).
    void TabClick(int32_t index);
    PopupTabButton* GetButton(int32_t index) const;

    float TabWidth() const { return tabWidth_; }
    const std::vector<std::string>& Names() const { return names_; }

    // One tab's width for n tabs: min(unit x n, max) / n.
    static float TabWidthFor(int n, float unitWidth, float maxWidth);
    // The shared label scale: the smallest room / preferred width among the labels (1 when all
    // fit), never below the minimum.
    static float LabelScale(const std::vector<float>& preferredWidths, float tabWidth, float labelPadding, float minScale);

    std::function<void(int32_t)> OnClick;

protected:
    void OnDestroy() override;

private:
    void FitLabels();
    float SelectorTargetX(const platform::engine::Transform& tab) const;
    void OnTab(platform::engine::Transform& tab, const PopupTabData& data);

    platform::ui::RectTransform* tabRect_ = nullptr;
    platform::engine::GameObject* buttonsParent_ = nullptr;
    platform::engine::GameObject* textParent_ = nullptr;
    platform::ui::RectTransform* selector_ = nullptr;
    platform::ui::Label* selectorText_ = nullptr;
    platform::anim::TweenManager* tweens_ = nullptr;
    std::vector<TabDef> tabDefs_;
    float tabWidth_ = 0;
    float baseFontSize_ = 0;
    float baseSelectorFontSize_ = 0;
    std::vector<PopupTabButton*> buttons_;
    std::vector<PopupTabText*> texts_;
    std::vector<std::string> names_;
    platform::anim::Tween selectorTween_;
    platform::async::CancellationTokenSource destroyed_;
};

class ModalTabButton : public ui::UIButton {
public:
    void SetParts(ui::UIStateBinder* stateBinder, platform::ui::Label* text, platform::ui::Image* icon, ui::RedDot* redDot) {
        stateBinder_ = stateBinder;
        text_ = text;
        icon_ = icon;
        redDot_ = redDot;
    }
    // Takes the state binder of its own object when none is set.
    void Initialize() override;
    void Set(int32_t index) { index_ = index; }
    int32_t Index() const { return index_; }
    void SetSelected(bool selected);
    void SetText(const std::string& text);
    void SetIcon(const std::optional<platform::ui::Sprite>& sprite);
    void SetIconVisible(bool visible);
    ui::RedDot* RedDot() const { return redDot_; }
    // The room of a label beside an optional icon in a button: 2 x min(h + p - m, h - p) with h
    // half the button's width, p the label's position and m the left margin (8, or the icon's
    // right edge when it reaches further).
    static float LabelRoom(float buttonWidth, float labelX, bool iconShown, float iconX, float iconWidth);
    // A tap.
    void Tap();

    std::function<void(int32_t)> OnClick;

private:
    void ClampLabelWidth();

    ui::UIStateBinder* stateBinder_ = nullptr;
    platform::ui::Label* text_ = nullptr;
    platform::ui::Image* icon_ = nullptr;
    ui::RedDot* redDot_ = nullptr;
    int32_t index_ = 0;
};

class ModalTabGroup : public platform::engine::Component {
public:
    using Configure = std::function<void(int32_t, ModalTabButton&)>;
    // Makes one button under the group (none: the template is not wired).
    using ButtonFactory = std::function<platform::engine::GameObject*(platform::engine::GameObject& parent)>;

    void SetButtonPrefab(ButtonFactory factory) { buttonPrefab_ = std::move(factory); }
    void Build(int32_t count, const Configure& configureEach, int32_t initialIndex);
    void Set(int32_t initialIndex);
    void Select(int32_t index);
    int32_t CurrentIndex() const { return currentIndex_; }
    int32_t Count() const { return static_cast<int32_t>(buttons_.size()); }
    const std::vector<ModalTabButton*>& Buttons() const { return buttons_; }

    cb::Event<int32_t> OnChanged;

private:
    void Hook(ModalTabButton& button);
    void Apply(int32_t index);

    ButtonFactory buttonPrefab_;
    std::vector<ModalTabButton*> buttons_;
    int32_t currentIndex_ = -1;
};

}  // namespace cb::lobby

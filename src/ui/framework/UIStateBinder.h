/*
 * Declares the data that describes a state and the component that plays it. Each state pairs enter
 * lists with exit lists, and a bit set decides which of them are read at all, so a filled list
 * without its bit has no effect. The component keeps its own list of bindings, but the scene
 * objects in them are raw pointers that it does not own. Start and Update drive the animator
 * delay, so held-back animator changes arrive only once both have run.
 */
#pragma once
// Named visual states of a widget: for each state what to change on entering and on leaving
// (objects, colours, texts, sprites, group alphas, sizes, animator parameters, events,
// components), each kind only when the state's features name it. Animator bindings wait until
// one frame after the binder starts.

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/base/Vector.h"
#include "platform/engine/Component.h"
#include "platform/ui/Graphic.h"

namespace cb::platform::anim {
class Animator;
}

namespace cb::platform::ui {
class CanvasGroup;
class Image;
class Label;
class RectTransform;
}  // namespace cb::platform::ui
namespace cb::ui {


// One bit per kind, so that kinds combine: Objects | Text is 1 | 16 = 17.
enum class BindingFeatures : uint32_t {
    None = 0,
    Objects = 1,
    Animator = 2,
    Visual = 4,
    Event = 8,
    Text = 16,
    Sprite = 32,
    Alpha = 64,
    Components = 256,
    Rect = 512,
};
constexpr BindingFeatures operator|(BindingFeatures a, BindingFeatures b) {
    return static_cast<BindingFeatures>(static_cast<uint32_t>(a) | static_cast<uint32_t>(b));
}
// True when the two share a bit: for the set 17, Text gives 17 & 16 = 16, true, and Visual gives
// 17 & 4 = 0, false. Asking for None is always false.
constexpr bool Has(BindingFeatures set, BindingFeatures flag) { return (static_cast<uint32_t>(set) & static_cast<uint32_t>(flag)) != 0; }

enum class AnimatorParamType : int32_t { Trigger = 0, Bool = 1, Play = 2 };

struct AnimatorBinding {
    platform::anim::Animator* animator = nullptr;
    std::string paramName;
    AnimatorParamType paramType = AnimatorParamType::Trigger;
    // Written on entering; leaving writes the opposite, unless the state has exit animator
    // bindings.
    bool boolValue = true;
    std::string trigger;  // the name when paramName is empty
};
struct VisualBinding {
    platform::ui::Graphic* target = nullptr;
    platform::ui::Color color = platform::ui::Color::White();
};
struct TextBinding {
    platform::ui::Label* target = nullptr;
    std::string textKey;
};
struct SpriteBinding {
    platform::ui::Image* target = nullptr;
    platform::ui::Sprite sprite;
};
struct AlphaBinding {
    platform::ui::CanvasGroup* target = nullptr;
    float alpha = 1;
};
struct RectBinding {
    platform::ui::RectTransform* target = nullptr;
    Vector2 sizeDelta{};
};

struct StateBinding {
    std::string stateName;
    BindingFeatures features = BindingFeatures::None;
    std::vector<platform::engine::GameObject*> activateObjects, deactivateObjects;
    std::vector<platform::engine::GameObject*> exitActivateObjects, exitDeactivateObjects;
    std::vector<AnimatorBinding> animatorBindings, exitAnimatorBindings;
    std::vector<VisualBinding> visualBindings, exitVisualBindings;
    std::vector<std::function<void()>> onEnterEvents, onExitEvents;
    std::vector<TextBinding> textBindings, exitTextBindings;
    std::vector<SpriteBinding> spriteBindings, exitSpriteBindings;
    std::vector<AlphaBinding> alphaBindings, exitAlphaBindings;
    std::vector<RectBinding> rectBindings, exitRectBindings;
    std::vector<platform::engine::Component*> enableComponents, disableComponents;
    std::vector<platform::engine::Component*> exitEnableComponents, exitDisableComponents;
    // Coloured with imageColor only when visualBindings is empty; leaving has no counterpart for
    // it.
    platform::ui::Image* targetImage = nullptr;
    platform::ui::Color imageColor = platform::ui::Color::White();
    // Called only when onEnterEvents is empty.
    std::function<void()> onEnter;
};

class UIStateBinder : public platform::engine::Component {
public:
    // The localized text of a key (none: the key itself is shown).
    using Localizer = std::function<std::string(const std::string& key)>;

    void SetBindings(std::vector<StateBinding> bindings);
    // Texts already shown stay as they are until a state applies its texts again.
    void SetLocalizer(Localizer localize) { localize_ = std::move(localize); }

    void SetState(const std::string& stateName);
    // None before the first state is entered, after an unknown name and after SetDefaultState.
    const std::optional<std::string>& CurrentState() const { return currentState_; }
    bool HasState(const std::string& stateName) const;
    void ResetToInitial();
    void SetDefaultState();
    bool AnimatorReady() const { return animatorReady_; }

protected:
    void Start() override { startedFrames_ = 0; }
    void Update() override;

private:
    const StateBinding* Find(const std::string& name) const;
    void Enter(const StateBinding& s);
    void Exit(const StateBinding& s);
    void ExitAll();
    static void ApplyAnimator(const AnimatorBinding& b);
    static void RevertAnimator(const AnimatorBinding& b);

    std::vector<StateBinding> bindings_;
    // Name to position in bindings_. Both change only together, in SetBindings, or a name would
    // lead to another state.
    std::map<std::string, size_t> bindingMap_;
    std::optional<std::string> currentState_;
    bool animatorReady_ = false;
    // The last state entered with animator bindings before animatorReady_ was set.
    std::optional<std::string> pendingAnimatorState_;
    Localizer localize_;
    int startedFrames_ = -1;
};

}  // namespace cb::ui

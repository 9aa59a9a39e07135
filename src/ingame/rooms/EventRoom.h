#pragma once
// The widgets an event room is staged with: the speech bubble and narration box (NpcDialogue),
// the option slot the mystery panel lays out per option and for the leave button
// (EventSlotButton), the event character with its bubble and animations (EventNPC) and the
// stage's lighting switcher (MapEnvironment). They show; the mystery panel decides.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "domain/graph/mystery/MysteryEnums.h"
#include "platform/base/Vector.h"
#include "platform/engine/Component.h"

namespace cb::platform::anim {
class Animator;
}  // namespace cb::platform::anim
namespace cb::platform::engine {
class GameObject;
class World;
}  // namespace cb::platform::engine
namespace cb::platform::ui {
class CanvasGroup;
class Image;
class Label;
class RectTransform;
}  // namespace cb::platform::ui

namespace cb::ingame {

// A text box that slides up and fades in when its text changes (scaled time).
class NpcDialogue final : public platform::engine::Component {
public:
    static constexpr float DefaultSlideDist = 20.0f;
    static constexpr float DefaultDuration = 0.35f;

    // A box of the size at the position under the parent, hidden (alpha 0).
    static NpcDialogue& Create(platform::engine::World& world, platform::engine::GameObject& parent, const char* name, Vector2 size,
                               Vector2 at);

    // Shows the text with the reveal; the text already shown replays nothing.
    void SetText(const std::string& text);
    // Sets the text without animation.
    void ChangeText(const std::string& text);
    // Stops the reveal and turns the box transparent.
    void Hide();
    void PlayReveal();

    const std::string& Text() const;
    float Alpha() const;
    float OffsetY() const;
    bool Revealing() const { return elapsed_ >= 0.0f; }
    // How many reveals have started (what a test counts).
    int32_t Reveals() const { return reveals_; }

private:
    void Update() override;
    void Apply(float t);

    platform::ui::Label* script_ = nullptr;
    platform::ui::CanvasGroup* group_ = nullptr;
    platform::ui::RectTransform* rect_ = nullptr;
    float originY_ = 0.0f;
    float slideDist_ = DefaultSlideDist;
    float duration_ = DefaultDuration;
    float elapsed_ = -1.0f;
    int32_t reveals_ = 0;
};

// One option of an event: a body (title and description) that asks to be selected, and a confirm
// button inside it that shows while the slot is selected. A dimmed slot still raises its events;
// its owner simply does not listen to it.
class EventSlotButton final : public platform::engine::Component {
public:
    enum class SlotState : int32_t { Normal = 0, Select = 1, Disable = 2 };

    static constexpr float Width = 330.0f;
    static constexpr float Height = 470.0f;

    static EventSlotButton& Create(platform::engine::World& world, platform::engine::GameObject& parent, const std::string& name);

    void BindWithText(const std::string& title, const std::string& description);
    void SetSelected(bool selected);
    void SetDimmed(bool dimmed);
    bool IsSelected() const { return selected_; }
    bool IsDimmed() const { return dimmed_; }
    SlotState State() const;

    // The body's tap (raises OnSelectRequested) and the confirm button's (raises OnConfirmed).
    void OnBodyClicked();
    void OnSelectButtonClicked();

    std::function<void(EventSlotButton&)> OnSelectRequested;
    std::function<void()> OnConfirmed;

    const std::string& Title() const;
    const std::string& Description() const;
    platform::engine::GameObject* ConfirmButton() const { return confirm_; }

private:
    void ApplyState();

    platform::ui::Image* plate_ = nullptr;
    platform::ui::Label* title_ = nullptr;
    platform::ui::Label* description_ = nullptr;
    platform::engine::GameObject* confirm_ = nullptr;
    bool selected_ = false;
    bool dimmed_ = false;
};

// The event character: its speech bubble and, when it has one, its animator, whose states are
// named after the animation slots ("Default", "Slot_01", ...).
class EventNPC final : public platform::engine::Component {
public:
    static constexpr int32_t DefaultOverrideLayer = 1;

    void SetDialogue(NpcDialogue* dialogue) { dialogue_ = dialogue; }
    void SetAnimator(platform::anim::Animator* animator) { animator_ = animator; }
    NpcDialogue* Dialogue() const { return dialogue_; }

    // Keeping the default animation plays the state on the override layer at weight 1; otherwise
    // on layer 0. Nothing without an animator.
    void PlayAnimation(domain::EventNpcAniName name, bool keepDefault = false);
    // An empty text hides the bubble.
    void ShowDialogue(const std::string& text);
    // An empty text changes nothing.
    void ChangeDialogue(const std::string& text);
    void HideDialogue();

    static const char* StateName(domain::EventNpcAniName name);

private:
    NpcDialogue* dialogue_ = nullptr;
    platform::anim::Animator* animator_ = nullptr;
    int32_t overrideLayer_ = DefaultOverrideLayer;
};

// Turns stage objects on and off for a lighting mode: the first profile of the mode wins.
class MapEnvironment final : public platform::engine::Component {
public:
    struct ModeProfile {
        domain::MapEnvMode Mode = domain::MapEnvMode::LightsOn;
        std::vector<platform::engine::GameObject*> Activates;
        std::vector<platform::engine::GameObject*> Deactivates;
    };

    void SetProfiles(std::vector<ModeProfile> profiles) { profiles_ = std::move(profiles); }
    // With no profile of the mode nothing changes; missing objects are skipped.
    void Apply(domain::MapEnvMode mode);

private:
    std::vector<ModeProfile> profiles_;
};

}  // namespace cb::ingame

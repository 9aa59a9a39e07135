#pragma once
// What a card view model binds to: the face's parts, each optional (null when the face has
// none). The scene component implements it over its widgets; tests over recorders.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <functional>

#include "core/pool/IconSprite.h"
#include "ingame/card/CardViewStates.h"
#include "platform/reactive/Subscription.h"

namespace cb::platform::ui {
class RectTransform;
}

namespace cb::ingame {

class ICardTextTarget {
public:
    virtual ~ICardTextTarget() = default;
    virtual void SetText(const std::string& text) = 0;
};

class ICardIconTarget {
public:
    virtual ~ICardIconTarget() = default;
    virtual void SetIcon(const core::IconSpritePtr& sprite) = 0;
};

// A named-state binder: switched by a state's name.
class ICardStateTarget {
public:
    virtual ~ICardStateTarget() = default;
    virtual void SetState(std::string_view name) = 0;
};

class ICardGlowTarget {
public:
    virtual ~ICardGlowTarget() = default;
    virtual void ApplyState(CardGlowState state) = 0;
    virtual void CostSparkle() = 0;
    virtual void Sparkle() = 0;
};

// The optional button under the card. Without a button (HasButton false) only its label and
// state binder are driven, when they exist.
class ICardButtonTarget {
public:
    virtual ~ICardButtonTarget() = default;
    virtual bool HasButton() const = 0;
    virtual void SetVisible(bool visible) = 0;
    // No value: back to the y the button had in the layout.
    virtual void SetY(std::optional<float> y) = 0;
    virtual ICardTextTarget* LabelTarget() = 0;
    virtual ICardStateTarget* StateTarget() = 0;
    [[nodiscard]] virtual platform::reactive::Subscription OnClick(std::function<void()> handler) = 0;
};

// The binders of the card's look; any may be null.
struct CardStateSlotTargets {
    ICardStateTarget* Star = nullptr;
    ICardStateTarget* CardType = nullptr;
    ICardStateTarget* Dim = nullptr;
    ICardStateTarget* Cost = nullptr;
    ICardStateTarget* Trail = nullptr;
    std::vector<ICardStateTarget*> Grades;

    // Star, card type, dim, cost, trail, then the grade binders; null entries kept.
    std::vector<ICardStateTarget*> AllBinders() const;
};

class ICardView {
public:
    virtual ~ICardView() = default;
    virtual ICardTextTarget* CostTarget() = 0;
    virtual ICardIconTarget* IconTarget() = 0;
    virtual ICardTextTarget* DisplayNameTarget() = 0;
    virtual ICardTextTarget* DescriptionTarget() = 0;
    virtual const CardStateSlotTargets* StateSlotTargets() = 0;
    virtual ICardGlowTarget* GlowTarget() = 0;
    virtual ICardButtonTarget* ButtonTarget() = 0;
    // What the card's description bubble points at (none: the face cannot show one).
    virtual const platform::ui::RectTransform* DescriptionAnchor() const { return nullptr; }
};

}  // namespace cb::ingame

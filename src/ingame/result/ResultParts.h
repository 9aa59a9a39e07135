#pragma once
// The pieces the revive and result screens are built of: plates, labels and buttons on a
// 1080 x 2160 canvas. A button is a plate with a label that calls back on a tap while it is
// interactable; a button turned off ignores taps and shows dimmed.

#include <functional>
#include <string>

#include "core/sceneutils/CodeBuiltUi.h"

#include "platform/engine/Component.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Label.h"

namespace cb::platform::engine {
class GameObject;
class World;
}  // namespace cb::platform::engine
namespace cb::platform::ui {
class CanvasGroup;
class Image;
}  // namespace cb::platform::ui

namespace cb::ingame::detail {

inline constexpr float kResultScreenWidth = 1080.0f;
inline constexpr float kResultScreenHeight = 2160.0f;

// A root object of the world with its canvas at the sorting order, an opaque backdrop that
// takes every tap, hidden.
platform::engine::GameObject& ResultCanvas(platform::engine::World& world, const char* name, int32_t sortingOrder,
                                           platform::ui::Color backdrop);

class ResultButton final : public platform::engine::Component, public platform::ui::IPointerClickHandler {
public:
    ResultButton(std::function<void()> onTap, platform::ui::Color plate) : onTap_(std::move(onTap)), plate_(plate) {}
    // A button under parent: its plate and its label's text.
    static ResultButton& Make(platform::engine::World& world, platform::engine::GameObject& parent, const char* name, Vector2 size,
                              platform::ui::Color plate, const std::string& text, std::function<void()> onTap);

    void OnPointerClick(platform::ui::PointerEventData&) override;
    bool Interactable() const { return interactable_; }
    void SetInteractable(bool on);
    platform::ui::Label* Text() const { return label_; }

private:
    std::function<void()> onTap_;
    platform::ui::Color plate_;
    platform::ui::Image* image_ = nullptr;
    platform::ui::Label* label_ = nullptr;
    bool interactable_ = true;
};

}  // namespace cb::ingame::detail

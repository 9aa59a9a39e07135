#pragma once
// One selectable relic of a relic choice list: the relic's icon, its description as its row
// writes it (value slots not resolved) and the states "Start" (as first shown), "Select" and
// "NotSelect" of the slot's state binder. A tap on the slot's button hands the slot to the
// list's click handler; the list decides what a choice does.
//
// Its parts are found by name when it wakes: the UIButton on "Button" (or on its own object),
// the label "Description", the image "Icon" and the state binder on its own object. A missing
// part is skipped.

#include <functional>
#include <string>

#include "platform/engine/Component.h"

namespace cb::domain {
class Relics;
}  // namespace cb::domain
namespace cb::platform::ui {
class Image;
class Label;
}  // namespace cb::platform::ui
namespace cb::ui {
class UIButton;
class UIStateBinder;
}  // namespace cb::ui

namespace cb::ingame {

class SelectRelicSlot final : public platform::engine::Component {
public:
    static constexpr const char* StartState = "Start";
    static constexpr const char* SelectState = "Select";
    static constexpr const char* NotSelectState = "NotSelect";

    using ClickHandler = std::function<void(SelectRelicSlot&)>;

    // Shows the relic and keeps the handler; the slot goes to "Start".
    void UISet(const domain::Relics& relic, ClickHandler onClick);
    void SetSelected(bool selected);

    const domain::Relics* Relics() const { return _relics; }
    ui::UIButton* Button() const { return _button; }
    const platform::ui::Label* Description() const { return _description; }
    const platform::ui::Image* Icon() const { return _icon; }
    ui::UIStateBinder* StateBinder() const { return _stateBinder; }

    void Awake() override;

private:
    void SetState(const char* state);

    ui::UIButton* _button = nullptr;
    platform::ui::Label* _description = nullptr;
    platform::ui::Image* _icon = nullptr;
    ui::UIStateBinder* _stateBinder = nullptr;
    const domain::Relics* _relics = nullptr;
    ClickHandler _onClickSlot;
};

}  // namespace cb::ingame

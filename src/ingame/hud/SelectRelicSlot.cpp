/*
 * Shows one relic of a choice list and reports taps on it. Awake finds the parts and wires the
 * button, and UISet then stores the relic and the handler and puts the slot in its first state.
 * Until Awake has run the parts are null, so UISet would keep its arguments but draw nothing.
 */
#include "ingame/hud/SelectRelicSlot.h"

#include "domain/relic/Relics.h"
#include "ingame/card/FindNamed.h"
#include "ingame/hud/UIRelics.h"
#include "platform/engine/GameObject.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "ui/framework/UIStateBinder.h"
#include "ui/framework/UIWidgets.h"

namespace cb::ingame {

void SelectRelicSlot::Awake() {
    platform::engine::GameObject& go = GetGameObject();
    _button = FindNamedComponent<ui::UIButton>(go, "Button");
    if (!_button) _button = go.GetComponent<ui::UIButton>();
    _description = FindNamedComponent<platform::ui::Label>(go, "Description");
    _icon = FindNamedComponent<platform::ui::Image>(go, "Icon");
    _stateBinder = go.GetComponent<ui::UIStateBinder>();
    if (_button)
        _button->AddClickEvent(ui::UIBase::MakeHandler([this](platform::ui::PointerEventData&) {
            // The handler is read at the tap, so the single click event wired in Awake serves
            // whichever handler UISet stored last.
            if (_onClickSlot) _onClickSlot(*this);
        }));
}

void SelectRelicSlot::UISet(const domain::Relics& relic, ClickHandler onClick) {
    // Only the address is kept: the relic must live as long as Relics() is used.
    _relics = &relic;
    _onClickSlot = std::move(onClick);
    if (_icon) _icon->SetSprite(RelicSpriteOf(relic));
    // As written, before its value slots are resolved: a list shows what the relic does, not
    // what it would do in the battle at hand.
    if (_description) _description->SetText(relic.DescriptionText());
    SetState(StartState);
}

void SelectRelicSlot::SetSelected(bool selected) { SetState(selected ? SelectState : NotSelectState); }

void SelectRelicSlot::SetState(const char* state) {
    if (_stateBinder) _stateBinder->SetState(state);
}

}  // namespace cb::ingame

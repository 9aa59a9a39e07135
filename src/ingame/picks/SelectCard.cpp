/*
 * Keeps an offered card's cell and its model in step. The slot stores the hint and selected flags
 * and derives what is visible from both in Apply, whichever setter ran, while the model turns
 * clicks into callbacks and passes selection on to the slot.
 */
#include "ingame/picks/SelectCard.h"

#include "ingame/card/CardView.h"
#include "ingame/card/FindNamed.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Transform.h"
#include "ui/framework/UIWidgets.h"

namespace cb::ingame {

void SelectCardSlot::Initialize() {
    UIFrame::Initialize();
    card_ = FindNamed(GetGameObject(), "Card");
    hintMark_ = FindNamed(GetGameObject(), "HintMark");
    select_ = FindNamedComponent<ui::UIButton>(GetGameObject(), "Select");
    Apply();
}

// Falls back to the cell itself when it has no "Card" child, so the result is never null.
platform::engine::GameObject* SelectCardSlot::CardParent() const { return card_ ? card_ : &GetGameObject(); }

void SelectCardSlot::SetDungeonHintCard(bool hint) {
    hint_ = hint;
    Apply();
}

void SelectCardSlot::SetSelected(bool selected) {
    selected_ = selected;
    Apply();
}

bool SelectCardSlot::HintMarkShown() const { return hint_ && !selected_; }

void SelectCardSlot::Apply() {
    // The mark stays off a selected card, whose select button takes its place.
    if (hintMark_) hintMark_->SetActive(HintMarkShown());
    if (select_) select_->GetGameObject().SetActive(selected_);
}

SelectCard::SelectCard(domain::Card& card, int32_t enhance, managers::IAtlasService* atlas, SelectCardSlot& slot)
    : CardViewModel(card, enhance, atlas), slot_(&slot) {
    ButtonState.SetValue(CardEnableState::On);
}

void SelectCard::BindTo(ICardView* view, platform::reactive::CompositeDisposable& bindings) {
    CardViewModel::BindTo(view, bindings);
    if (CardView* face = slot_->View())
        bindings.Add(face->OnClick().Subscribe([this](const platform::reactive::Unit&) {
            if (OnClickCard) OnClickCard(*this);
        }));
    if (ui::UIButton* button = slot_->SelectButton())
        button->AddClickEvent(ui::UIBase::MakeHandler([this](platform::ui::PointerEventData&) { Select(); }));
}

void SelectCard::Select() {
    if (OnSelectCard) OnSelectCard(Card());
}

void SelectCard::SetSelected(bool selected) {
    // The selected card comes to the front of its row.
    platform::engine::GameObject& cell = slot_->GetGameObject();
    // In a parent with five children the index becomes 4, the last place. Deselecting does not
    // restore the old order, which moves nothing in the row: UICardSelect::ApplyLayout places
    // cells by their order in its own list.
    if (selected && cell.Parent()) cell.SetSiblingIndex(cell.Parent()->ChildCount() - 1);
    if (CardView* face = slot_->View(); face && face->Container()) {
        // The scale goes on the face's container and not on the cell, whose own scale is set by
        // the row layout.
        const float s = selected ? UpScale : OriginScale;
        face->Container()->SetLocalScale({s, s, 1.0f});
    }
    IsButtonVisible.SetValue(selected);
    slot_->SetSelected(selected);
}

}  // namespace cb::ingame

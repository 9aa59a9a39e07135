#pragma once
// One offered card of the card pick screen: SelectCardSlot is the cell (the card face under
// "Card", the select button "Select" shown under a selected card, the hint mark "HintMark" under
// a card of the dungeon's hint cards while it is not selected), SelectCard the face's model,
// which reports a tap on the face and a press of the select button.

#include <functional>
#include <memory>
#include <string_view>

#include "ingame/card/CardViewModel.h"
#include "platform/reactive/CompositeDisposable.h"
#include "ui/framework/UIBase.h"

namespace cb::platform::engine {
class GameObject;
}
namespace cb::ui {
class UIButton;
}

namespace cb::ingame {

class CardView;

class SelectCardSlot : public ui::UIFrame {
public:
    void Initialize() override;
    // Where the card face goes.
    platform::engine::GameObject* CardParent() const;
    CardView* View() const { return view_; }
    void SetCardView(CardView* view) { view_ = view; }
    ui::UIButton* SelectButton() const { return select_; }

    void SetDungeonHintCard(bool hint);
    void SetSelected(bool selected);
    bool IsDungeonHintCard() const { return hint_; }
    bool IsSelected() const { return selected_; }
    // Whether the hint mark is on show (a hint card that is not selected).
    bool HintMarkShown() const;

private:
    void Apply();

    CardView* view_ = nullptr;
    ui::UIButton* select_ = nullptr;
    platform::engine::GameObject* card_ = nullptr;
    platform::engine::GameObject* hintMark_ = nullptr;
    bool hint_ = false;
    bool selected_ = false;
};

class SelectCard final : public CardViewModel {
public:
    // The container's scale when not selected and when selected.
    static constexpr float OriginScale = 1.0f;
    static constexpr float UpScale = 1.35f;

    SelectCard(domain::Card& card, int32_t enhance, managers::IAtlasService* atlas, SelectCardSlot& slot);

    // A tap on the face, with this model; the select button (or Select), with the card.
    std::function<void(SelectCard&)> OnClickCard;
    std::function<void(const domain::Card&)> OnSelectCard;

    void BindTo(ICardView* view, platform::reactive::CompositeDisposable& bindings) override;
    void OnButtonClick() override { Select(); }
    void Select();
    // Grows the card and shows its select button, or shrinks it back and hides the button.
    void SetSelected(bool selected);
    SelectCardSlot& Slot() const { return *slot_; }

private:
    SelectCardSlot* slot_;
};

}  // namespace cb::ingame

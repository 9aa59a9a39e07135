#pragma once
// The person's side of a hand selection that a card effect asks for: the panel over the hand
// with the prompt, the count chosen, the chosen cards in a row above the hand, a confirm button
// offered only while the choice is valid and a cancel button offered until the first card is
// chosen. It chooses nothing itself: taps on hand cards reach the table's selection through
// the hand's own press, a tap on a chosen card puts it back (HandCardSelect::Tap), and the two
// buttons are HandCardSelect::OnClickConfirm and TriggerCancel. Installed as the selection's
// chooser of every table it is shown, so a battle watched here chooses what a person taps;
// without it (auto-play, simulation) the headless chooser decides.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "battle/table/HandCardSelect.h"
#include "ingame/hand/CardFaces.h"
#include "platform/engine/Component.h"

namespace cb::battle {
class UICardHands;
}  // namespace cb::battle
namespace cb::platform::ui {
class Label;
}  // namespace cb::platform::ui

namespace cb::ingame {

class HandSelectPanel final : public platform::engine::Component, public battle::IHandCardChooser {
public:
    using TableSource = std::function<battle::UICardHands*()>;
    static constexpr std::string_view PromptKey = "Code.HandCardSelect.Prompt";
    static constexpr std::string_view PromptVerbKey = "Code.HandCardSelect.PromptVerb";
    static constexpr std::string_view ConfirmKey = "Code.Common.Ok";
    static constexpr std::string_view CancelKey = "Code.Common.Cancel";
    // The chosen cards' row: its centre's height and the distance between neighbours' centres.
    static constexpr float RowY = 1000;
    static constexpr float CardSpacing = 240;
    static constexpr float CardScale = 0.7f;

    HandSelectPanel(CardFaces::Factory makeCard, managers::IAtlasService* atlas);
    ~HandSelectPanel() override;

    void SetTableSource(TableSource source) { tableSource_ = std::move(source); }

    void OnSelectionOpened(battle::HandCardSelect& select) override;

    bool IsShown() const;
    const std::string& PromptText() const;
    const std::string& CountText() const;
    bool ConfirmOffered() const;
    bool CancelOffered() const;
    platform::engine::GameObject* ConfirmButton() const { return confirm_; }
    platform::engine::GameObject* CancelButton() const { return cancel_; }
    // The face of the i-th chosen card (null past the chosen).
    platform::engine::GameObject* ChosenFace(size_t i) const { return i < faces_.Shown() ? faces_.Face(i) : nullptr; }

    void ClickConfirm();
    void ClickCancel();
    void TapChosen(size_t index);

    void Awake() override;
    void Update() override;
    void OnDestroy() override;

private:
    void Build();
    void Refresh();

    CardFaces faces_;
    TableSource tableSource_;
    battle::UICardHands* table_ = nullptr;
    battle::HandCardSelect* select_ = nullptr;
    platform::engine::GameObject* panel_ = nullptr;
    platform::engine::GameObject* row_ = nullptr;
    platform::engine::GameObject* confirm_ = nullptr;
    platform::engine::GameObject* cancel_ = nullptr;
    platform::ui::Label* prompt_ = nullptr;
    platform::ui::Label* count_ = nullptr;
    std::vector<domain::Card*> shownCards_;
    std::vector<battle::HandCard*> shownChosen_;
    size_t hooked_ = 0;
};

}  // namespace cb::ingame

#pragma once
// The deck viewer: the cards of a list (the run's deck) as a scrolling grid of card faces, three
// to a row, with an optional message line and a close button. The viewer never changes the deck;
// a tap on a card is a pick only where a caller listens for one (OnSelectResultCard: a card edit
// choosing its card), otherwise it does nothing.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/async/CancellationToken.h"
#include "platform/async/Task.h"
#include "platform/engine/Component.h"

namespace cb::domain {
class Card;
class IBattleContext;
}  // namespace cb::domain
namespace cb::managers {
class IAtlasService;
}  // namespace cb::managers
namespace cb::platform::engine {
class GameObject;
class World;
}  // namespace cb::platform::engine
namespace cb::platform::ui {
class Label;
class RectTransform;
class ScrollRect;
}  // namespace cb::platform::ui
namespace cb::run {
class RunController;
}  // namespace cb::run

namespace cb::ingame {

class CardView;

class UICardView final : public platform::engine::Component {
public:
    // Makes one card face under the parent (the "Common/CardView" document in the game); null:
    // a bare face.
    using MakeFace = std::function<platform::engine::GameObject*(platform::engine::GameObject& parent)>;

    static constexpr int32_t SortingOrder = 70;
    static constexpr int32_t Columns = 3;
    static constexpr float CardWidth = 300.0f;
    static constexpr float CardHeight = 400.0f;
    static constexpr float Spacing = 40.0f;
    static constexpr float PaddingVertical = 150.0f;
    static constexpr float TopBar = 200.0f;
    static constexpr float BottomBar = 240.0f;

    static constexpr const char* CloseKey = "Code.CardView.Close";
    static constexpr const char* DeckMessageKey = "Code.CardView.Deck";

    // A viewer in a new root object of the world, with its canvas (1080 x 2160), hidden.
    static UICardView& Create(platform::engine::World& world, MakeFace makeFace, managers::IAtlasService* atlas);

    // The in-run deck button: the run's deck until the close button is tapped; false when the
    // run has no deck to show.
    platform::async::Task<bool> ShowDeckAsync(run::RunController& run, platform::async::CancellationToken ct);

    // Fills the grid with the cards (the first ones at the enhance levels given, the rest at
    // their own) and the message line (hidden when empty), and shows the viewer. The faces read
    // their numbers in the battle context when one is given (the run's), as the hand does.
    void UISet(const std::vector<domain::Card*>& cards, const std::vector<int32_t>& enhances, const std::string& message,
               domain::IBattleContext* context = nullptr);
    // Closes the viewer (the close button), after OnCancel when set.
    void Cancel();
    bool Shown() const;
    // Called once when the close button closes the viewer; every UISet clears it.
    std::function<void()> OnCancel;
    // Called once with the card tapped in the grid (the viewer stays up: the caller closes it);
    // every UISet clears it.
    std::function<void(domain::Card& card)> OnSelectResultCard;
    // A tap on the grid's card at the index.
    void Pick(size_t index);
    // Hides the viewer without calling OnCancel.
    void Close();

    // The index of the first grid card whose code name is the code; -1 for none or an empty code.
    int32_t FindCardIndex(std::string_view code) const;
    platform::ui::ScrollRect* ScrollView() const { return scroll_; }
    platform::engine::GameObject* CloseButton() const { return close_; }
    size_t ShownCardCount() const { return shownCount_; }
    // The face of the grid's card at the index (null past the shown ones).
    platform::engine::GameObject* FaceObject(size_t index) const { return index < shownCount_ ? faces_[index] : nullptr; }
    const std::string& Message() const;
    float ContentHeight() const;

private:
    void Build();
    void Hide();
    CardView& Face(size_t index);

    MakeFace makeFace_;
    managers::IAtlasService* atlas_ = nullptr;
    std::vector<domain::Card*> cards_;
    std::vector<platform::engine::GameObject*> faces_;
    size_t shownCount_ = 0;
    platform::ui::ScrollRect* scroll_ = nullptr;
    platform::ui::RectTransform* contents_ = nullptr;
    platform::engine::GameObject* messageBox_ = nullptr;
    platform::ui::Label* message_ = nullptr;
    platform::engine::GameObject* close_ = nullptr;
};

}  // namespace cb::ingame

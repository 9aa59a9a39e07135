#pragma once
// The draw pile and the discard pile beside the hand: a button on each with the pile's card
// count, which follows the card table every frame, and the pile viewer a tap on either opens.
//
// The viewer is read-only: it lists the pile's cards on the shipped card faces under the pile's
// title and closes on its close button or a tap beside the cards. The discard pile is listed in
// the order the cards arrived (every discard was seen); the draw pile sorted by card code and
// level, so the viewer never tells which card comes next. Opening, closing and looking change
// nothing of the battle.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "ingame/hand/CardFaces.h"
#include "platform/engine/Component.h"

namespace cb::battle {
class UICardHands;
}  // namespace cb::battle
namespace cb::platform::ui {
class Label;
}  // namespace cb::platform::ui

namespace cb::ingame {

enum class PileKind { Draw, Discard };

class PileViewer;

class HandPilesView final : public platform::engine::Component {
public:
    using TableSource = std::function<battle::UICardHands*()>;
    static constexpr std::string_view DrawTitleKey = "Code.HandsDeck.Title";
    static constexpr std::string_view DiscardTitleKey = "Code.HandsCemetery.Title";
    // Where the two buttons stand (hand-local pixels, their centres): above the hand's row,
    // between the turn-end button and the scene's deck button.
    static constexpr float ButtonY = 490;
    static constexpr float DrawX = 700;
    static constexpr float DiscardX = 540;

    HandPilesView(CardFaces::Factory makeCard, managers::IAtlasService* atlas);
    ~HandPilesView() override;

    void SetTableSource(TableSource source) { tableSource_ = std::move(source); }

    // The counts shown now (-1 before the first table).
    int32_t ShownCount(PileKind kind) const { return kind == PileKind::Draw ? shownDraw_ : shownDiscard_; }
    const std::string& CountText(PileKind kind) const;
    platform::engine::GameObject* Button(PileKind kind) const { return kind == PileKind::Draw ? drawButton_ : discardButton_; }
    PileViewer& Viewer() const { return *viewer_; }

    // A tap on a pile's button.
    void OpenPile(PileKind kind);

    void Awake() override;
    void Update() override;

private:
    void Build();
    void Refresh();

    CardFaces::Factory makeCard_;
    managers::IAtlasService* atlas_;
    TableSource tableSource_;
    battle::UICardHands* table_ = nullptr;
    platform::engine::GameObject* drawButton_ = nullptr;
    platform::engine::GameObject* discardButton_ = nullptr;
    platform::ui::Label* drawCount_ = nullptr;
    platform::ui::Label* discardCount_ = nullptr;
    PileViewer* viewer_ = nullptr;
    int32_t shownDraw_ = -1;
    int32_t shownDiscard_ = -1;
};

// The popup listing one pile's cards, over the whole screen.
class PileViewer final : public platform::engine::Component {
public:
    static constexpr int32_t Columns = 5;
    static constexpr float CardScale = 0.6f;
    static constexpr float Gap = 16;
    static constexpr float TitleHeight = 140;
    static constexpr std::string_view CloseKey = "Code.PileViewer.Close";
    static constexpr std::string_view EmptyKey = "Code.PileViewer.Empty";

    PileViewer(CardFaces::Factory makeCard, managers::IAtlasService* atlas);

    // Lists the cards (in the order given) under the localized title and shows the viewer.
    void Open(std::string_view titleKey, std::vector<domain::Card*> cards, domain::IBattleContext* battle);
    void Close();
    bool IsOpen() const;
    // The order the viewer lists a pile in.
    static std::vector<domain::Card*> ListingOf(PileKind kind, const std::vector<domain::Card*>& pile);

    const std::vector<domain::Card*>& Listed() const { return listed_; }
    const CardFaces& Faces() const { return faces_; }
    const std::string& Title() const;
    platform::engine::GameObject* CloseButton() const { return close_; }
    // The scale the faces are drawn at: smaller when the pile would not fit the screen.
    float FaceScale() const { return faceScale_; }

    void Awake() override;

private:
    void Build();

    CardFaces faces_;
    platform::engine::GameObject* panel_ = nullptr;
    platform::engine::GameObject* grid_ = nullptr;
    platform::engine::GameObject* close_ = nullptr;
    platform::ui::Label* title_ = nullptr;
    platform::ui::Label* empty_ = nullptr;
    std::vector<domain::Card*> listed_;
    float faceScale_ = CardScale;
};

}  // namespace cb::ingame

#pragma once
// The reveal of the cards a buddy drew: one popup per buddy with its portrait, name and a
// message over its cards lying face down in a centred grid. The cards flip over one after the
// other, each with the sound of its grade; a tap anywhere reveals the rest at once, with one
// sound, the loudest grade's. Once everything is face up two buttons appear: the buddy's run deck
// in the deck viewer, and close.
//
// The draws are the run's already (granted before the reveal): the popup only shows them.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "domain/relic/reward/IRewardFx.h"
#include "ingame/card/CardViewStates.h"
#include "platform/async/CancellationTokenSource.h"
#include "platform/base/Vector.h"
#include "platform/engine/Component.h"
#include "platform/ui/EventSystem.h"

namespace cb::domain {
class Buddy;
class Card;
}  // namespace cb::domain
namespace cb::managers {
class IAtlasService;
class ISoundService;
}  // namespace cb::managers
namespace cb::platform::engine {
class GameObject;
class World;
}  // namespace cb::platform::engine
namespace cb::platform::ui {
class Image;
class Label;
}  // namespace cb::platform::ui

namespace cb::ingame {

class CardView;
class UICardView;

// One face-down card: its back (coloured by grade) and its face; a flip turns it about its
// vertical axis (drawn as the width shrinking to nothing and growing back).
class BackFlipCard final : public platform::engine::Component {
public:
    using MakeFace = std::function<platform::engine::GameObject*(platform::engine::GameObject& parent)>;

    static constexpr float Width = 300.0f;
    static constexpr float Height = 400.0f;

    static BackFlipCard& Create(platform::engine::World& world, platform::engine::GameObject& parent, const MakeFace& makeFace,
                                managers::IAtlasService* atlas, managers::ISoundService* sound);

    // Face down with the card's grade on its back (a curse shows as normal).
    void Setup(domain::Card& card, int32_t enhance);
    // Turns to 90 degrees, shows the face with its sound, turns back; ends at once when revealed
    // already, and after the first half when a tap revealed it meanwhile.
    platform::async::Task<void> FlipAsync(float halfDuration, platform::async::CancellationToken ct);
    // Stops a flip and shows the face.
    void RevealImmediate(bool playSound);
    // Shows the face; only the first call counts.
    void Reveal(bool playSound);

    static const char* RevealSfx(CardGradeState grade);

    bool IsRevealed() const { return revealed_; }
    CardGradeState Grade() const { return grade_; }
    float Angle() const { return angle_; }
    platform::engine::GameObject* Back() const { return back_; }
    platform::engine::GameObject* Face() const { return face_; }

private:
    struct Turn {
        float From = 0.0f;
        float To = 0.0f;
        float Duration = 0.0f;
        float Elapsed = 0.0f;
    };
    void Update() override;
    void SetAngle(float degrees);
    platform::async::Task<void> TurnAsync(float from, float to, float duration, platform::async::CancellationToken ct);

    platform::engine::GameObject* back_ = nullptr;
    platform::ui::Image* backPlate_ = nullptr;
    platform::ui::Label* backMark_ = nullptr;
    platform::engine::GameObject* face_ = nullptr;
    CardView* cardView_ = nullptr;
    managers::IAtlasService* atlas_ = nullptr;
    managers::ISoundService* sound_ = nullptr;
    CardGradeState grade_ = CardGradeState::Normal;
    bool revealed_ = false;
    float angle_ = 0.0f;
    std::optional<Turn> turn_;
};

class UIBuddyCardView final : public platform::engine::Component, public platform::ui::IPointerClickHandler {
public:
    using MakeFace = BackFlipCard::MakeFace;

    static constexpr int32_t SortingOrder = 80;
    static constexpr int32_t MaxPerRow = 3;
    static constexpr float ColumnSpacing = 310.0f;
    static constexpr float RowSpacing = 421.0f;
    static constexpr float CenterY = 29.5f;
    static constexpr float HalfFlipDuration = 0.18f;
    static constexpr float CardInterval = 0.15f;
    static constexpr const char* MessageKey = "Code.InGame.BuddyCardObtain";
    static constexpr const char* CloseKey = "Code.CardView.Close";
    static constexpr const char* DeckTitleKey = "Code.InGame.BuddyDeck";
    static constexpr const char* DeckButtonKey = "Code.InGame.BuddyDeckButton";

    // A buddy's run deck: its cards (the starting deck at the player's tier, then the cards it
    // acquired in the run) and their enhance levels.
    struct BuddyDeck {
        std::vector<domain::Card*> Cards;
        std::vector<int32_t> Enhances;
    };
    using DeckSource = std::function<BuddyDeck(const domain::Buddy& buddy)>;

    static UIBuddyCardView& Create(platform::engine::World& world, MakeFace makeFace, managers::IAtlasService* atlas,
                                   managers::ISoundService* sound);

    // The centred grid of n cards: rows of at most maxPerRow (at least 1), the first rows one
    // card longer where they cannot all be equal.
    static std::vector<Vector2> LayoutPositions(size_t n, int32_t maxPerRow, float columnSpacing, float rowSpacing, float centerY);

    // Shows the buddy's cards (at the enhance levels given, 0 past the list) and starts their
    // reveal.
    void UISet(const domain::Buddy* buddy, const std::vector<domain::Card*>& cards, const std::vector<int32_t>& enhances);
    // UISet, then waits until the popup is closed; a cancelled wait closes it.
    platform::async::Task<void> ShowAsync(const domain::Buddy* buddy, const std::vector<domain::Card*>& cards,
                                          const std::vector<int32_t>& enhances, platform::async::CancellationToken ct);
    // Shows every card still face down at once, with the sound of the highest grade among them
    // (the earliest on a tie); only the first call counts.
    void RevealAll();
    void OnPointerClick(platform::ui::PointerEventData&) override;
    // The close button: the cards go, then OnClose.
    void ClosePopupUI();
    // Where the deck button shows the buddy's run deck; without either the button stays hidden.
    void SetDeckViewer(UICardView* viewer, DeckSource source);
    // The deck button: the buddy's run deck in the viewer, over the popup, titled with its name.
    void ShowDeck();
    std::function<void()> OnClose;

    bool Shown() const;
    bool RevealDone() const { return revealDone_; }
    const std::vector<BackFlipCard*>& Cards() const { return cards_; }
    platform::engine::GameObject* ExitButton() const { return exit_; }
    platform::engine::GameObject* DeckButton() const { return deck_; }
    const std::string& Name() const;
    const std::string& Message() const;

private:
    void Build();
    void OnDestroy() override;
    void ClearCards();
    platform::async::Task<void> PlaySequenceAsync(platform::async::CancellationToken ct);

    MakeFace makeFace_;
    managers::IAtlasService* atlas_ = nullptr;
    managers::ISoundService* sound_ = nullptr;
    platform::engine::GameObject* cardRoot_ = nullptr;
    platform::ui::Label* name_ = nullptr;
    platform::ui::Label* message_ = nullptr;
    platform::engine::GameObject* exit_ = nullptr;
    platform::engine::GameObject* deck_ = nullptr;
    UICardView* deckViewer_ = nullptr;
    DeckSource deckSource_;
    const domain::Buddy* buddy_ = nullptr;
    std::vector<BackFlipCard*> cards_;
    bool revealDone_ = false;
    std::optional<platform::async::CancellationTokenSource> sequence_;
};

// The window's reward presentations: the buddies' draws are revealed on the popup, one buddy at a
// time in draw order; every other presentation is passed to the ones it is given.
class BuddyRevealFx final : public domain::IRewardFx {
public:
    using Ct = platform::async::CancellationToken;

    BuddyRevealFx(UIBuddyCardView& view, domain::IRewardFx& others) : view_(view), others_(others) {}

    platform::async::Task<void> CurrencyGain(const profile::Currency& currency, int32_t amount) override {
        return others_.CurrencyGain(currency, amount);
    }
    platform::async::Task<void> OutgameCurrencyGain(const profile::Currency& currency, int32_t amount) override {
        return others_.OutgameCurrencyGain(currency, amount);
    }
    platform::async::Task<void> ManaGain(int32_t before, int32_t after) override { return others_.ManaGain(before, after); }
    platform::async::Task<void> RelicObtain(const domain::Relics& relic) override { return others_.RelicObtain(relic); }
    platform::async::Task<void> CardObtain(const domain::Card& card) override { return others_.CardObtain(card); }
    platform::async::Task<void> CardsObtain(std::vector<std::shared_ptr<const domain::Card>> cards, Ct ct) override {
        return others_.CardsObtain(std::move(cards), std::move(ct));
    }
    platform::async::Task<void> BuddyCardsObtain(std::vector<domain::BuddyCardDraw> draws, Ct ct) override;
    void CreditOutgameImmediately(std::string_view currencyCode, int32_t amount) override {
        others_.CreditOutgameImmediately(currencyCode, amount);
    }

private:
    UIBuddyCardView& view_;
    domain::IRewardFx& others_;
};

}  // namespace cb::ingame

#pragma once
// The centre stage of the battle hand: cards that an effect puts into play (a relic's copies, an
// enemy's curse, a buff's card) appear there one after the other, wait together for a moment and
// then leave one by one for their destination. This is the card table's insert presentation
// (battle::ICardInsertPresentation) in the window: the table awaits each step, and a card enters
// its zone only when its step ends.
//
// Timings (seconds of game time, so they follow the time scale): each card scales up and fades
// in over AppearDuration, AppearInterval after the one before; after the last one started, the
// stage holds AppearDuration + WaitDuration. Then card i (after DistributeInterval from the
// second on) is handed to the hand, whose face takes over from where it stood (HandZoneView asks
// TakeHandOver), or fades out over FadeDuration with "sfx_card_draw" and enters the draw pile or
// the discard pile (the hand's trail then flies from where it stood to the pile's label). Cards
// from the draw pile (CardInsertSource::Deck) fly from the pile's label to the stage first.
//
// The stage decides nothing: it only waits. Headless the table's own presentation completes at
// once, so a watched battle is the headless battle, later in time. A cancelled insertion (the
// caller's token) ends its show at the next frame, its cards leaving the stage; an insertion the
// table stopped otherwise (its table gone, a fault) is seen by the stage as a show that no step
// waits on any more, and ends the same way. When the stage itself goes away mid-show, its waits
// end as if their time had passed and the table finishes the insertion with its headless
// presentation: the same cards enter the same zones.

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string_view>
#include <utility>
#include <vector>

#include "battle/table/CardTablePorts.h"
#include "ingame/hand/HandZoneView.h"
#include "platform/async/CancellationTokenSource.h"
#include "platform/base/Subscription.h"
#include "platform/engine/Component.h"

namespace cb::battle {
class UICardHands;
}  // namespace cb::battle
namespace cb::domain {
class Card;
}  // namespace cb::domain

namespace cb::ingame {

class CardView;

class CardInsertStage final : public platform::engine::Component, public battle::ICardInsertPresentation {
public:
    static constexpr float AppearInterval = 0.1f;
    static constexpr float AppearDuration = 0.15f;
    static constexpr float WaitDuration = 0.5f;
    static constexpr float DistributeInterval = 0.2f;
    static constexpr float FadeDuration = 0.2f;
    static constexpr float Gap = 20.0f;
    static constexpr std::string_view DistributeSound = "sfx_card_draw";
    // Hand-overs remembered for the hand and the piles' trails (the latest ones).
    static constexpr size_t HandOverSlots = 16;

    using CardFactory = HandZoneView::CardFactory;
    using TableSource = HandZoneView::TableSource;

    // The hand's settings give the card's size and scale, the stage's centre, the draw pile's
    // label and the screen.
    CardInsertStage(CardFactory makeCard, managers::IAtlasService* atlas, HandZoneSettings settings = {});
    ~CardInsertStage() override;

    // The card table whose insertions are shown (asked every frame; the stage binds itself to
    // each table it is given and lets the previous one go).
    void SetTableSource(TableSource source) { tableSource_ = std::move(source); }
    battle::UICardHands* Table() const { return table_; }

    // ---- battle::ICardInsertPresentation
    platform::async::Task<void> PresentAsync(std::span<domain::Card* const> cards, domain::CardInsertSource source,
                                             platform::async::CancellationToken ct) override;
    platform::async::Task<void> DistributeAsync(domain::Card* card, domain::CardInsertTarget target, int32_t index,
                                                platform::async::CancellationToken ct) override;

    // Where the card stood on the stage when it left it (hand-local pixels); none when it did
    // not leave this stage lately. Asked once: the answer is forgotten.
    std::optional<Vector2> TakeHandOver(const domain::Card* card);

    // What is on the stage now (for the tests and the screenshots).
    struct Shown {
        const domain::Card* Card = nullptr;
        Vector2 Position{};
        // Of the hand's card scale: 0 before it appears, 1 once it has.
        float Scale = 0;
        float Alpha = 0;
    };
    size_t ShownCount() const;
    std::vector<Shown> ShownCards() const;
    // Insertions whose show is on the stage.
    size_t ShowCount() const { return shows_.size(); }
    // Cards this stage has shown since it was made.
    int64_t PresentedCards() const { return presented_; }
    platform::engine::GameObject* Layer() const { return layer_; }
    // The trails from the draw pile to the stage fly here.
    platform::engine::GameObject* TrailLayer() const { return trails_; }

    void Awake() override;
    void Update() override;
    void OnDestroy() override;

private:
    enum class Phase : uint8_t { Hidden, Appearing, Shown, Fading };
    struct Face {
        platform::engine::GameObject* Root = nullptr;
        CardView* View = nullptr;
        domain::Card* Card = nullptr;
        Vector2 Position{};
        Phase Look = Phase::Hidden;
        float Elapsed = 0;
        float Scale = 0;
        float Alpha = 0;
    };
    struct Show {
        uint64_t Id = 0;
        std::vector<Face*> Faces;
        // Steps of this insertion running now; none between two frames: the insertion is over.
        int32_t Pending = 0;
        platform::async::CancellationToken Ct;
    };
    struct HandOver {
        const domain::Card* Card = nullptr;
        Vector2 Position{};
    };

    void Build();
    void Bind(battle::UICardHands* table);
    Face& AcquireFace(domain::Card& card);
    void ReleaseFace(Face& face);
    void EndShow(size_t index);
    void EndAllShows();
    Show* FindShow(uint64_t id);
    Face* FindFace(uint64_t showId, const domain::Card* card);
    void RememberHandOver(const Face& face);
    void StartLook(Face& face, Phase look);
    void Tick(Face& face, float dt);
    void Apply(Face& face);
    Vector2 StagePoint(size_t index, size_t count) const;

    // The waits: time passed (true), the stage gone (true: the insertion goes on without it), or
    // the insertion cancelled or its frame loop gone (false).
    static platform::async::Task<bool> WaitAsync(CardInsertStage* self, std::shared_ptr<const bool> alive, float seconds,
                                                 platform::async::CancellationToken ct);
    static platform::async::Task<void> PresentShowAsync(CardInsertStage* self, std::shared_ptr<const bool> alive, uint64_t showId,
                                                        platform::async::CancellationToken ct);
    static platform::async::Task<void> DistributeShowAsync(CardInsertStage* self, std::shared_ptr<const bool> alive, uint64_t showId,
                                                           domain::Card* card, domain::CardInsertTarget target, int32_t index,
                                                           platform::async::CancellationToken ct);

    CardFactory makeCard_;
    managers::IAtlasService* atlas_;
    HandZoneSettings settings_;
    TableSource tableSource_;
    battle::UICardHands* table_ = nullptr;
    Subscription binding_;
    platform::engine::GameObject* layer_ = nullptr;
    platform::engine::GameObject* trails_ = nullptr;
    std::vector<std::unique_ptr<Face>> made_;
    std::vector<Face*> free_;
    std::vector<Show> shows_;
    uint64_t nextShow_ = 1;
    int64_t presented_ = 0;
    std::array<HandOver, HandOverSlots> handOvers_{};
    size_t nextHandOver_ = 0;
    // Cancelled when the stage goes: its waits end at once.
    platform::async::CancellationTokenSource gone_;
    // False once the stage is gone: a wait that ends after it touches nothing of it.
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace cb::ingame

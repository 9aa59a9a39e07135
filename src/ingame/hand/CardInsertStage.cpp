/*
 * Shows the cards a battle inserts in a row on their own layer, then sends each one off.
 * PresentAsync binds pooled faces into a Show and times their appearance; DistributeAsync takes
 * the faces away one by one and leaves their last positions for TakeHandOver. The coroutines only
 * do the timing and switch looks, while Update animates the faces and ends a Show once its Pending
 * count is 0. Shows can end and the stage can go during any wait, so after each one the steps
 * check alive_ and look their Show up again by id.
 */
#include "ingame/hand/CardInsertStage.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <string>

#include "battle/table/UICardHands.h"
#include "domain/card/Card.h"
#include "domain/creature/IBattleContext.h"
#include "ingame/card/CardView.h"
#include "ingame/card/CardViewModel.h"
#include "ingame/card/TrailCard.h"
#include "ingame/hand/HandCardControl.h"
#include "platform/async/Awaitables.h"
#include "platform/async/OperationCanceledException.h"
#include "platform/base/Log.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/World.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"

namespace cb::ingame {

namespace {
using platform::async::CancellationToken;
using platform::async::CancellationTokenSource;
using platform::async::Task;
using platform::engine::GameObject;
using platform::ui::RectTransform;

// A rectangle over its whole parent with its pivot at the bottom-left: its children's anchored
// positions are the hand's local pixels.
void SpanParent(GameObject& go) {
    RectTransform& rect = RectTransform::Of(go);
    rect.SetAnchors({0, 0}, {1, 1});
    rect.SetPivot({0, 0});
    rect.SetSizeDelta({0, 0});
    rect.SetAnchoredPosition({0, 0});
}
}  // namespace

CardInsertStage::CardInsertStage(CardFactory makeCard, managers::IAtlasService* atlas, HandZoneSettings settings)
    : makeCard_(std::move(makeCard)), atlas_(atlas), settings_(settings) {}

CardInsertStage::~CardInsertStage() {
    *alive_ = false;
    // The flag is cleared before the cancel, so a wait woken by it finds the stage gone and
    // reports that the insertion goes on, not that it was cancelled.
    gone_.Cancel();
}

void CardInsertStage::OnDestroy() {
    // The table shows its insertions headless from its next step on; the waiting steps end.
    binding_ = Subscription();
    *alive_ = false;
    // Same order as in the destructor: alive_ must already be false when the waits wake.
    gone_.Cancel();
}

void CardInsertStage::Awake() { Build(); }

void CardInsertStage::Build() {
    if (layer_) return;
    platform::engine::World& world = GetWorld();
    layer_ = &world.CreateGameObject("InsertStage", &GetGameObject());
    SpanParent(*layer_);
    // Only shown: a tap goes through to what lies below.
    auto& group = layer_->AddComponent<platform::ui::CanvasGroup>();
    group.SetInteractable(false);
    group.SetBlocksRaycasts(false);
    trails_ = &world.CreateGameObject("Trails", layer_);
    SpanParent(*trails_);
}

void CardInsertStage::Bind(battle::UICardHands* table) {
    // The old table's shows end with it (their insertions stopped or went on headless).
    EndAllShows();
    // The stored card pointers belong to the old table, so none may answer a TakeHandOver for the
    // new one.
    for (HandOver& handOver : handOvers_) handOver = {};
    binding_ = Subscription();
    table_ = table;
    // A destroyed stage is not bound again, since its steps would return at once anyway.
    if (table_ && *alive_) binding_ = table_->ShowInsertionsOn(*this);
}

// ---- faces

CardInsertStage::Face& CardInsertStage::AcquireFace(domain::Card& card) {
    // The model first: when it cannot be made, no face has been taken.
    auto model = std::make_unique<CardViewModel>(card, card.Enhance(), atlas_, table_ ? table_->Context() : nullptr);
    Face* face = nullptr;
    // A released face is reused with its object and view; a new one is made only when none is
    // free.
    if (!free_.empty()) {
        face = free_.back();
        free_.pop_back();
    } else {
        GameObject* go = makeCard_ ? makeCard_(*layer_) : nullptr;
        if (!go) go = &GetWorld().CreateGameObject("Card", layer_);
        CardView* view = go->GetComponent<CardView>();
        if (!view) view = &go->AddComponent<CardView>();
        RectTransform& rect = RectTransform::Of(*go);
        rect.SetAnchors({0, 0}, {0, 0});
        rect.SetPivot({0.5f, 0.5f});
        rect.SetSizeDelta(settings_.CardSize);
        if (!go->GetComponent<platform::ui::CanvasGroup>()) go->AddComponent<platform::ui::CanvasGroup>();
        // Each Face is allocated on its own, so the raw pointers in shows_ and free_ stay valid
        // when made_ grows.
        made_.push_back(std::make_unique<Face>());
        face = made_.back().get();
        face->Root = go;
        face->View = view;
    }
    face->Card = &card;
    face->View->Initialize(std::move(model));
    // Above the stage's other cards.
    if (face->Root->Parent()) face->Root->SetSiblingIndex(face->Root->Parent()->ChildCount() - 1);
    face->Root->SetActive(true);
    // The object is active but has scale and alpha 0, so it stays unseen until StartLook begins
    // its appearance.
    face->Look = Phase::Hidden;
    face->Elapsed = 0;
    face->Scale = 0;
    face->Alpha = 0;
    return *face;
}

// The caller must drop its own pointer to the face, as the next AcquireFace may give it to another
// card.
void CardInsertStage::ReleaseFace(Face& face) {
    if (face.Card) face.View->Deinitialize();
    face.Card = nullptr;
    face.Look = Phase::Hidden;
    face.Root->SetActive(false);
    free_.push_back(&face);
}

void CardInsertStage::EndShow(size_t index) {
    for (Face* face : shows_[index].Faces)
        if (face) ReleaseFace(*face);
    // Erasing shifts the later shows down by one, which is why callers that loop walk from the
    // back.
    shows_.erase(shows_.begin() + static_cast<std::ptrdiff_t>(index));
}

void CardInsertStage::EndAllShows() {
    while (!shows_.empty()) EndShow(shows_.size() - 1);
}

// Steps keep an id rather than a pointer, because shows_ moves its elements as it grows and
// shrinks. Null means the show has ended.
CardInsertStage::Show* CardInsertStage::FindShow(uint64_t id) {
    for (Show& show : shows_)
        if (show.Id == id) return &show;
    return nullptr;
}

CardInsertStage::Face* CardInsertStage::FindFace(uint64_t showId, const domain::Card* card) {
    Show* show = FindShow(showId);
    if (!show) return nullptr;
    for (Face* face : show->Faces)
        if (face && face->Card == card) return face;
    return nullptr;
}

void CardInsertStage::RememberHandOver(const Face& face) {
    // The slots form a ring: after the last one the index wraps to 0, and an old entry is
    // overwritten whether or not it was taken.
    handOvers_[nextHandOver_] = {face.Card, face.Position};
    nextHandOver_ = (nextHandOver_ + 1) % HandOverSlots;
}

std::optional<Vector2> CardInsertStage::TakeHandOver(const domain::Card* card) {
    // Cleared slots hold no card, so a null card must not be compared with them.
    if (!card) return std::nullopt;
    for (HandOver& handOver : handOvers_) {
        if (handOver.Card != card) continue;
        const Vector2 at = handOver.Position;
        // A position is handed out once; asking again for the same card finds this slot empty.
        handOver = {};
        return at;
    }
    return std::nullopt;
}

Vector2 CardInsertStage::StagePoint(size_t index, size_t count) const {
    // One row centred on the stage; a row wider than the screen closes up so it fits.
    const float w = settings_.CardSize.x * settings_.CardScale;
    const float room = settings_.Screen.x - 2 * Gap;
    float pitch = w + Gap;
    // With a card width of 200, a gap of 20 and a screen of 1000, room is 960. Five cards at pitch
    // 220 would need 1080, so pitch becomes 760 / 4 = 190 and the offsets run from -380 to 380,
    // exactly 960 wide. The count check also avoids dividing by zero for a single card.
    if (count > 1 && w + pitch * static_cast<float>(count - 1) > room) pitch = (room - w) / static_cast<float>(count - 1);
    const float offset = (static_cast<float>(index) - static_cast<float>(count - 1) * 0.5f) * pitch;
    return {settings_.MiddlePoint.x + offset, settings_.MiddlePoint.y};
}

void CardInsertStage::StartLook(Face& face, Phase look) {
    face.Look = look;
    face.Elapsed = 0;
    // Applied at once, so the position is up to date even before the next Tick.
    Apply(face);
}

void CardInsertStage::Tick(Face& face, float dt) {
    switch (face.Look) {
        case Phase::Appearing: {
            face.Elapsed = std::min(AppearDuration, face.Elapsed + dt);
            const float k = face.Elapsed / AppearDuration;
            face.Scale = ApplyEase(HandEase::OutBack, k);
            face.Alpha = ApplyEase(HandEase::OutQuad, k);
            if (face.Elapsed >= AppearDuration) {
                face.Look = Phase::Shown;
                // Set to exactly 1, whatever the easing curves return at their end.
                face.Scale = face.Alpha = 1;
            }
            break;
        }
        case Phase::Fading: {
            // Fading has no following look: the face stays at the end of its fade until its step
            // or EndShow releases it.
            face.Elapsed = std::min(FadeDuration, face.Elapsed + dt);
            face.Alpha = 1.0f - ApplyEase(HandEase::OutQuad, face.Elapsed / FadeDuration);
            break;
        }
        // Hidden and Shown faces do not change by themselves, so nothing is written for them.
        default:
            return;
    }
    Apply(face);
}

void CardInsertStage::Apply(Face& face) {
    RectTransform& rect = RectTransform::Of(*face.Root);
    // Only the drawn position is rounded to whole pixels; face.Position keeps the exact value for
    // the hand-over. Each property is written only when it differs.
    const Vector2 at{std::round(face.Position.x), std::round(face.Position.y)};
    if (rect.AnchoredPosition() != at) rect.SetAnchoredPosition(at);
    const float s = face.Scale * settings_.CardScale;
    const Vector3 scale{s, s, 1};
    if (rect.LocalScale() != scale) rect.SetLocalScale(scale);
    if (auto* group = face.Root->GetComponent<platform::ui::CanvasGroup>(); group && group->Alpha() != face.Alpha)
        group->SetAlpha(face.Alpha);
}

size_t CardInsertStage::ShownCount() const {
    size_t n = 0;
    for (const Show& show : shows_)
        for (const Face* face : show.Faces)
            if (face) ++n;
    return n;
}

std::vector<CardInsertStage::Shown> CardInsertStage::ShownCards() const {
    std::vector<Shown> out;
    for (const Show& show : shows_)
        for (const Face* face : show.Faces)
            if (face) out.push_back({face->Card, face->Position, face->Scale, face->Alpha});
    return out;
}

// ---- per frame

void CardInsertStage::Update() {
    Build();
    battle::UICardHands* table = tableSource_ ? tableSource_() : nullptr;
    if (table != table_) Bind(table);
    // A show no step waits on is over: its insertion ended (cancelled, stopped by the table, or
    // every card has left).
    for (size_t i = shows_.size(); i-- > 0;)
        if (shows_[i].Pending == 0) EndShow(i);
    const float dt = GetWorld().Time().DeltaTime;
    for (Show& show : shows_)
        for (Face* face : show.Faces)
            if (face) Tick(*face, dt);
}

// ---- the insertion's steps

platform::async::Task<void> CardInsertStage::PresentAsync(std::span<domain::Card* const> cards, domain::CardInsertSource source,
                                                          CancellationToken ct) {
    // With nothing to show, the caller gets a finished task and the insertion goes on without a
    // delay.
    if (!*alive_ || !table_ || cards.empty() || ct.IsCancellationRequested()) return Task<void>::CompletedTask();
    Build();
    Show show;
    show.Id = nextShow_++;
    show.Ct = ct;
    show.Faces.reserve(cards.size());
    for (size_t i = 0; i < cards.size(); ++i) {
        Face* face = nullptr;
        try {
            if (cards[i]) face = &AcquireFace(*cards[i]);
        } catch (const std::exception& error) {
            // The screen's fault never changes the battle: the card goes on without a face.
            log::Error("[CardInsertStage] no face for " + std::string(cards[i]->CodeName().view()) + ": " + error.what());
        }
        if (face) {
            face->Position = StagePoint(i, cards.size());
            Apply(*face);
            // From the draw pile: a trail flies from its label to the card's place.
            if (source == domain::CardInsertSource::Deck)
                TrailCard::Launch(*trails_, settings_.DrawPilePoint, face->Position, settings_.TrailScale);
            ++presented_;
        }
        // A null is stored as well, so slot i keeps matching cards[i]: a card without a face
        // leaves its gap in the row and its share of the timing.
        show.Faces.push_back(face);
    }
    // AcquireFace put every face on top, so the trails are raised again after the last one to fly
    // above the cards.
    if (trails_->Parent()) trails_->SetSiblingIndex(trails_->Parent()->ChildCount() - 1);
    // Counts the presenting step itself; at 0 the next Update would end the show before its cards
    // appeared.
    show.Pending = 1;
    const uint64_t id = show.Id;
    shows_.push_back(std::move(show));
    return PresentShowAsync(this, alive_, id, std::move(ct));
}

platform::async::Task<void> CardInsertStage::DistributeAsync(domain::Card* card, domain::CardInsertTarget target, int32_t index,
                                                             CancellationToken ct) {
    if (!*alive_) return Task<void>::CompletedTask();
    // Only a card this stage showed waits here; any other goes on at once.
    for (Show& show : shows_) {
        for (Face* face : show.Faces) {
            if (!face || face->Card != card) continue;
            // Raised before the step starts, so the show outlives the wait. Three cards being sent
            // off at once hold Pending at 3, and each step takes its own one back.
            ++show.Pending;
            return DistributeShowAsync(this, alive_, show.Id, card, target, index, std::move(ct));
        }
    }
    return Task<void>::CompletedTask();
}

// Returns true when the insertion should go on and false when ct was cancelled. The coroutine
// holds its own share of alive, which stays readable after the stage is gone; self may be used
// only while that flag is true.
Task<bool> CardInsertStage::WaitAsync(CardInsertStage* self, std::shared_ptr<const bool> alive, float seconds, CancellationToken ct) {
    if (ct.IsCancellationRequested()) co_return false;
    if (!(seconds > 0)) co_return true;
    // Either the insertion's token or the stage's end cuts the delay short.
    CancellationTokenSource linked = CancellationTokenSource::CreateLinkedTokenSource({ct, self->gone_.Token()});
    // The delay hands its exception back as a value, so a cancelled wait can be told apart from a
    // vanished stage before anything is thrown.
    const std::exception_ptr ended = co_await platform::async::SettledDelay(seconds, platform::async::DelayType::Scaled, linked.Token());
    // Gone: the insertion goes on without the stage, as headless.
    if (!*alive) co_return true;
    co_return ended == nullptr;
}

Task<void> CardInsertStage::PresentShowAsync(CardInsertStage* self, std::shared_ptr<const bool> alive, uint64_t showId,
                                             CancellationToken ct) {
    // Three cards take two AppearIntervals between their starts, then AppearDuration +
    // WaitDuration after the last. If the show is ended meanwhile, passed stays true and the step
    // finishes normally, so the insertion is not cancelled.
    bool passed = true;
    size_t count = 0;
    if (Show* show = self->FindShow(showId)) count = show->Faces.size();
    for (size_t i = 0; i < count && passed; ++i) {
        if (Face* face = self->FindShow(showId) ? self->FindShow(showId)->Faces[i] : nullptr) self->StartLook(*face, Phase::Appearing);
        // The last card needs no interval, as the longer wait below follows it.
        if (i + 1 == count) break;
        {
            auto wait = WaitAsync(self, alive, AppearInterval, ct);
            passed = co_await wait;
        }
        if (!*alive || !self->FindShow(showId)) break;
    }
    if (passed && *alive && self->FindShow(showId)) {
        auto wait = WaitAsync(self, alive, AppearDuration + WaitDuration, ct);
        passed = co_await wait;
    }
    if (!*alive) co_return;
    // Given back before the throw, so that a cancelled show also reaches 0 and Update can release
    // its faces.
    if (Show* show = self->FindShow(showId)) --show->Pending;
    if (!passed) throw platform::async::OperationCanceledException(ct);
}

Task<void> CardInsertStage::DistributeShowAsync(CardInsertStage* self, std::shared_ptr<const bool> alive, uint64_t showId,
                                                domain::Card* card, domain::CardInsertTarget target, int32_t index,
                                                CancellationToken ct) {
    bool passed = true;
    // Index 0 leaves at once; any later index waits one DistributeInterval, the same for 1 as for
    // 5.
    if (index > 0) {
        auto wait = WaitAsync(self, alive, DistributeInterval, ct);
        passed = co_await wait;
    }
    if (!*alive) co_return;
    Face* face = passed ? self->FindFace(showId, card) : nullptr;
    // A card bound for the hand skips the fade and is handed over as it stands; the others fade
    // out first, with the sound.
    if (face && target != domain::CardInsertTarget::Hand) {
        self->StartLook(*face, Phase::Fading);
        if (battle::UICardHands* table = self->table_; table && table->Context()) table->Context()->PlaySfx(DistributeSound);
        auto wait = WaitAsync(self, alive, FadeDuration, ct);
        passed = co_await wait;
        if (!*alive) co_return;
        // Looked up again because the show may have ended during the fade and the old Face may
        // already serve another card.
        face = passed ? self->FindFace(showId, card) : nullptr;
    }
    Show* show = self->FindShow(showId);
    if (face && show) {
        // The card leaves the stage: the hand's face or the pile's trail starts where it stood.
        self->RememberHandOver(*face);
        // The slot is emptied before the release, or EndShow would release the face a second time
        // and put it in free_ twice. The hand-over is stored earlier still, since ReleaseFace
        // clears the card.
        for (Face*& slot : show->Faces)
            if (slot == face) slot = nullptr;
        self->ReleaseFace(*face);
    }
    // After a cancel the face is still in its slot, and Update releases it once the last step has
    // counted down.
    if (show) --show->Pending;
    if (!passed) throw platform::async::OperationCanceledException(ct);
}

}  // namespace cb::ingame

/*
 * Mirrors the card table's hand as a row of pooled card faces and turns pointer gestures into
 * table calls. Update drives it: it picks up the current table, matches faces to the hand, runs
 * the gestures and aiming, then advances scrolling, trails, face motion and labels. Table events
 * arrive between those steps; they start leave motions or trails, or note where a card came from,
 * and the next Sync reads the result. A face passes from the free list to the active row, then
 * back directly or by way of the leaving list. The order inside Update matters, because later
 * steps rely on the bindings and slots that earlier ones set.
 */
#include "ingame/hand/HandZoneView.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>

#include "battle/table/HandCard.h"
#include "battle/table/UICardHands.h"
#include "domain/card/Card.h"
#include "domain/context/IEnemyField.h"
#include "domain/creature/Creature.h"
#include "domain/creature/IBattleContext.h"
#include "ingame/card/CardView.h"
#include "ingame/card/TrailCard.h"
#include "ingame/hand/CardInsertStage.h"
#include "ingame/hand/UIArrowLine.h"
#include "ingame/hand/UseLineView.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/World.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/Layout.h"
#include "platform/ui/RectTransform.h"
#include "text/language/ExtensionLocalization.h"
#include "ui/framework/UIEventHandler.h"

namespace cb::ingame {

namespace {
using domain::HandCardMode;
using platform::engine::GameObject;
using platform::ui::RectTransform;

constexpr platform::ui::Color TurnEndOn = platform::ui::Color::FromRgba(0x3C7D4AFFu);
constexpr platform::ui::Color TurnEndOff = platform::ui::Color::FromRgba(0x4A4E5AFFu);
constexpr platform::ui::Color UseLineColor = platform::ui::Color::FromRgba(0xFFFFFF55u);
// This is also a hard cap. OnHandEnter stops noting cards once the reserved capacity is full, so
// the list does not grow while cards enter.
constexpr size_t EnteredReserve = 16;
constexpr float BuddyArrowAlpha = 0.5f;

// A rectangle at a point of its parent's bottom-left corner space.
RectTransform& Place(GameObject& go, Vector2 at, Vector2 size, Vector2 pivot = {0.5f, 0.5f}) {
    // Both anchors sit on the parent's bottom-left corner, so the position is measured from there
    // and the pivot picks which point of the rectangle lands on it. The default pivot puts the
    // centre there.
    RectTransform& rect = RectTransform::Of(go);
    rect.SetAnchors({0, 0}, {0, 0});
    rect.SetPivot(pivot);
    rect.SetSizeDelta(size);
    rect.SetAnchoredPosition(at);
    return rect;
}

platform::ui::Label& AddLabel(platform::engine::World& world, const char* name, GameObject& parent, Vector2 at, Vector2 size,
                              float fontSize) {
    GameObject& go = world.CreateGameObject(name, &parent);
    Place(go, at, size);
    auto& label = go.AddComponent<platform::ui::Label>();
    label.SetFontSize(fontSize);
    label.SetAlignment(platform::ui::TextAnchor::MiddleCenter);
    return label;
}
}  // namespace

// The turn-end button's click.
class TurnEndClick final : public platform::engine::Component, public platform::ui::IPointerClickHandler {
public:
    explicit TurnEndClick(HandZoneView& zone) : zone_(zone) {}
    void OnPointerClick(platform::ui::PointerEventData&) override { zone_.ClickTurnEnd(); }

private:
    HandZoneView& zone_;
};

HandZoneView::HandZoneView(platform::ui::EventSystem& events, CardFactory makeCard, managers::IAtlasService* atlas,
                           HandZoneSettings settings)
    : events_(&events), makeCard_(std::move(makeCard)), atlas_(atlas), settings_(settings) {}

HandZoneView::~HandZoneView() = default;

void HandZoneView::Awake() { Build(); }

// Runs once; a set root_ turns later calls into no-ops. Awake, Update and LaunchTrail all call it,
// so the widgets exist whichever comes first. With the default settings the use line sits at y 420
// + 300 = 720, above the root's own 420 pixel height, so children may lie outside the root's
// rectangle.
void HandZoneView::Build() {
    if (root_) return;
    platform::engine::World& world = GetWorld();
    root_ = &world.CreateGameObject("Hand", &GetGameObject());
    Place(*root_, {0, 0}, {settings_.Screen.x, settings_.RowHeight}, {0, 0});

    useLine_ = &world.CreateGameObject("UseLine", root_);
    Place(*useLine_, {settings_.Screen.x / 2, UseThresholdY()}, {settings_.Screen.x, 4});
    auto& line = useLine_->AddComponent<platform::ui::Image>();
    line.SetColor(UseLineColor);
    // The line spans the full screen width; as a raycast target it could take presses meant for
    // what lies under it.
    line.SetRaycastTarget(false);
    // Invisible until a card is dragged; it fades in and out with the drag.
    useLineView_ = &root_->AddComponent<UseLineView>(useLine_, nullptr, settings_.UseThresholdHeight);

    trails_ = &world.CreateGameObject("Trails", root_);
    Place(*trails_, {0, 0}, {settings_.Screen.x, settings_.Screen.y}, {0, 0});
    entered_.reserve(EnteredReserve);

    turnEnd_ = &world.CreateGameObject("TurnEndButton", root_);
    Place(*turnEnd_, {150, settings_.RowHeight + 100}, {220, 110});
    turnEndImage_ = &turnEnd_->AddComponent<platform::ui::Image>();
    turnEndImage_->SetColor(TurnEndOff);
    turnEnd_->AddComponent<TurnEndClick>(*this);
    // The position is relative to the button, not the hand: (110, 55) is the middle of its 220 by
    // 110 rectangle.
    turnEndLabel_ = &AddLabel(world, "Label", *turnEnd_, {110, 55}, {220, 110}, 40);
    turnEndLabel_->SetText(text::ExtensionLocalization::Localize(TurnEndKey));
    manaLabel_ = &AddLabel(world, "Mana", *root_, {150, settings_.RowHeight + 25}, {260, 50}, 36);
    hintLabel_ = &AddLabel(world, "Hint", *root_, {settings_.Screen.x / 2, UseThresholdY() + 70}, {900, 70}, 40);

    arrowObject_ = &world.CreateGameObject("Arrow", root_);
    Place(*arrowObject_, {0, 0}, {settings_.Screen.x, settings_.Screen.y}, {0, 0});
    arrow_ = &arrowObject_->AddComponent<UIArrowLine>();
    arrow_->SetEndPadding(60);
    GameObject& head = world.CreateGameObject("Head", arrowObject_);
    Place(head, {0, 0}, {settings_.Screen.x, settings_.Screen.y}, {0, 0});
    head_ = &head.AddComponent<UIArrowHead>();
    head_->size = {60, 60};
    head_->SetLine(arrow_);
    // Stays hidden until Aim finds a target that has a point on screen.
    arrowObject_->SetActive(false);
}

// Searches only the active row, so a face that has moved to the leaving list is no longer found by
// its card.
HandCardControl* HandZoneView::ControlOf(const battle::HandCard* card) const {
    for (HandCardControl* c : active_)
        if (c->Card() == card) return c;
    return nullptr;
}

// Gives the face's centre before scrolling. With the default settings a face is 210 by 294 and the
// pitch is 225, so slot 0 is at (130, 273) and slot 1 at (355, 273). The count has no influence:
// the row starts at the left padding and is not centred.
Vector2 HandZoneView::SlotPosition(int32_t index, int32_t count) const {
    (void)count;
    const float w = CardWidth(), h = CardHeight();
    const float x = settings_.Padding.x + w * 0.5f + SlotPitch() * static_cast<float>(index);
    const float y = settings_.RowHeight - h * 0.5f - settings_.Padding.y + settings_.Spacing.y * static_cast<float>(index);
    return {x, y};
}

// The row has one gap fewer than cards, hence count - 1, and an empty hand returns early to keep
// that term from going negative. With the defaults, four cards need 840 + 45 + 50 = 935 pixels and
// fit a width of 1080, while five need 1050 + 60 + 50 = 1160 and may scroll by 80.
float HandZoneView::ScrollRange(int32_t count) const {
    if (count <= 0) return 0;
    const float row = CardWidth() * static_cast<float>(count) + settings_.Spacing.x * static_cast<float>(count - 1) + settings_.Padding.x * 2;
    return std::max(0.0f, row - settings_.Screen.x);
}

Vector2 HandZoneView::ShownSlot(int32_t index) const {
    const Vector2 slot = SlotPosition(index, static_cast<int32_t>(active_.size()));
    return {slot.x + scrollX_, slot.y};
}

// Takes the row over from a running snap by killing it, and measures movement from this position
// on. The position must be hand-local, since TickScroll compares it with PointerPosition. The
// pointer id must be zero or more, because a negative scrollPointer_ means that no drag is
// running.
void HandZoneView::BeginScroll(int pointerId, Vector2 position) {
    if (ScrollRange(static_cast<int32_t>(active_.size())) <= 0) return;
    for (HandCardControl* c : active_)
        if (c->Card() && c->Mode() == HandCardMode::Use) return;
    snap_.Kill();
    scrollPointer_ = pointerId;
    scrollLastX_ = position.x;
    scrollVelocity_ = 0;
}

// True only after the pointer has let go and while the snap still moves the row; the speed counts
// in both directions.
bool HandZoneView::IsScrollCoasting() const {
    return scrollPointer_ < 0 && snap_.IsSnapping() && std::fabs(scrollVelocity_) > HandScrollSnap::CoastingSpeed;
}

// Keeps the scroll between -ScrollRange and 0, then shifts each face's slot by the distance really
// moved. With a range of 80, a request for -100 from -60 ends at -80 and shifts the faces by -20.
void HandZoneView::SetScroll(float x) {
    x = std::clamp(x, -ScrollRange(static_cast<int32_t>(active_.size())), 0.0f);
    const float dx = x - scrollX_;
    if (dx == 0) return;
    scrollX_ = x;
    for (HandCardControl* c : active_) c->ShiftSlot(dx);
}

// Either the held pointer or the snap moves the row in a frame. On the frame of a release the code
// falls through from the drag to the snap, so the row does not pause for a frame.
void HandZoneView::TickScroll(float dt) {
    const float before = scrollX_;
    if (scrollPointer_ >= 0) {
        if (PointerHeld(scrollPointer_)) {
            const float x = PointerPosition(scrollPointer_).x;
            SetScroll(scrollX_ + (x - scrollLastX_));
            // Updated even when the clamp swallowed the movement, so turning back at the end of
            // the row responds at once.
            scrollLastX_ = x;
            // The speed of the drag, smoothed as a scroll view smooths it.
            if (dt > 0) scrollVelocity_ += ((scrollX_ - before) / dt - scrollVelocity_) * std::min(1.0f, dt * 10);
            return;
        }
        // The drag's smoothed velocity is still in place here and is handed to the snap, which
        // decides from it and the current scroll where the row comes to rest.
        scrollPointer_ = -1;
        snap_.OnEndDrag(scrollX_, scrollVelocity_, SlotPitch(), ScrollRange(static_cast<int32_t>(active_.size())));
    }
    if (snap_.IsSnapping()) {
        SetScroll(snap_.Tick(dt));
        // Measured from the clamped scroll rather than taken from the snap, and guarded against a
        // frame of zero length.
        scrollVelocity_ = dt > 0 ? (scrollX_ - before) / dt : 0;
        return;
    }
    scrollVelocity_ = 0;
}

Vector2 HandZoneView::ScreenToLocal(Vector2 screen) const {
    // Until the root is built, the screen position is returned unchanged.
    Vector2 local = screen;
    if (root_) (void)platform::ui::EventSystem::ScreenPointToLocalPointInRectangle(*root_, screen, nullptr, local);
    return local;
}

Vector2 HandZoneView::PointerPosition(int pointerId) const { return ScreenToLocal(events_->PointerPosition(pointerId)); }

bool HandZoneView::PointerHeld(int pointerId) const { return events_->IsPressed(pointerId); }

// ---- the hand's faces

HandCardControl& HandZoneView::AcquireControl() {
    // A reused face comes back unbound and already has its press handler. Attaching the handler
    // only when a face is made keeps one press from being reported twice.
    if (!free_.empty()) {
        HandCardControl* c = free_.back();
        free_.pop_back();
        return *c;
    }
    GameObject* go = makeCard_ ? makeCard_(*root_) : nullptr;
    // Without a factory, or when it returns null, an empty object takes its place, so the code
    // below can count on an object and a view.
    if (!go) go = &GetWorld().CreateGameObject("Card", root_);
    CardView* view = go->GetComponent<CardView>();
    if (!view) view = &go->AddComponent<CardView>();
    Place(*go, {0, 0}, settings_.CardSize);
    auto control = std::make_unique<HandCardControl>(*this, *go, *view);
    // The press on the face: the hand decides what it is. The face's own event handler takes the
    // face's pointer events, so the press joins its chain.
    auto* handler = go->GetComponent<ui::UIEventHandler>();
    if (!handler) handler = &go->AddComponent<ui::UIEventHandler>();
    // The handler keeps this raw pointer. It stays valid because made_ owns the controls through
    // unique_ptr and is never shrunk; growing the vector moves the owners, not the controls.
    HandCardControl* raw = control.get();
    handler->Add(ui::UIEvent::PointDown, std::make_shared<ui::UIEventHandler::Handler>(
                                             [this, raw](platform::ui::PointerEventData& e) { OnCardPointerDown(*raw, e.pointerId, e.position); }));
    made_.push_back(std::move(control));
    return *made_.back();
}

// Parks a face whose leave motion is still running and frees the others at once. It does not touch
// active_, so callers must clear or replace that list themselves. Without a table there is no
// parking, so the face is freed directly.
void HandZoneView::ReleaseControl(HandCardControl& control) {
    if (control.Card() && aiming_ == control.Card()) HideArrow();
    if (control.IsLeaving() && !control.LeaveDone() && table_) {
        leaving_.push_back(&control);
        return;
    }
    control.Bind(nullptr);
    free_.push_back(&control);
}

TrailCard& HandZoneView::LaunchTrail(Vector2 from, Vector2 to, float scale) {
    // The method is public and may be called before Awake, when the trail layer does not exist
    // yet.
    Build();
    // Above the cards made after it.
    if (trails_->Parent()) trails_->SetSiblingIndex(trails_->Parent()->ChildCount() - 1);
    return TrailCard::Launch(*trails_, from, to, scale);
}

// Ends everything tied to the old table before taking the new one, which may be null. The active
// faces are released while table_ still holds the old table, so some may be parked in leaving_;
// that is why the leaving list is emptied after the active one.
void HandZoneView::Bind(battle::UICardHands* table) {
    for (HandCardControl* c : active_) ReleaseControl(*c);
    active_.clear();
    // A new table: the last looks of the old one end now.
    for (HandCardControl* c : leaving_) {
        c->Bind(nullptr);
        free_.push_back(c);
    }
    leaving_.clear();
    entered_.clear();
    scrollX_ = scrollVelocity_ = 0;
    scrollPointer_ = -1;
    snap_.Kill();
    // Assigning an empty subscription drops the old table's callback, so its events no longer
    // reach this view.
    leaveSub_ = Subscription();
    enterSub_ = Subscription();
    reshuffleSub_ = Subscription();
    pileInsertSub_ = Subscription();
    reshuffleTrails_ = 0;
    reshuffleWait_ = 0;
    HideArrow();
    table_ = table;
    // Toasts already in the list count as seen, so a table change does not show an old message as
    // a new hint.
    toastsSeen_ = ToastCount();
    if (!table_) {
        useLineView_->Release();
        return;
    }
    useLineView_->Initialize(table_);
    leaveSub_ = table_->Sort().OnHandLeave().Subscribe([this](battle::HandCard* card, battle::HandLeave how) { OnHandLeave(card, how); });
    enterSub_ = table_->Sort().OnHandEnter().Subscribe([this](battle::HandCard* card, battle::HandEnter from) { OnHandEnter(card, from); });
    reshuffleSub_ = table_->Sort().OnReshuffle().Subscribe([this](int32_t moved) {
        // The first flies at once, the others one after the other.
        if (reshuffleTrails_ == 0) reshuffleWait_ = 0;
        // New trails add to those still waiting, up to the cap: with 5 waiting and 4 more cards
        // moved, 7 remain to fly. A negative count adds nothing.
        reshuffleTrails_ = std::min(settings_.MaxShuffleTrails, reshuffleTrails_ + std::max(0, moved));
    });
    pileInsertSub_ = table_->OnInsertedIntoPile().Subscribe(
        [this](domain::Card* card, domain::CardInsertTarget target) { OnInsertedIntoPile(card, target); });
}

void HandZoneView::SetInsertStage(CardInsertStage* stage) { stage_ = stage; }

void HandZoneView::OnInsertedIntoPile(const domain::Card* card, domain::CardInsertTarget target) {
    CardInsertStage* stage = stage_.Get();
    // The stage is asked first whichever pile is the target; the trail starts at the middle point
    // only if the stage is gone or has no position for this card.
    const std::optional<Vector2> staged = stage ? stage->TakeHandOver(card) : std::nullopt;
    const Vector2 pile = target == domain::CardInsertTarget::Deck ? settings_.DrawPilePoint : settings_.DiscardPoint;
    LaunchTrail(staged.value_or(settings_.MiddlePoint), pile, settings_.TrailScale);
}

// Only starts the look. The face stays in active_ until the next Sync misses its card in the hand,
// and ReleaseControl then parks it because its leave motion is running. A reason not handled here
// starts no motion.
void HandZoneView::OnHandLeave(battle::HandCard* card, battle::HandLeave how) {
    HandCardControl* control = ControlOf(card);
    if (!control) return;
    if (aiming_ == card) HideArrow();
    switch (how) {
        case battle::HandLeave::Discarded:
            // A trail card flies to the pile while the card itself rises and fades where it is.
            if (!control->IsWaitingToDraw()) LaunchTrail(control->Position(), settings_.DiscardPoint, settings_.DiscardTrailScale);
            control->BeginLeave(HandLeaveMotion::Rise, {});
            break;
        case battle::HandLeave::TurnEndDiscard:
            control->BeginLeave(HandLeaveMotion::IntoPile, settings_.DiscardPoint);
            break;
        case battle::HandLeave::Vanished:
            control->BeginLeave(HandLeaveMotion::Dissolve, {});
            break;
        default:
            break;
    }
}

void HandZoneView::OnHandEnter(battle::HandCard* card, battle::HandEnter from) {
    // A drawn card needs no note (it is the default); past the room kept, a card simply gets
    // the drawn card's look.
    if (from == battle::HandEnter::Drawn || entered_.size() == entered_.capacity()) return;
    entered_.emplace_back(card, from);
}

void HandZoneView::TickReshuffle(float dt) {
    if (reshuffleTrails_ <= 0) return;
    reshuffleWait_ -= dt;
    while (reshuffleTrails_ > 0 && reshuffleWait_ <= 0) {
        LaunchTrail(settings_.DiscardPoint, settings_.SpawnPoint, settings_.ReshuffleTrailScale);
        --reshuffleTrails_;
        reshuffleWait_ += settings_.ReshuffleTrailWait;
    }
}

void HandZoneView::TickLeaving(float dt) {
    for (size_t i = 0; i < leaving_.size();) {
        HandCardControl* c = leaving_[i];
        c->Tick(dt);
        if (!c->LeaveDone()) {
            ++i;
            continue;
        }
        c->Bind(nullptr);
        free_.push_back(c);
        // The last entry fills the gap and i stays put, so the moved face is ticked in this same
        // pass. The order of the leaving faces is not kept.
        leaving_[i] = leaving_.back();
        leaving_.pop_back();
    }
}

// Rebuilds the row in the hand's order, reusing a face where both the hand card and the card it
// shows are unchanged. A hand card whose inner card was swapped therefore gets a new face.
void HandZoneView::Sync() {
    if (!table_) {
        for (HandCardControl* c : active_) ReleaseControl(*c);
        active_.clear();
        return;
    }
    const std::vector<domain::IHandCard*>& hand = table_->Sort().HandCards();
    bool same = hand.size() == active_.size();
    // Sizes are compared first, so both lists can be indexed with the same i.
    for (size_t i = 0; same && i < hand.size(); ++i)
        same = active_[i]->Card() == hand[i] && active_[i]->ShownCard() == hand[i]->GetCard();
    if (same) {
        // Notes from cards that entered and left again between two syncs are dropped here;
        // otherwise a later draw of the same card could get the wrong entrance.
        entered_.clear();
        return;
    }
    scratch_.clear();
    int32_t drawn = 0;
    for (domain::IHandCard* h : hand) {
        // Relies on each entry of the table's hand being a battle::HandCard, as the cast is
        // unchecked.
        auto* card = static_cast<battle::HandCard*>(h);
        HandCardControl* kept = nullptr;
        for (HandCardControl*& c : active_) {
            if (c && c->Card() == card && c->ShownCard() == card->GetCard()) {
                kept = c;
                // Clearing the entry claims the face. What is still set in active_ after the loop
                // belongs to no card in the hand and is released below.
                c = nullptr;
                break;
            }
        }
        if (!kept) {
            kept = &AcquireControl();
            kept->Bind(card);
            // scratch_ holds the faces placed so far, so its size is the index of this card in the
            // new row.
            const Vector2 row = SlotPosition(static_cast<int32_t>(scratch_.size()), static_cast<int32_t>(hand.size()));
            const Vector2 slot{row.x + scrollX_, row.y};
            kept->SetSlot(slot, true);
            battle::HandEnter from = battle::HandEnter::Drawn;
            for (const auto& [who, where] : entered_)
                if (who == card) from = where;
            if (from == battle::HandEnter::Drawn) {
                // The paced draw: one card after the other from the pile.
                kept->StartDraw(settings_.DrawWait * static_cast<float>(drawn++), settings_.SpawnPoint);
            } else {
                // A returned card comes from the discard pile, an inserted one from the centre
                // stage (from where the stage showed it, at the size it was shown), each with a
                // trail card along its way.
                CardInsertStage* stage = stage_.Get();
                const std::optional<Vector2> staged =
                    from == battle::HandEnter::Inserted && stage ? stage->TakeHandOver(card->GetCard()) : std::nullopt;
                const Vector2 source = from == battle::HandEnter::FromDiscard ? settings_.DiscardPoint : staged.value_or(settings_.MiddlePoint);
                if (staged) {
                    kept->StartDraw(0, source, 1.0f);
                } else {
                    kept->StartDraw(0, source);
                }
                LaunchTrail(source, slot, settings_.TrailScale);
            }
        }
        scratch_.push_back(kept);
    }
    for (HandCardControl* c : active_)
        if (c) ReleaseControl(*c);
    // Swapping instead of copying keeps both buffers' storage for the next change of the hand.
    active_.swap(scratch_);
    scratch_.clear();
    entered_.clear();
    Relayout(false);
}

void HandZoneView::Relayout(bool immediate) {
    const auto n = static_cast<int32_t>(active_.size());
    // A row that got narrower keeps its scroll inside the new range.
    scrollX_ = std::clamp(scrollX_, -ScrollRange(n), 0.0f);
    for (int32_t i = 0; i < n; ++i) active_[static_cast<size_t>(i)]->SetSlot(ShownSlot(i), immediate);
}

// ---- gestures

void HandZoneView::OnCardPointerDown(HandCardControl& card, int pointerId, Vector2 screen) {
    // Turns a press into a gesture only if no face is already held. The press is tracked before
    // the table hears of it, so it must be dropped again when the table takes it as a selection.
    if (!card.Card() || !table_) return;
    // One card follows one pointer: a press while another gesture runs is not a new gesture.
    for (HandCardControl* c : active_)
        if (c->PtrDown()) return;
    battle::HandCard* headless = card.Card();
    card.TrackPress(pointerId, ScreenToLocal(screen));
    // Each new gesture starts its target stepping afresh and does not carry on from the previous
    // drag.
    stepper_.Reset();
    headless->Press();
    // A hand selection takes the press as its tap; no gesture follows.
    if (card.Card() != headless || headless->IsSelectionHooked() || !headless->IsCardViewAlive()) {
        card.DropPress();
        return;
    }
    card.States().OnPointerDown(card);
}

void HandZoneView::OnCardModeChanged(HandCardControl& card, HandCardMode mode) {
    // The arrow belongs to the use mode; a change to another mode hides it at once, but only if
    // this card is the one aiming.
    if (mode != HandCardMode::Use && aiming_ == card.Card()) HideArrow();
}

void HandZoneView::AfterExecute(HandCardControl& card, bool stillInHand, size_t toastsBefore) {
    if (!stillInHand || !table_) return;
    // The table refused: a use condition's failure was toasted (shown below); otherwise say why.
    if (ToastCount() > toastsBefore) return;
    const battle::HandCard* headless = card.Card();
    // Mana is tested before the target, so a card that lacks both reports the mana.
    if (headless && !headless->HasEnoughMana()) {
        ShowHint(NotEnoughManaKey);
    } else if (headless && headless->GetCard() && headless->GetCard()->TargetType() != tables::CardTargetType::Instance) {
        ShowHint(NoTargetKey);
    } else {
        ShowHint(CannotUseKey);
    }
}

void HandZoneView::ShowHint(std::string_view key) {
    // Only a view of the key is kept, so the key's characters must outlive the hint; the callers
    // here pass the class's constants.
    hintKey_ = key;
    hintText_ = text::ExtensionLocalization::Localize(key);
    hintLeft_ = HintSeconds;
    if (hintLabel_) hintLabel_->SetText(hintText_);
}

// Two faces overlap when their centres are closer than half the sum of their scaled sizes on both
// axes. At scale 1 and default sizes that is 210 across and 294 up, so resting neighbours 225
// apart do not touch. Only faces in the Origin mode are pushed.
void HandZoneView::BumpNeighbours(HandCardControl& mover, float dx) {
    const float w = CardWidth(), h = CardHeight();
    const Vector2 p = mover.Position();
    for (HandCardControl* other : active_) {
        if (other == &mover || !other->Card() || other->Mode() != HandCardMode::Origin) continue;
        const Vector2 q = other->Position();
        const float sw = (w * mover.Scale() + w * other->Scale()) / 2, sh = (h * mover.Scale() + h * other->Scale()) / 2;
        if (std::fabs(p.x - q.x) < sw && std::fabs(p.y - q.y) < sh) other->Bump(dx);
    }
}

void HandZoneView::ClickTurnEnd() {
    if (!table_) return;
    // Gestures end first, so no card is still held or dragged when the table handles the turn end.
    CancelGestures();
    table_->OnClickTurnEnd();
}

void HandZoneView::OnApplicationFocus(bool hasFocus) {
    if (!hasFocus) CancelGestures();
}

void HandZoneView::CancelGestures() {
    if (scrollPointer_ >= 0) {
        // A scroll let go where it is comes to rest on a boundary.
        scrollPointer_ = -1;
        // Zero velocity is passed, so the row settles from where it stands without a flick.
        snap_.OnEndDrag(scrollX_, 0, SlotPitch(), ScrollRange(static_cast<int32_t>(active_.size())));
    }
    for (HandCardControl* c : active_) {
        if (!c->Card()) continue;
        // Read before DropPress, which ends the press this test looks at. Faces that were at rest
        // are not sent through a state change.
        const bool gesture = c->PtrDown() || c->Mode() != HandCardMode::Origin;
        c->DropPress();
        if (gesture) c->ChangeState(HandCardMode::Origin);
    }
    HideArrow();
}

// ---- aiming

void HandZoneView::HideArrow() {
    aiming_ = nullptr;
    if (arrowObject_ && arrowObject_->ActiveSelf()) arrowObject_->SetActive(false);
}

// Picks the target for the dragged card, tells the table's handler, then draws the arrow to
// whatever target the handler reports. Needs a bound table. It hides the arrow when the handler is
// not in target mode for this very card or the target has no point on screen.
void HandZoneView::Aim(HandCardControl& card) {
    battle::HandsTargetHandler& targets = table_->TargetHandler();
    battle::HandCard* headless = card.Card();
    domain::Card* played = headless ? headless->GetCard() : nullptr;
    domain::IBattleContext* context = table_->Context();
    if (!played || !context || !targets.IsTargetMode() || targets.SelectedCard() != headless) {
        HideArrow();
        return;
    }
    const tables::CardTargetType type = played->TargetType();
    domain::Creature* caster = context->Caster();
    domain::Creature* end = nullptr;
    candidates_.clear();
    if (type == tables::CardTargetType::Player) {
        end = caster;
    } else {
        const bool allies = type == tables::CardTargetType::OneAlly;
        if (allies) {
            if (domain::Creature* player = context->Player(); player && player->IsAlive()) candidates_.push_back(player);
            for (domain::Creature* buddy : context->AllyBuddies())
                if (buddy && buddy->IsAlive()) candidates_.push_back(buddy);
        } else if (const domain::IEnemyField* field = context->GameProceduralMapHandler()) {
            for (domain::Creature* enemy : field->Enemies())
                if (enemy && enemy->IsReserveAlive()) candidates_.push_back(enemy);
        }
        // Left to right on screen; equal x keep the list's order.
        sortedX_.clear();
        sortedCandidates_.clear();
        for (domain::Creature* c : candidates_) {
            Vector2 at{};
            // Creatures without a point on screen cannot be stepped to, and without a point source
            // the candidate list stays empty.
            if (!points_ || !points_->CenterOf(*c, at)) continue;
            // upper_bound places a new entry after those with equal x. Creatures at x 300, 100 and
            // 300 come out as second, first, third. The two lists get the same insert position, so
            // one index serves both.
            const auto pos = std::upper_bound(sortedX_.begin(), sortedX_.end(), at.x) - sortedX_.begin();
            sortedX_.insert(sortedX_.begin() + pos, at.x);
            sortedCandidates_.insert(sortedCandidates_.begin() + pos, c);
        }
        // Uses the raw screen x, not the hand-local one, because the candidates' points and the
        // width passed in are in screen pixels too. A negative result means no target.
        const int32_t index = stepper_.Resolve(sortedX_, events_->PointerPosition(card.PointerId()).x, settings_.Screen.x);
        domain::Creature* stepped = index >= 0 ? sortedCandidates_[static_cast<size_t>(index)] : nullptr;
        domain::Creature* aimed = allies ? targets.TargetAlly() : targets.TargetEnemy();
        if (stepped != aimed) {
            // The card's preview marks move to the new target.
            const bool retell = allies || aimed != nullptr;
            // The old target must still be set when the card is told Origin, and the new one
            // before it is told its real mode again; swapping these steps would update the marks
            // for the wrong creature. A first enemy aim, with nothing aimed before, skips both
            // calls.
            if (retell) played->OnHandCardMode(HandCardMode::Origin, context);
            if (allies) {
                targets.SetTargetAlly(stepped);
            } else {
                targets.SetAutoTarget(stepped);
            }
            if (retell) played->OnHandCardMode(headless->Mode(), context);
        }
        // Read back from the handler rather than taken from stepped, so the arrow shows the target
        // the table holds.
        end = allies ? targets.TargetAlly() : targets.TargetEnemy();
    }
    Vector2 endScreen{};
    if (!end || !points_ || !points_->CenterOf(*end, endScreen)) {
        HideArrow();
        return;
    }
    aiming_ = headless;
    // The arrow starts at the middle of the card's top edge: half the scaled height above its
    // centre, which is 147 pixels at scale 1 with the default size.
    const Vector2 from{card.Position().x, card.Position().y + CardHeight() * card.Scale() / 2};
    if (!arrowObject_->ActiveSelf()) arrowObject_->SetActive(true);
    // Moved to the end of its siblings each time, as faces and trails made or raised later would
    // otherwise cover it.
    if (arrowObject_->Parent()) arrowObject_->SetSiblingIndex(arrowObject_->Parent()->ChildCount() - 1);
    arrow_->SetPositions(from, ScreenToLocal(endScreen));
    // A buddy's aim is drawn fainter.
    const bool buddy = caster && caster != context->Player();
    const float alpha = buddy ? BuddyArrowAlpha : 1.0f;
    // The vertices are marked dirty only when the alpha changes, not on each frame of a drag.
    if (arrow_->startColor.a != alpha) {
        arrow_->startColor.a = arrow_->endColor.a = alpha;
        arrow_->SetVerticesDirty();
    }
    arrow_->Rebuild();
    head_->Follow();
}

// ---- per frame

void HandZoneView::RefreshLabels() {
    const int turnEnd = table_ && table_->IsTurnEndButtonOn() ? 1 : 0;
    if (turnEnd != shownTurnEnd_) {
        shownTurnEnd_ = turnEnd;
        turnEndImage_->SetColor(turnEnd ? TurnEndOn : TurnEndOff);
    }
    const int32_t mana = table_ ? table_->Mana().CurrentMana() : -1;
    const int32_t maxMana = table_ ? table_->Mana().BaseMana() : -1;
    if (mana != shownMana_ || maxMana != shownMaxMana_) {
        shownMana_ = mana;
        shownMaxMana_ = maxMana;
        if (mana < 0) {
            manaLabel_->SetText(std::string());
        } else {
            text::ExtensionLocalization::LocalizeFormatInto(labelScratch_, labelScratch2_, ManaKey, mana, maxMana);
            manaLabel_->SetText(labelScratch_);
        }
    }
    // A list that shrank only resets the count, so the next toast after a clear is still noticed;
    // several new toasts in one frame show just the newest.
    if (toasts_ && toasts_->size() != toastsSeen_) {
        const bool grew = toasts_->size() > toastsSeen_;
        toastsSeen_ = toasts_->size();
        if (grew) {
            const std::string& last = toasts_->back();
            // The table toasts either a key of the language table or a text already localized.
            hintKey_ = {};
            hintText_ = last.rfind("Code.", 0) == 0 ? text::ExtensionLocalization::Localize(last) : last;
            hintLeft_ = HintSeconds;
            hintLabel_->SetText(hintText_);
        }
    }
}

void HandZoneView::Update() {
    Build();
    battle::UICardHands* table = tableSource_ ? tableSource_() : nullptr;
    // Comes before Sync, so the hand compared below belongs to the current table and no face of
    // the old one is left in the row.
    if (table != table_) Bind(table);
    const float dt = GetWorld().Time().DeltaTime;
    Sync();
    HandCardControl* dragged = nullptr;
    for (HandCardControl* c : active_) {
        battle::HandCard* headless = c->Card();
        // A card played this frame has left the hand; the next frame's sync lets its face go.
        if (!headless || !headless->IsCardViewAlive() || !table_->Sort().Contains(headless)) continue;
        c->SyncMode();
        // The release is polled, not received as an event. It may play the card, so the next line
        // checks the binding and the view again before more gesture code runs.
        if (c->PtrDown() && !PointerHeld(c->PointerId())) c->States().OnInputPtrUp(*c);
        if (c->Card() != headless || !headless->IsCardViewAlive()) continue;
        if (c->CanInteract()) {
            c->States().OnUpdate(*c, dt);
        } else if (c->PtrDown() || c->Mode() != HandCardMode::Origin) {
            // The input window closed under the gesture.
            c->DropPress();
            c->ChangeState(HandCardMode::Origin);
        }
        // Tested after the update, since the state may have just entered or left the use mode.
        if (c->Card() == headless && headless->IsCardViewAlive() && headless->Mode() == HandCardMode::Use) dragged = c;
    }
    if (dragged) {
        Aim(*dragged);
    } else if (aiming_) {
        HideArrow();
    }
    if (arrow_ && arrowObject_->ActiveSelf()) {
        arrow_->Animate(dt);
        head_->Follow();
    }
    // Scrolling moves the slots before the faces tick, so they head for this frame's slots.
    TickScroll(dt);
    TickReshuffle(dt);
    for (HandCardControl* c : active_) c->Tick(dt);
    TickLeaving(dt);
    RefreshLabels();
    if (hintLeft_ > 0) {
        hintLeft_ -= dt;
        if (hintLeft_ <= 0) {
            hintLeft_ = 0;
            // The key goes with the text, so HintKey and HintText both read as empty once the time
            // is up.
            hintKey_ = {};
            hintText_.clear();
            hintLabel_->SetText(std::string());
        }
    }
}

}  // namespace cb::ingame

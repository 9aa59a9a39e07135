/*
 * Shows the cards a buddy brings as face-down cards that turn over one by one. UISet rebuilds the
 * cards, lays them out and starts a cancellable sequence that awaits their flips; a tap cuts this
 * short through RevealAll, which the sequence also calls at its end. A card's flip is a coroutine
 * waiting on a turn that its Update advances, so clearing the turn also ends the wait. ShowAsync
 * wraps the popup into a task that lasts until it is closed, and the presentation port awaits one
 * such task per buddy.
 */
#include "ingame/rooms/UIBuddyCardView.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "domain/card/Card.h"
#include "core/routines/TaskExtensions.h"
#include "domain/creature/Buddy.h"
#include "ingame/card/CardView.h"
#include "ingame/card/CardViewModel.h"
#include "ingame/rewards/UICardView.h"
#include "ingame/rooms/RoomWidgets.h"
#include "managers/sound/ISoundService.h"
#include "platform/async/Awaitables.h"
#include "platform/async/OperationCanceledException.h"
#include "platform/base/Log.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/World.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/RectTransform.h"
#include "text/language/ExtensionLocalization.h"

namespace cb::ingame {

using platform::async::CancellationToken;
using platform::async::Task;
using platform::engine::GameObject;

namespace {

constexpr float kRevealScreenWidth = 1080.0f;
constexpr float kRevealScreenHeight = 2160.0f;
// Degrees to radians, for the cosine in SetAngle.
constexpr float kDegrees = 3.14159265358979f / 180.0f;

platform::ui::Color BackColor(CardGradeState grade) {
    switch (grade) {
        case CardGradeState::Rare: return {0.16f, 0.30f, 0.55f, 1.0f};
        case CardGradeState::Hero: return {0.42f, 0.20f, 0.52f, 1.0f};
        case CardGradeState::Special: return {0.58f, 0.42f, 0.12f, 1.0f};
        default: return {0.26f, 0.28f, 0.33f, 1.0f};
    }
}

float EaseOutQuad(float t) { return 1.0f - (1.0f - t) * (1.0f - t); }

}  // namespace

// ---- BackFlipCard

BackFlipCard& BackFlipCard::Create(platform::engine::World& world, GameObject& parent, const MakeFace& makeFace, managers::IAtlasService* atlas,
                                   managers::ISoundService* sound) {
    GameObject& go = core::UiChild(world, parent, "BackFlipCard");
    platform::ui::RectTransform::Of(go).SetSizeDelta({Width, Height});
    auto& card = go.AddComponent<BackFlipCard>();
    card.atlas_ = atlas;
    card.sound_ = sound;
    // The face factory is optional and may return null; a plain child then serves as the face. A
    // CardView already on the face is reused, otherwise one is added.
    GameObject* face = makeFace ? makeFace(go) : nullptr;
    if (!face) face = &core::UiChild(world, go, "Card");
    platform::ui::RectTransform::Of(*face).SetSizeDelta({Width, Height});
    card.face_ = face;
    card.cardView_ = face->GetComponent<CardView>();
    if (!card.cardView_) card.cardView_ = &face->AddComponent<CardView>();
    GameObject& back = core::UiChild(world, go, "Back");
    platform::ui::RectTransform::Of(back).SetSizeDelta({Width, Height});
    card.backPlate_ = &back.AddComponent<platform::ui::Image>();
    card.backMark_ = &rooms::MakeLabel(world, back, {Width, 120}, {0, 0}, 96, platform::ui::TextAnchor::MiddleCenter);
    card.backMark_->SetText("?");
    card.backMark_->SetColor(rooms::kTitleText);
    card.back_ = &back;
    return card;
}

// Makes the card ready to flip: contents bound, back showing, angle 0 and revealed_ false. It can
// be called again on a card that was already turned.
void BackFlipCard::Setup(domain::Card& card, int32_t enhance) {
    auto model = std::make_unique<CardViewModel>(card, enhance, atlas_, nullptr);
    // The grade is read before the model is moved into the card view.
    grade_ = model->GradeState.Value();
    if (grade_ == CardGradeState::Curse) {
        log::Warning("[BackFlipCard] Curse 등급은 뒷면·FX 미저작 — Normal로 폴백. Card=" + std::string(card.CodeName()));
        // Only grade_ falls back, which decides the back's colour, the sound and the ranking in
        // RevealAll. The face still gets the model as it was built.
        grade_ = CardGradeState::Normal;
    }
    face_->SetActive(true);
    cardView_->Initialize(std::move(model));
    backPlate_->SetColor(BackColor(grade_));
    // A turn left over from earlier is dropped, or Update would go on changing the angle set
    // below.
    turn_.reset();
    back_->SetActive(true);
    face_->SetActive(false);
    SetAngle(0.0f);
    revealed_ = false;
}

const char* BackFlipCard::RevealSfx(CardGradeState grade) {
    switch (grade) {
        case CardGradeState::Rare: return "SFX_CardViewerPopup_Rare";
        case CardGradeState::Hero: return "SFX_CardViewerPopup_Hero";
        case CardGradeState::Special: return "SFX_CardViewerPopup_Special";
        default: return "SFX_CardViewerPopup_Normal";
    }
}

void BackFlipCard::SetAngle(float degrees) {
    angle_ = degrees;
    // A turn about the vertical axis, seen face on.
    const float width = std::cos(degrees * kDegrees);
    // The turn is shown by narrowing the card to the cosine of its angle: 60 degrees gives half
    // the width. At 90 degrees rounding can make the cosine slightly negative, which would mirror
    // the card, so it is cut off at 0.
    GetGameObject().GetTransform().SetLocalScale({std::max(0.0f, width), 1.0f, 1.0f});
}

void BackFlipCard::Update() {
    if (!turn_) return;
    turn_->Elapsed += GetWorld().Time().DeltaTime;
    const float t = turn_->Duration <= 0.0f ? 1.0f : std::min(1.0f, turn_->Elapsed / turn_->Duration);
    // The easing starts fast and slows down: halfway through a turn from 0 to 90 the eased value
    // is 0.75, so the angle is 67.5 degrees.
    SetAngle(turn_->From + (turn_->To - turn_->From) * EaseOutQuad(t));
    // Clearing the turn is the signal TurnAsync waits for, so it comes after the final angle is
    // set.
    if (t >= 1.0f) turn_.reset();
}

// Hands the turn to Update and waits until it is gone, either because it ran out or because
// RevealImmediate dropped it. The caller can't tell which from the result and has to look at
// revealed_.
Task<void> BackFlipCard::TurnAsync(float from, float to, float duration, CancellationToken ct) {
    SetAngle(from);
    turn_ = Turn{from, to, duration, 0.0f};
    co_await platform::async::WaitUntil([this] { return !turn_.has_value(); }, ct);
}

Task<void> BackFlipCard::FlipAsync(float halfDuration, CancellationToken ct) {
    if (revealed_) co_return;
    // The flip is two turns of halfDuration, with the sides swapped while the card is edge on and
    // has no width.
    auto first = TurnAsync(0.0f, 90.0f, halfDuration, ct);
    co_await first;
    ct.ThrowIfCancellationRequested();
    // RevealImmediate may have shown the face during the first turn; a second turn would then fold
    // an open card again.
    if (revealed_) co_return;
    Reveal(true);
    // Starting at -90 keeps the width at 0 across the swap, and the card widens again as the angle
    // rises to 0.
    auto second = TurnAsync(-90.0f, 0.0f, halfDuration, ct);
    co_await second;
}

void BackFlipCard::Reveal(bool playSound) {
    // The flag lets a card reveal, and sound, once per Setup, whichever of the flip and the
    // immediate reveal gets there first.
    if (revealed_) return;
    revealed_ = true;
    back_->SetActive(false);
    face_->SetActive(true);
    if (playSound && sound_) sound_->PlaySFX(RevealSfx(grade_));
}

void BackFlipCard::RevealImmediate(bool playSound) {
    // Dropping the turn releases a waiting FlipAsync and keeps Update from overwriting the angle 0
    // set next. This matters even for a card already revealed, which may still be in its second
    // turn.
    turn_.reset();
    SetAngle(0.0f);
    Reveal(playSound);
}

// ---- UIBuddyCardView

UIBuddyCardView& UIBuddyCardView::Create(platform::engine::World& world, MakeFace makeFace, managers::IAtlasService* atlas,
                                         managers::ISoundService* sound) {
    GameObject& go = world.CreateGameObject("UIBuddyCardView");
    platform::ui::RectTransform::Of(go);
    auto& canvas = go.AddComponent<platform::ui::Canvas>();
    canvas.SetScreenSize({kRevealScreenWidth, kRevealScreenHeight});
    canvas.SetSortingOrder(SortingOrder);
    auto& view = go.AddComponent<UIBuddyCardView>();
    view.makeFace_ = std::move(makeFace);
    view.atlas_ = atlas;
    view.sound_ = sound;
    // Build needs the component on its object, and UISet later relies on the labels, buttons and
    // card root it creates. The popup stays inactive until UISet.
    view.Build();
    go.SetActive(false);
    return view;
}

void UIBuddyCardView::Build() {
    platform::engine::World& world = GetWorld();
    GameObject& self = GetGameObject();
    // The whole popup takes the taps: one anywhere reveals the rest.
    GameObject& fade = core::UiChild(world, self, "Fade");
    rooms::Fill(fade);
    fade.AddComponent<platform::ui::Image>().SetColor(rooms::kBackdrop);

    GameObject& name = core::UiChild(world, self, "Name");
    platform::ui::RectTransform::Of(name).SetAnchoredPosition({0, 820});
    name_ = &rooms::MakeLabel(world, name, {1000, 120}, {0, 0}, 60, platform::ui::TextAnchor::MiddleCenter);
    name_->SetBold(true);
    name_->SetColor(rooms::kTitleText);
    GameObject& message = core::UiChild(world, self, "Message");
    platform::ui::RectTransform::Of(message).SetAnchoredPosition({0, 700});
    message_ = &rooms::MakeLabel(world, message, {1000, 100}, {0, 0}, 40, platform::ui::TextAnchor::MiddleCenter);
    message_->SetColor(rooms::kBodyText);

    cardRoot_ = &core::UiChild(world, self, "CardRoot");

    GameObject& exit = core::UiChild(world, self, "ExitButton");
    auto& exitRect = platform::ui::RectTransform::Of(exit);
    exitRect.SetSizeDelta({360, 120});
    exitRect.SetAnchoredPosition({0, -820});
    exit.AddComponent<platform::ui::Image>().SetColor(rooms::kButtonPlate);
    exit.AddComponent<rooms::Tap>([this] { ClosePopupUI(); });
    rooms::MakeLabel(world, exit, {340, 110}, {0, 0}, 44, platform::ui::TextAnchor::MiddleCenter).SetText(text::Localize(CloseKey));
    exit_ = &exit;
    // Exit and deck buttons start hidden and appear in RevealAll, once the cards are open.
    exit.SetActive(false);

    GameObject& deck = core::UiChild(world, self, "CardViewButton");
    auto& deckRect = platform::ui::RectTransform::Of(deck);
    deckRect.SetSizeDelta({360, 120});
    deckRect.SetAnchoredPosition({0, -660});
    deck.AddComponent<platform::ui::Image>().SetColor(rooms::kQuietPlate);
    deck.AddComponent<rooms::Tap>([this] { ShowDeck(); });
    rooms::MakeLabel(world, deck, {340, 110}, {0, 0}, 44, platform::ui::TextAnchor::MiddleCenter).SetText(text::Localize(DeckButtonKey));
    deck_ = &deck;
    deck.SetActive(false);
}

// Viewer and source are both needed for the deck button. RevealAll decides whether to show it, so
// a change made after the reveal doesn't affect the button until the next one.
void UIBuddyCardView::SetDeckViewer(UICardView* viewer, DeckSource source) {
    deckViewer_ = viewer;
    deckSource_ = std::move(source);
}

void UIBuddyCardView::ShowDeck() {
    if (!buddy_ || !deckViewer_ || !deckSource_ || !revealDone_) return;
    // The deck is asked for on each tap, so the viewer gets what the source returns at that
    // moment.
    const BuddyDeck deck = deckSource_(*buddy_);
    // Over the popup, as a popup opened from it.
    if (auto* canvas = deckViewer_->GetGameObject().GetComponent<platform::ui::Canvas>()) canvas->SetSortingOrder(SortingOrder + 1);
    deckViewer_->UISet(deck.Cards, deck.Enhances, text::LocalizeFormat(DeckTitleKey, buddy_->DisplayName()));
}

// Spreads n cards over as few rows as maxPerRow allows, as evenly as possible, with the longer
// rows on top. Seven cards at five per row give two rows of 4 and 3, not 5 and 2.
std::vector<Vector2> UIBuddyCardView::LayoutPositions(size_t n, int32_t maxPerRow, float columnSpacing, float rowSpacing, float centerY) {
    std::vector<Vector2> places;
    if (n == 0) return places;
    const size_t perRow = static_cast<size_t>(std::max(1, maxPerRow));
    // Rounds up: (7 + 4) / 5 is 2. As n is at least 1 here, rows is too, and the division below is
    // defined.
    const size_t rows = (n + perRow - 1) / perRow;
    const size_t base = n / rows;
    const size_t longer = n - rows * base;
    for (size_t i = 0; i < rows; ++i) {
        const size_t k = base + (i < longer ? 1 : 0);
        // Rows are centred on centerY: two rows lie half a rowSpacing above and below it. The
        // cards within a row are centred on 0 in the same way, so four stand at -1.5, -0.5, 0.5
        // and 1.5 column spacings.
        const float y = centerY + ((static_cast<float>(rows) - 1.0f) / 2.0f - static_cast<float>(i)) * rowSpacing;
        for (size_t j = 0; j < k; ++j)
            places.push_back({(static_cast<float>(j) - (static_cast<float>(k) - 1.0f) / 2.0f) * columnSpacing, y});
    }
    return places;
}

void UIBuddyCardView::UISet(const domain::Buddy* buddy, const std::vector<domain::Card*>& cards, const std::vector<int32_t>& enhances) {
    buddy_ = buddy;
    name_->SetText(buddy ? buddy->DisplayName() : std::string());
    message_->SetText(text::Localize(MessageKey));
    // The old sequence walks cards_, so it is cancelled before those cards are destroyed.
    if (sequence_) sequence_->Cancel();
    ClearCards();
    revealDone_ = false;
    exit_->SetActive(false);
    deck_->SetActive(false);
    for (size_t i = 0; i < cards.size(); ++i) {
        if (!cards[i]) continue;
        BackFlipCard& card = BackFlipCard::Create(GetWorld(), *cardRoot_, makeFace_, atlas_, sound_);
        // The index is that of the input list, so skipped null cards don't shift the enhance
        // values. A list that is too short counts as 0 for the rest.
        card.Setup(*cards[i], i < enhances.size() ? enhances[i] : 0);
        cards_.push_back(&card);
    }
    // Laid out by the cards actually created, so null entries leave no gaps and places matches
    // cards_ index for index.
    const std::vector<Vector2> places = LayoutPositions(cards_.size(), MaxPerRow, ColumnSpacing, RowSpacing, CenterY);
    for (size_t i = 0; i < cards_.size(); ++i) {
        auto& rect = platform::ui::RectTransform::Of(cards_[i]->GetGameObject());
        rect.SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
        rect.SetPivot({0.5f, 0.5f});
        rect.SetAnchoredPosition(places[i]);
    }
    GetGameObject().SetActive(true);
    // A cancelled source can't be used again, so a new one is made. The sequence starts last, when
    // the cards it walks are in place.
    sequence_.emplace();
    core::TaskExtensions::FireAndLog(PlaySequenceAsync(sequence_->Token()));
}

Task<void> UIBuddyCardView::PlaySequenceAsync(CancellationToken ct) {
    for (size_t i = 0; i < cards_.size(); ++i) {
        auto flip = cards_[i]->FlipAsync(HalfFlipDuration, ct);
        co_await flip;
        // RevealAll may have run during the flip; the remaining cards are then open, and the call
        // after the loop does nothing.
        if (revealDone_) break;
        if (i + 1 < cards_.size()) {
            // Whole milliseconds of game time, truncated.
            const double interval = std::floor(CardInterval * 1000.0 + 1e-6) / 1000.0;
            co_await platform::async::Delay(interval, platform::async::DelayType::Scaled, ct);
        }
    }
    RevealAll();
}

void UIBuddyCardView::RevealAll() {
    if (revealDone_) return;
    // Set first, so the tap and the end of the sequence can both call this and only one takes
    // effect.
    revealDone_ = true;
    // Several cards opening at once play one sound, that of the highest grade still hidden; on a
    // tie the earliest card keeps it. If all are open already, loudest stays null and nothing
    // sounds.
    BackFlipCard* loudest = nullptr;
    for (BackFlipCard* card : cards_)
        if (!card->IsRevealed() && (!loudest || static_cast<int32_t>(card->Grade()) > static_cast<int32_t>(loudest->Grade()))) loudest = card;
    for (BackFlipCard* card : cards_) card->RevealImmediate(card == loudest);
    exit_->SetActive(true);
    deck_->SetActive(buddy_ && deckViewer_ && deckSource_);
}

void UIBuddyCardView::OnPointerClick(platform::ui::PointerEventData&) { RevealAll(); }

void UIBuddyCardView::ClearCards() {
    for (BackFlipCard* card : cards_) {
        // Switching the card off takes it off the screen here, whenever its destruction is carried
        // out.
        card->GetGameObject().SetActive(false);
        GetWorld().Destroy(card->GetGameObject());
    }
    cards_.clear();
}

void UIBuddyCardView::ClosePopupUI() {
    if (!Shown()) return;
    // Cancelling comes before clearing, as the sequence uses the cards.
    if (sequence_) sequence_->Cancel();
    sequence_.reset();
    ClearCards();
    buddy_ = nullptr;
    GetGameObject().SetActive(false);
    // The callback is moved out and called last: it can set a new OnClose or open the popup again
    // without having its own function replaced while it runs, or its new state torn down.
    if (auto onClose = std::move(OnClose)) onClose();
}

void UIBuddyCardView::OnDestroy() {
    if (sequence_) sequence_->Cancel();
}

Task<void> UIBuddyCardView::ShowAsync(const domain::Buddy* buddy, const std::vector<domain::Card*>& cards, const std::vector<int32_t>& enhances,
                                      CancellationToken ct) {
    bool closed = false;
    UISet(buddy, cards, enhances);
    // Set after UISet and holding a reference to a local of this coroutine, so it must not outlive
    // the call.
    OnClose = [&closed] { closed = true; };
    struct Leave {
        UIBuddyCardView& view;
        // Runs however the wait ends. The callback is dropped first, so that closing here doesn't
        // raise it. After a normal close the popup is already hidden and ClosePopupUI returns at
        // once; after an exception it closes what is still open.
        ~Leave() {
            view.OnClose = nullptr;
            view.ClosePopupUI();
        }
    } leave{*this};
    co_await platform::async::WaitUntil([&closed] { return closed; }, ct);
}

bool UIBuddyCardView::Shown() const { return GetGameObject().ActiveSelf(); }
const std::string& UIBuddyCardView::Name() const { return name_->Text(); }
const std::string& UIBuddyCardView::Message() const { return message_->Text(); }

// ---- the presentation port

Task<void> BuddyRevealFx::BuddyCardsObtain(std::vector<domain::BuddyCardDraw> draws, Ct ct) {
    // One popup per buddy, its cards in draw order, the buddies in the order they first drew.
    std::vector<const domain::Buddy*> order;
    // Draws of A, B, A give the order A, B. Buddies are compared by pointer, and draws without one
    // are left out.
    for (const domain::BuddyCardDraw& draw : draws)
        if (draw.Buddy && std::find(order.begin(), order.end(), draw.Buddy.get()) == order.end()) order.push_back(draw.Buddy.get());
    for (const domain::Buddy* buddy : order) {
        std::vector<domain::Card*> cards;
        std::vector<int32_t> enhances;
        for (const domain::BuddyCardDraw& draw : draws)
            if (draw.Buddy.get() == buddy && draw.Card) {
                cards.push_back(draw.Card);
                enhances.push_back(draw.Enhance);
            }
        // A buddy whose draws hold no card gets no popup.
        if (cards.empty()) continue;
        auto shown = view_.ShowAsync(buddy, cards, enhances, ct);
        // Waiting here keeps the popups apart: the next buddy's cards are set once this one is
        // closed. An exception ends the loop, and the remaining buddies aren't shown.
        co_await shown;
    }
}

}  // namespace cb::ingame

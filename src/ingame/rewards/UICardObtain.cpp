/*
 * Runs the popup in phases on a frame clock: UISet lays out the grid and resets the state, Update
 * flies the cards in, Cancel starts the close, Update flies them out and Finish hides the popup.
 * The flags entryComplete_ and closing_ select the phase, and elapsed_ restarts at zero for each
 * flight. faces_, groups_, starts_ and finalPositions_ are read by the same card index, so they
 * must cover shown_ entries while a flight runs. Create must come first, since it builds the
 * container and the close button that UISet uses unchecked.
 */
#include "ingame/rewards/UICardObtain.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <utility>

#include "domain/card/Card.h"
#include "ingame/card/CardView.h"
#include "ingame/card/CardViewModel.h"
#include "platform/async/Awaitables.h"
#include "platform/engine/World.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/RectTransform.h"
#include "text/language/ExtensionLocalization.h"

namespace cb::ingame {
namespace {

using platform::engine::GameObject;

constexpr float kObtainScreenWidth = 1080.0f;
constexpr float kObtainScreenHeight = 2160.0f;
constexpr platform::ui::Color kObtainBackdrop{0.05f, 0.06f, 0.09f, 1.0f};
constexpr platform::ui::Color kObtainPlate{0.12f, 0.13f, 0.18f, 1.0f};

float Clamp01(float t) { return std::clamp(t, 0.0f, 1.0f); }

// The overshooting ease-out of the entry.
float EaseOutBack(float t) {
    // The curve gives 0 at t = 0 and 1 at t = 1, but peaks near 1.1 at about t = 0.58. Position
    // and scale therefore run some 10% past their targets before settling, so callers must not
    // assume a result within 0 to 1.
    constexpr float c1 = 1.70158f;
    constexpr float c3 = c1 + 1.0f;
    const float u = t - 1.0f;
    return 1.0f + c3 * u * u * u + c1 * u * u;
}

float EaseInCubic(float t) { return t * t * t; }

Vector2 Lerp(Vector2 a, Vector2 b, float t) { return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t}; }

void SetScale(GameObject& go, float s) { platform::ui::RectTransform::Of(go).SetLocalScale({s, s, 1.0f}); }

// Forwards the tap without checking the phase; Cancel itself decides whether the tap counts.
class ObtainCloseTap final : public platform::engine::Component, public platform::ui::IPointerClickHandler {
public:
    explicit ObtainCloseTap(UICardObtain& popup) : popup_(popup) {}
    void OnPointerClick(platform::ui::PointerEventData&) override { popup_.Cancel(); }

private:
    UICardObtain& popup_;
};

}  // namespace

UICardObtain& UICardObtain::Create(platform::engine::World& world, MakeFace makeFace, managers::IAtlasService* atlas) {
    GameObject& go = world.CreateGameObject("UICardObtain");
    platform::ui::RectTransform::Of(go);
    auto& canvas = go.AddComponent<platform::ui::Canvas>();
    canvas.SetScreenSize({kObtainScreenWidth, kObtainScreenHeight});
    canvas.SetSortingOrder(SortingOrder);
    auto& popup = go.AddComponent<UICardObtain>();
    popup.makeFace_ = std::move(makeFace);
    popup.atlas_ = atlas;
    // Build fills container_, close_ and closeGroup_, which stay null until then.
    popup.Build();
    go.SetActive(false);
    return popup;
}

void UICardObtain::Build() {
    platform::engine::World& world = GetWorld();
    GameObject& self = GetGameObject();
    GameObject& backdrop = world.CreateGameObject("Backdrop", &self);
    auto& backRect = platform::ui::RectTransform::Of(backdrop);
    backRect.SetAnchors({0, 0}, {1, 1});
    backRect.SetOffsetMin({0, 0});
    backRect.SetOffsetMax({0, 0});
    backdrop.AddComponent<platform::ui::Image>().SetColor(kObtainBackdrop);

    GameObject& container = world.CreateGameObject("Cards", &self);
    container_ = &platform::ui::RectTransform::Of(container);
    container_->SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
    container_->SetPivot({0.5f, 0.5f});
    container_->SetAnchoredPosition({0, 0});

    GameObject& close = world.CreateGameObject("Close", &self);
    auto& closeRect = platform::ui::RectTransform::Of(close);
    closeRect.SetAnchors({0.5f, 0.0f}, {0.5f, 0.0f});
    closeRect.SetSizeDelta({360, 120});
    closeRect.SetAnchoredPosition({0, 240});
    close.AddComponent<platform::ui::Image>().SetColor(kObtainPlate);
    close.AddComponent<ObtainCloseTap>(*this);
    // UISet, Update and Cancel use this group to dim the button or make it inert without hiding
    // it.
    closeGroup_ = &close.AddComponent<platform::ui::CanvasGroup>();
    GameObject& label = world.CreateGameObject("Label", &close);
    platform::ui::RectTransform::Of(label).SetSizeDelta({340, 110});
    auto& text = label.AddComponent<platform::ui::Label>();
    text.SetFontSize(44);
    text.SetAlignment(platform::ui::TextAnchor::MiddleCenter);
    text.SetText(text::Localize(CloseKey));
    close_ = &close;
}

// Computes places for the unscaled container and stores them in finalPositions_; the faces
// themselves are moved by UISet and Update. Called on its own during a flight, n must not be below
// shown_, because Update indexes the places by card.
void UICardObtain::ApplyContainerLayout(int32_t n) {
    finalPositions_.clear();
    if (n < 1) {
        container_->SetSizeDelta({0, 0});
        container_->SetLocalScale({1, 1, 1});
        return;
    }
    // MaxColumns can be set from outside; the floor of 1 keeps the divisions by c below valid.
    const int32_t c = std::max(MaxColumns, 1);
    // Rounds up: 5 cards at 3 to a row give 2 rows, so with the default sizes w = 980 and h = 840.
    const int32_t r = (n + c - 1) / c;
    const int32_t m = std::min(n, c);
    const float w = CardSize.x * static_cast<float>(m) + CardSpacing.x * static_cast<float>(m - 1);
    const float h = CardSize.y * static_cast<float>(r) + CardSpacing.y * static_cast<float>(r - 1);
    float s = 1.0f;
    // A single row grows towards the width of a full one, 980 by default: 1 card would reach 3.27
    // and is capped at 1.8, 2 cards get 980 / 640 = 1.53, and 3 cards stay at 1.
    if (r == 1) s = std::min((CardSize.x * static_cast<float>(c) + CardSpacing.x * static_cast<float>(c - 1)) / w, MaxScale);
    container_->SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
    container_->SetPivot({0.5f, 0.5f});
    container_->SetAnchoredPosition({0, 0});
    container_->SetSizeDelta({w, h});
    container_->SetLocalScale({s, s, 1});
    for (int32_t i = 0; i < n; ++i) {
        const int32_t q = i / c;
        // The last row may be short and is centred by its own width. With 5 cards it holds 2,
        // rowWidth is 640, and the cards stand at x = -170 and 170.
        const int32_t inRow = (q == r - 1) ? n - c * q : c;
        const float rowWidth = CardSize.x * static_cast<float>(inRow) + CardSpacing.x * static_cast<float>(inRow - 1);
        const float x = CardSize.x * 0.5f + (CardSize.x + CardSpacing.x) * static_cast<float>(i % c) - rowWidth * 0.5f;
        // Rows run downwards from the top edge: for two default rows the card centres lie at y =
        // 220 and y = -220.
        const float y = h * 0.5f - CardSize.y * 0.5f - (CardSize.y + CardSpacing.y) * static_cast<float>(q);
        finalPositions_.push_back({x, y});
    }
}

void UICardObtain::UISet(const std::vector<domain::Card*>& cards, domain::IBattleContext* context) {
    OnCancel = nullptr;
    closing_ = false;
    entryComplete_ = false;
    elapsed_ = 0.0f;
    // Faces are kept between showings, so those left from a longer list must be hidden before the
    // new cards claim theirs.
    for (GameObject* face : faces_) face->SetActive(false);
    std::vector<domain::Card*> shown;
    for (domain::Card* card : cards)
        if (card) shown.push_back(card);
    // Null cards are dropped first, so the grid has no holes and the places match the indices of
    // shown.
    ApplyContainerLayout(static_cast<int32_t>(shown.size()));
    starts_.clear();
    for (size_t i = 0; i < shown.size(); ++i) {
        // The pool grows by one face when it runs out. faces_ and groups_ are extended together to
        // keep their indices aligned, and a missing or null-returning factory yields a plain
        // object.
        if (i == faces_.size()) {
            GameObject* go = makeFace_ ? makeFace_(container_->GetGameObject()) : nullptr;
            if (!go) go = &GetWorld().CreateGameObject("Card", &container_->GetGameObject());
            faces_.push_back(go);
            auto* group = go->GetComponent<platform::ui::CanvasGroup>();
            groups_.push_back(group ? group : &go->AddComponent<platform::ui::CanvasGroup>());
        }
        GameObject& go = *faces_[i];
        go.SetActive(true);
        auto& rt = platform::ui::RectTransform::Of(go);
        rt.SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
        rt.SetPivot({0.5f, 0.5f});
        rt.SetSizeDelta(CardSize);
        CardView* view = go.GetComponent<CardView>();
        if (!view) view = &go.AddComponent<CardView>();
        view->Initialize(std::make_unique<CardViewModel>(*shown[i], shown[i]->Enhance(), atlas_, context));
        // The start spreads the cards sideways by their place (the look only: no random draw).
        const float spread = (i % 2 == 0 ? -1.0f : 1.0f) * StartOffsetRangeX * static_cast<float>((i % 3) + 1) / 3.0f;
        const Vector2 p = finalPositions_[i];
        // With the default places, the sideways shifts for the first six cards are -20, 40, -60,
        // 20, -40 and 60.
        starts_.push_back({p.x + spread, p.y + StartOffsetY});
        rt.SetAnchoredPosition(starts_.back());
        SetScale(go, StartScale);
        groups_[i]->SetAlpha(0.0f);
    }
    shown_ = shown.size();
    // With no cards Update returns early and could never end the entry, so it counts as over here
    // and the close button works at once.
    entryComplete_ = shown_ == 0;
    closeGroup_->SetInteractable(entryComplete_);
    closeGroup_->SetAlpha(entryComplete_ ? 1.0f : 0.5f);
    GetGameObject().SetActive(true);
}

void UICardObtain::Update() {
    if (shown_ == 0 || (entryComplete_ && !closing_)) return;
    // Unscaled time keeps the flights at their own speed whatever the world's time scale.
    elapsed_ += GetWorld().Time().UnscaledDeltaTime;
    const auto k = static_cast<float>(shown_);
    if (!closing_) {
        for (size_t i = 0; i < shown_; ++i) {
            // Each card starts EntryStagger after the one before it. Before its turn local is
            // negative, and the clamp holds the card at its start, transparent.
            const float local = elapsed_ - EntryStagger * static_cast<float>(i);
            const float t = EaseOutBack(Clamp01(local / EntryDuration));
            GameObject& go = *faces_[i];
            platform::ui::RectTransform::Of(go).SetAnchoredPosition(Lerp(starts_[i], finalPositions_[i], t));
            SetScale(go, StartScale + (1.0f - StartScale) * t);
            groups_[i]->SetAlpha(Clamp01(local / EntryFadeDuration));
        }
        // Waits for the last card's flight plus the settling time: 3 cards take 2 * 0.12 + 0.4 +
        // 0.05 = 0.69 seconds.
        if (elapsed_ >= (k - 1.0f) * EntryStagger + EntryDuration + SettleSeconds) {
            entryComplete_ = true;
            elapsed_ = 0.0f;
            closeGroup_->SetInteractable(true);
            closeGroup_->SetAlpha(1.0f);
        }
        return;
    }
    for (size_t i = 0; i < shown_; ++i) {
        const float local = elapsed_ - CloseStagger * static_cast<float>(i);
        const float t = EaseInCubic(Clamp01(local / CloseDuration));
        GameObject& go = *faces_[i];
        // The target can be dereferenced here because Cancel finishes at once, without a flight,
        // when DrawPile is empty.
        platform::ui::RectTransform::Of(go).SetAnchoredPosition(Lerp(finalPositions_[i], *DrawPile, t));
        SetScale(go, 1.0f + (CloseScale - 1.0f) * t);
        // The fade starts 0.05 seconds into the card's flight and lasts 0.3, so it ends together
        // with the 0.35 second flight.
        groups_[i]->SetAlpha(1.0f - Clamp01((local - CloseFadeDelay) / CloseFadeDuration));
    }
    if (elapsed_ >= (k - 1.0f) * CloseStagger + CloseDuration + SettleSeconds) Finish();
}

void UICardObtain::SetDrawPileTarget(GameObject* pile) { pileTarget_ = pile; }

void UICardObtain::Cancel() {
    if (!entryComplete_ || closing_ || !Shown()) return;
    if (pileTarget_.IsSet()) {
        // A set target replaces any earlier DrawPile. Clearing first means that a pile that has
        // gone leaves no old place to fly to.
        DrawPile.reset();
        if (GameObject* pile = pileTarget_.Get()) {
            // Both canvases lie on the same reference screen, so the world is the screen here.
            const auto corners = platform::ui::RectTransform::Of(*pile).GetWorldCorners();
            const Vector2 centre{(corners[0].x + corners[2].x) * 0.5f, (corners[0].y + corners[2].y) * 0.5f};
            // Cards are positioned inside the scaled container, so the pile's centre has to be
            // taken back through the container's frame.
            DrawPile = container_->WorldFrame().Unapply(centre);
        }
    }
    closing_ = true;
    elapsed_ = 0.0f;
    closeGroup_->SetInteractable(false);
    if (!DrawPile || shown_ == 0) Finish();
}

void UICardObtain::Finish() {
    // The callback is moved out and the popup hidden before the call, so a callback that opens the
    // popup again keeps its new state and its own OnCancel.
    std::function<void()> onCancel = std::move(OnCancel);
    OnCancel = nullptr;
    closing_ = false;
    GetGameObject().SetActive(false);
    if (onCancel) onCancel();
}

platform::async::Task<void> UICardObtain::ShowAsync(const std::vector<domain::Card*>& cards, domain::IBattleContext* context,
                                                    platform::async::CancellationToken ct) {
    UISet(cards, context);
    // The destructor hides the popup when the coroutine ends, also by an exception or by being
    // destroyed while waiting. That path does not call OnCancel.
    struct Hide {
        UICardObtain& popup;
        ~Hide() { popup.GetGameObject().SetActive(false); }
    } hide{*this};
    while (Shown()) {
        auto frame = platform::async::NextFrame(ct);
        co_await frame;
    }
}

bool UICardObtain::Shown() const { return GetGameObject().ActiveSelf(); }

Vector2 UICardObtain::ContainerSize() const { return container_->SizeDelta(); }

float UICardObtain::ContainerScale() const { return container_->LocalScale().x; }

}  // namespace cb::ingame
